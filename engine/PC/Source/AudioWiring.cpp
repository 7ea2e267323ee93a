/*
 * Installs the audio callbacks in the lower layers; the hook set is read, changed and written back
 * so that its other entries survive.
 */
#include "AudioWiring.h"

#include "AudioManager.h"
#include "AudioMusicStreamer.h"
#include "DataResource.h"
#include "ResourceRegistration.h"

void wireAudio() {
  DataResource::setStopAudioHook(&stopAudioStreamsReading);
  RegistrationHooks hooks = getRegistrationHooks();
  hooks.shutdownAudio = &AudioManager::shutdown;
  setRegistrationHooks(hooks);
}
