// The effects streamer: an AudioMusicStreamer of its own, with its own output,
// mutex and gain.
#pragma once
#include "AudioMusicStreamer.h"

class AudioFxStreamer : public AudioMusicStreamer {
 public:
  // Created from the Audio heap on first use.
  static AudioFxStreamer* getInstance();
  static AudioFxStreamer* instanceIfAny();
  static void deleteInstance();

  uint32_t getClassID() const override;
  const char* getClassName() const override;
  ~AudioFxStreamer() override = default;

 private:
  AudioFxStreamer() = default;
};
