// The game's one entry point to sound: plays and stops effects and music by
// resource name, keeps the volumes and remembers the music tracks it started.
// It owns no sound data and mixes nothing: the bytes belong to the sounds'
// data resources, and the two streamers (music, effects) do the playing.
// A lazily created singleton registered as a kernel task; its update and
// dispatch do nothing. Main thread only.
#pragma once
#include <cstdint>

#include "KivArray.h"
#include "KivMap.h"
#include "KivWString.h"
#include "Manager.h"
#include "SingletonSlot.h"

class AudioManager : public Manager {
 public:
  // On the first call creates the manager from the Audio heap and adds it to
  // the event manager's task list (which owns it from then on). The audio
  // layer's wiring (AudioWiring.h) makes the data resources stop the streams
  // reading their bytes and unregisterAudioResource() run shutdown().
  static AudioManager* getInstance();
  static AudioManager* existingInstance();
  // Deletes the effects streamer, then the music streamer, empties the
  // playing-music map and forgets the singleton (the task list still owns
  // and later deletes the object). Nothing when there is no manager.
  static void shutdown();

  KIV_CLASS_NAME(AudioManager)
  ~AudioManager() override;

  // Set the volume, then both streamer gains (master x effects volume, master
  // x music volume); the streamers are created if need be.
  void setMusicVolume(float volume);
  void setFxVolume(float volume);
  float musicVolume() const { return m_musicVolume; }
  float fxVolume() const { return m_fxVolume; }

  // Plays the effect `name` (its ".ogg" twin first when the name ends in
  // "wav"), restarting it when it already plays; loops as the streamer's. A
  // missing resource plays nothing, silently.
  void playSound(const KivWString& name, int loops, int reserved);
  void stopSound(const KivWString& name, int reserved1, int reserved2);
  // Starts a track (fading in over fadeInMs when > 0), stopping at once every
  // track this manager started; the track already playing keeps playing (a
  // repeated request is logged from the second one on). A missing resource is
  // logged.
  void playMusic(const KivWString& name, int loops, int fadeInMs);
  // Stops a track this manager started, at once (fadeOutMs <= 0) or fading.
  void stopMusic(const KivWString& name, int fadeOutMs, bool reportMissing);
  void resumeMusic(const KivWString& name);
  // Hand the bytes (not copied: they must outlive the stream) to a streamer.
  // Always true.
  bool playMusicData(const KivWString& name, const void* data, unsigned int size, int loops, int fadeInMs);
  bool playSoundData(const KivWString& name, const void* data, unsigned int size, int loops);

  // Whether this manager holds `name` as a music track it started.
  bool isPlayingMusic(const KivWString& name) const { return m_playingMusic.find(name) != nullptr; }

  // Where sounds come from: the bytes of the loaded resource `name`, valid
  // until the resource is unloaded, or false when there is none. Default (and
  // null): the resource manager's data resources. Tests replace it.
  using ResourceLookup = bool (*)(const KivWString& name, const void** data, unsigned int* size);
  static ResourceLookup setResourceLookup(ResourceLookup lookup);

  // A fade in milliseconds as gain units per second: 1000 / ms, 0 for none.
  static float fadeSpeed(int ms);

 private:
  friend class SingletonSlot<AudioManager>;
  AudioManager() = default;
  void applyGains();

  float m_masterVolume = 1.0f;
  float m_musicVolume = 1.0f;
  float m_fxVolume = 1.0f;
  KivMap<void*, KivWString> m_playingMusic;
  KivArray<void*> m_repeatMarker;
};
