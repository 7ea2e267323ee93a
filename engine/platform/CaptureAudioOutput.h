// The test backend of the audio output: nothing plays; the test says when a
// buffer is done and reads the samples mixed into it.
#pragma once
#include "AudioOutput.h"

namespace Platform {

class CaptureAudioOutput : public AudioOutput {
 public:
  CaptureAudioOutput(FillFn fill, void* context);
  ~CaptureAudioOutput() override;

  const char* backendName() const override { return "capture"; }
  void close() override;

  // Asks for the next buffer, as a finished device buffer would, and returns
  // its kAudioBufferFrames x 2 samples (valid until the next call); null once
  // closed. The caller's thread does the mixing.
  const int16_t* bufferDone();
  int buffersDone() const { return m_count; }

 private:
  int16_t m_samples[kAudioBufferFrames * kAudioChannels] = {};
  int m_count = 0;
  bool m_closed = false;
};

}  // namespace Platform
