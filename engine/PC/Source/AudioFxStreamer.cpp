#include "AudioFxStreamer.h"

#include "ClassHash.h"
#include "Memory.h"

namespace {
AudioFxStreamer* g_fx = nullptr;
}

AudioFxStreamer* AudioFxStreamer::getInstance() {
  if (!g_fx) {
    SetHeap heap(Memory::HEAP_AUDIO);
    g_fx = new AudioFxStreamer;
  }
  return g_fx;
}

AudioFxStreamer* AudioFxStreamer::instanceIfAny() { return g_fx; }

void AudioFxStreamer::deleteInstance() {
  AudioFxStreamer* s = g_fx;
  g_fx = nullptr;
  delete s;
}

uint32_t AudioFxStreamer::getClassID() const { return classNameHash("AudioFxStreamer"); }
const char* AudioFxStreamer::getClassName() const { return "AudioFxStreamer"; }
