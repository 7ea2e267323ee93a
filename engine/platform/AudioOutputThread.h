// The threaded backends of the audio output: with an ALSA device the thread
// mixes a buffer and writes it, the blocking write pacing it; without one (or
// once the device is lost) it is the null sink, taking one buffer every
// 1024/22,050 s on an absolute deadline of the platform clock.
#pragma once
#include <atomic>

#include "AudioOutput.h"
#include "PlatformThread.h"

namespace Platform {

struct AlsaPcm;

class AudioOutputThread : public AudioOutput {
 public:
  // Takes ownership of `pcm` (null: the null sink). Starts the thread.
  AudioOutputThread(FillFn fill, void* context, AlsaPcm* pcm);
  ~AudioOutputThread() override;

  const char* backendName() const override;
  void close() override;

  // The null sink's deadline of buffer n after the start, in ms.
  static uint32_t deadlineMs(uint32_t startMs, uint64_t buffer);

 private:
  static unsigned run(void* self);
  void playDevice();
  void playSilently();

  AlsaPcm* m_pcm;
  std::atomic<bool> m_deviceLost{false};
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_closed{false};
  NativeThread m_thread;
  int16_t m_samples[kAudioBufferFrames * kAudioChannels] = {};
};

}  // namespace Platform
