/*
 * Wraps one ALSA playback stream for the output thread: open and configure it, push whole buffers
 * through blocking writes, then drop and close it. The stream handle travels in a small heap
 * struct that alsaOpen allocates and alsaClose deletes.
 */
#include "AlsaPcm.h"

#include <alsa/asoundlib.h>

#include <cerrno>

#include "AudioOutput.h"

namespace Platform {

struct AlsaPcm {
  snd_pcm_t* handle;
};

namespace {

void quietErrors(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

AlsaPcm* alsaOpen(const char* deviceName) {
  snd_lib_error_set_handler(&quietErrors);
  snd_pcm_t* handle = nullptr;
  // Non-blocking open so that a busy device cannot hang the caller; writes
  // block afterwards, which is what paces the output thread.
  if (snd_pcm_open(&handle, deviceName, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) return nullptr;
  // 1,000,000 * 1024 * 4 / 22,050 gives 185,759 us. The product, 4,096,000,000, exceeds a signed
  // 32-bit int, hence the 64-bit literal.
  const unsigned latencyUs =
      static_cast<unsigned>(1000000ull * kAudioBufferFrames * kAudioBufferCount / kAudioRate);
  if (snd_pcm_nonblock(handle, 0) < 0 ||
      snd_pcm_set_params(handle, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, kAudioChannels,
                         kAudioRate, 1, latencyUs) < 0) {
    snd_pcm_close(handle);
    return nullptr;
  }
  return new AlsaPcm{handle};
}

bool alsaWrite(AlsaPcm* pcm, const int16_t* samples, int frames) {
  while (frames > 0) {
    snd_pcm_sframes_t written = snd_pcm_writei(pcm->handle, samples, static_cast<snd_pcm_uframes_t>(frames));
    if (written == -EAGAIN) continue;
    if (written < 0) {
      // Recovery prepares the stream again after an underrun or suspend, and the same samples are
      // then retried; an error it cannot handle ends the write.
      if (snd_pcm_recover(pcm->handle, static_cast<int>(written), 1) < 0) return false;
      continue;
    }
    // A write may be partial: 600 of 1024 frames taken moves the pointer by 1200 samples and
    // leaves 424 frames.
    samples += written * kAudioChannels;
    frames -= static_cast<int>(written);
  }
  return true;
}

void alsaClose(AlsaPcm* pcm) {
  if (!pcm) return;
  snd_pcm_drop(pcm->handle);
  snd_pcm_close(pcm->handle);
  delete pcm;
}

}  // namespace Platform
