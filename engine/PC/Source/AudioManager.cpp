/*
 * Turns requests by name into calls on the effects and music streamers. A play request finds the
 * resource's bytes through the replaceable lookup, hands them to a streamer and then sets the
 * stream playing. Effects are not remembered here, while music names stay in m_playingMusic until
 * they are stopped or replaced, and resumeMusic and stopMusic ignore names that are not in it.
 */
#include "AudioManager.h"

#include "AudioFxStreamer.h"
#include "AudioMusicStreamer.h"
#include "ClassHash.h"
#include "DataResource.h"
#include "EventManager.h"
#include "KivLog.h"
#include "Memory.h"
#include "ResourceManager.h"

namespace {

SingletonSlot<AudioManager> s_slot;

// A loaded resource's bytes, from the resource manager.
bool findResource(const KivWString& name, const void** data, unsigned int* size) {
  const ResourceManager* resources = ResourceManager::existingInstance();
  // The cast also gives null for a resource that is not a DataResource, so such a name counts as
  // not found.
  const auto* resource =
      resources ? dynamic_cast<const DataResource*>(resources->getResource(name)) : nullptr;
  if (!resource) return false;
  *data = resource->getData();
  *size = resource->getSize();
  return true;
}
AudioManager::ResourceLookup g_lookup = &findResource;

// The ".ogg" twin of a name ending in "wav"; false for other names.
bool oggTwin(const KivWString& name, KivWString* twin) {
  // For "shot.wav", n is 8: the first 5 characters, "shot.", are kept and give "shot.ogg". The
  // length test comes first because n - 3 is unsigned and would wrap for shorter names.
  const unsigned n = name.length();
  if (n < 3 || !name.matchesAt(KivWString("wav"), n - 3)) return false;
  *twin = name.substring(0, static_cast<int>(n - 3)) + "ogg";
  return true;
}

}  // namespace

AudioManager* AudioManager::getInstance() { return getListedInstance(s_slot, Memory::HEAP_AUDIO); }

AudioManager* AudioManager::existingInstance() { return s_slot.existing(); }

void AudioManager::shutdown() {
  AudioManager* manager = s_slot.existing();
  if (!manager) return;
  AudioFxStreamer::deleteInstance();
  AudioMusicStreamer::deleteInstance();
  manager->m_playingMusic.clear();
  // Released rather than destroyed, because the task list still owns the manager and deletes it
  // later.
  s_slot.release();
}

AudioManager::~AudioManager() { s_slot.forget(this); }

AudioManager::ResourceLookup AudioManager::setResourceLookup(ResourceLookup lookup) {
  ResourceLookup previous = g_lookup;
  g_lookup = lookup ? lookup : &findResource;
  // The previous lookup is returned so that a caller can put it back afterwards.
  return previous;
}

// A fade of 250 ms gives 4 gain units per second; zero or negative times give 0 and avoid the
// division.
float AudioManager::fadeSpeed(int ms) { return ms > 0 ? 1000.0f / static_cast<float>(ms) : 0.0f; }

void AudioManager::applyGains() {
  AudioFxStreamer::getInstance()->setGain(m_masterVolume * m_fxVolume);
  AudioMusicStreamer::getInstance()->setGain(m_masterVolume * m_musicVolume);
}

void AudioManager::setMusicVolume(float volume) {
  m_musicVolume = volume;
  applyGains();
}

void AudioManager::setFxVolume(float volume) {
  m_fxVolume = volume;
  applyGains();
}

bool AudioManager::playMusicData(const KivWString& name, const void* data, unsigned int size, int loops,
                                 int fadeInMs) {
  AudioMusicStreamer::getInstance()->play(name, new AudioSource{data, size, 0}, loops, fadeSpeed(fadeInMs));
  return true;
}

bool AudioManager::playSoundData(const KivWString& name, const void* data, unsigned int size, int loops) {
  AudioFxStreamer::getInstance()->play(name, new AudioSource{data, size, 0}, loops, 0.0f);
  return true;
}

void AudioManager::playSound(const KivWString& name, int loops, int) {
  AudioFxStreamer* fx = AudioFxStreamer::getInstance();
  KivWString candidates[2];
  int count = 0;
  if (oggTwin(name, &candidates[0])) ++count;
  // "hit.wav" gives two candidates, "hit.ogg" and then "hit.wav"; a name without a twin takes slot
  // 0 alone.
  candidates[count++] = name;
  for (int i = 0; i < count; ++i) {
    // Stopped before the lookup, so a candidate that is playing ends even when its resource can no
    // longer be found.
    fx->stop(candidates[i], 0.0f);
    const void* data = nullptr;
    unsigned int size = 0;
    if (!g_lookup(candidates[i], &data, &size)) continue;
    playSoundData(candidates[i], data, size, loops);
    fx->setPlaying(candidates[i], true);
    return;
  }
}

void AudioManager::stopSound(const KivWString& name, int, int) {
  AudioFxStreamer* fx = AudioFxStreamer::getInstance();
  KivWString twin;
  // The twin goes first, as in playSound; the plain name is tried when there is no twin or the
  // streamer did not stop one.
  if (oggTwin(name, &twin) && fx->stop(twin, 0.0f)) return;
  fx->stop(name, 0.0f);
}

void AudioManager::playMusic(const KivWString& name, int loops, int fadeInMs) {
  if (auto* held = m_playingMusic.find(name)) {
    // Map values are null, so the map serves as a set of names. The first repeat fills the marker
    // quietly, and the next one finds it filled and logs.
    if (m_repeatMarker.count() == 1 && m_repeatMarker[0] == held->value) {
      KIV_LOG("Already playing music: %s", KivWStringToChar(name).c_str());
    } else {
      m_repeatMarker.clear();
      m_repeatMarker.add(held->value);
    }
    return;
  }
  AudioMusicStreamer* music = AudioMusicStreamer::getInstance();
  // The old tracks end before the new one is looked up, so a missing resource leaves no music
  // playing. Each stop reads the entry's key and must come before the erase.
  while (auto* entry = m_playingMusic.first()) {
    music->stop(entry->key, 0.0f);
    m_playingMusic.erase(entry);
  }
  const void* data = nullptr;
  unsigned int size = 0;
  if (!g_lookup(name, &data, &size)) {
    KIV_LOG("Couldn't load music from resource: %s", KivWStringToChar(name).c_str());
    KIV_LOG("Couldn't play music: %s", KivWStringToChar(name).c_str());
    return;
  }
  playMusicData(name, data, size, loops, fadeInMs);
  // Must come before resumeMusic, which does nothing for a name the map does not hold.
  m_playingMusic.insert(nullptr, name);
  resumeMusic(name);
}

void AudioManager::resumeMusic(const KivWString& name) {
  if (!m_playingMusic.find(name)) return;
  if (!AudioMusicStreamer::getInstance()->setPlaying(name, true))
    KIV_LOG("music not loaded: %s", KivWStringToChar(name).c_str());
}

void AudioManager::stopMusic(const KivWString& name, int fadeOutMs, bool reportMissing) {
  auto* entry = m_playingMusic.find(name);
  if (!entry) return;
  if (!AudioMusicStreamer::getInstance()->stop(name, fadeSpeed(fadeOutMs)) && reportMissing)
    KIV_LOG("music not loaded: %s", KivWStringToChar(name).c_str());
  // The entry goes at once, even while the streamer is still fading, so playMusic can start the
  // same name afresh instead of taking it for a repeat.
  m_playingMusic.erase(entry);
  m_repeatMarker.clear();
}
