/*
 * One thread per output repeatedly fills the same 1024-frame buffer and either writes it to the
 * device or drops it on a timed schedule. Losing the device moves that thread from the first loop
 * to the second, so the owner's fill function keeps being called. Both loops poll m_stop, which
 * close() raises before joining.
 */
#include "AudioOutputThread.h"

#include "AlsaPcm.h"
#include "PlatformClock.h"
#include "PlatformLog.h"

namespace Platform {
namespace {

// Sleeping in short slices keeps close() quick.
constexpr uint32_t kSleepSliceMs = 10;
// Further behind than this (a suspended machine, a debugger) the null sink
// starts a new schedule instead of mixing the missed buffers in a burst.
constexpr int32_t kMaxLagMs = 500;

}  // namespace

AudioOutputThread::AudioOutputThread(FillFn fill, void* context, AlsaPcm* pcm)
    : AudioOutput(fill, context), m_pcm(pcm) {
  if (m_thread.create(&AudioOutputThread::run, 0, this)) {
    m_thread.open();
  } else {
    PLATFORM_LOG("Audio: no output thread, nothing will play");
    // Counting as closed makes close() return early instead of joining a thread that never
    // started.
    m_closed.store(true);
  }
}

AudioOutputThread::~AudioOutputThread() {
  // The thread must be joined before the device is closed, since it may still be inside alsaWrite.
  close();
  alsaClose(m_pcm);
}

const char* AudioOutputThread::backendName() const {
  return (m_pcm && !m_deviceLost.load()) ? "alsa" : "null";
}

void AudioOutputThread::close() {
  if (m_closed.exchange(true)) return;
  m_stop.store(true);
  m_thread.join();
}

uint32_t AudioOutputThread::deadlineMs(uint32_t startMs, uint64_t buffer) {
  // Computed from the buffer count, not by adding a rounded step, so rounding does not pile up:
  // buffers 1, 2 and 3 fall due 46, 92 and 139 ms after the start.
  return startMs + static_cast<uint32_t>(buffer * kAudioBufferFrames * 1000u / kAudioRate);
}

unsigned AudioOutputThread::run(void* self) {
  auto* out = static_cast<AudioOutputThread*>(self);
  if (out->m_pcm) out->playDevice();
  if (!out->m_stop.load()) out->playSilently();
  return 0;
}

void AudioOutputThread::playDevice() {
  while (!m_stop.load()) {
    fill(m_samples, kAudioBufferFrames);
    if (!alsaWrite(m_pcm, m_samples, kAudioBufferFrames)) {
      PLATFORM_LOG("Audio: sound device lost, playing silently");
      m_deviceLost.store(true);
      return;
    }
  }
}

void AudioOutputThread::playSilently() {
  uint32_t start = timeMs();
  uint64_t done = 0;
  while (!m_stop.load()) {
    fill(m_samples, kAudioBufferFrames);
    ++done;
    const uint32_t deadline = deadlineMs(start, done);
    for (;;) {
      // The signed difference stays right when the clock wraps: deadline 5 at time 4,294,967,290
      // leaves 11 ms.
      const int32_t left = static_cast<int32_t>(deadline - timeMs());
      if (left <= 0 || m_stop.load()) {
        if (left < -kMaxLagMs) {
          start = timeMs();
          done = 0;
        }
        break;
      }
      sleepMs(static_cast<uint32_t>(left) < kSleepSliceMs ? static_cast<uint32_t>(left) : kSleepSliceMs);
    }
  }
}

}  // namespace Platform
