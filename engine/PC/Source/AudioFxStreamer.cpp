/*
 * Keeps the effects streamer in a file-local slot, so existingInstance can look without creating
 * one.
 */
#include "AudioFxStreamer.h"

namespace {
SingletonSlot<AudioFxStreamer> s_slot;
}

AudioFxStreamer* AudioFxStreamer::getInstance() { return s_slot.get(Memory::HEAP_AUDIO); }

AudioFxStreamer* AudioFxStreamer::existingInstance() { return s_slot.existing(); }

void AudioFxStreamer::deleteInstance() { s_slot.destroy(); }
