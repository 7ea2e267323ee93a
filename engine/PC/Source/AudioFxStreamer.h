// The effects streamer: an AudioMusicStreamer of its own, with its own output,
// mutex and gain.
#pragma once
#include "AudioMusicStreamer.h"
#include "ClassHash.h"

class AudioFxStreamer : public AudioMusicStreamer {
 public:
  // Created from the Audio heap on first use.
  static AudioFxStreamer* getInstance();
  static AudioFxStreamer* existingInstance();
  static void deleteInstance();

  KIV_CLASS_NAME(AudioFxStreamer)
  ~AudioFxStreamer() override = default;

 private:
  friend class SingletonSlot<AudioFxStreamer>;
  AudioFxStreamer() = default;
};
