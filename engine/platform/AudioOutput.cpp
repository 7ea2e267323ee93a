/*
 * Chooses the backend for new outputs and tracks the live ones. Each output links itself into a
 * doubly linked list when constructed and unlinks itself when destroyed, both under one mutex. At
 * process exit the list's destructor closes whatever is still linked, which stops the output
 * threads.
 */
#include "AudioOutput.h"

#include <atomic>
#include <mutex>
#include <string>

#include "AlsaPcm.h"
#include "AudioOutputThread.h"
#include "CaptureAudioOutput.h"
#include "PlatformLog.h"

namespace Platform {
namespace {

// The outputs still open, linked through the outputs themselves so that the
// list never allocates. Its destructor runs at process exit, before the
// statics that outputs use are gone (it is constructed after them).
struct LiveOutputs {
  std::mutex mutex;
  AudioOutput* head = nullptr;
  ~LiveOutputs() { AudioOutput::closeAll(); }
};

LiveOutputs& liveOutputs() {
  static LiveOutputs live;
  return live;
}

std::atomic<AudioBackend> g_backend{AudioBackend::Device};
char g_deviceName[128] = "default";

}  // namespace

AudioOutput::AudioOutput(FillFn fill, void* context) : m_fill(fill), m_context(context) {
  LiveOutputs& live = liveOutputs();
  std::lock_guard<std::mutex> lock(live.mutex);
  m_nextLive = live.head;
  if (live.head) live.head->m_previousLive = this;
  live.head = this;
}

// The derived part is already gone here and close() is pure virtual, so each backend has to call
// close() in its own destructor.
AudioOutput::~AudioOutput() {
  LiveOutputs& live = liveOutputs();
  std::lock_guard<std::mutex> lock(live.mutex);
  if (m_previousLive)
    m_previousLive->m_nextLive = m_nextLive;
  else if (live.head == this)
    live.head = m_nextLive;
  if (m_nextLive) m_nextLive->m_previousLive = m_previousLive;
  m_nextLive = m_previousLive = nullptr;
}

void AudioOutput::closeAll() {
  LiveOutputs& live = liveOutputs();
  std::lock_guard<std::mutex> lock(live.mutex);
  // The list lock is held while close() waits for a thread, so a fill function must not create or
  // delete an output: that needs the same lock. Closed outputs stay linked until they are deleted.
  for (AudioOutput* o = live.head; o; o = o->m_nextLive) o->close();
}

void setAudioBackend(AudioBackend backend, const char* deviceName) {
  g_backend.store(backend);
  std::string name = deviceName ? deviceName : "default";
  name.copy(g_deviceName, sizeof g_deviceName - 1);
  // copy() writes no terminator, so it is placed at the name's length, capped at 127: "default"
  // ends at index 7, a 200-character name is cut to 127.
  g_deviceName[name.size() < sizeof g_deviceName - 1 ? name.size() : sizeof g_deviceName - 1] = 0;
}

AudioBackend audioBackend() { return g_backend.load(); }

AudioOutput* openAudioOutput(AudioOutput::FillFn fill, void* context) {
  switch (g_backend.load()) {
    case AudioBackend::Capture:
      return new CaptureAudioOutput(fill, context);
    case AudioBackend::Null:
      return new AudioOutputThread(fill, context, nullptr);
    case AudioBackend::Device:
      break;
  }
  AlsaPcm* pcm = alsaOpen(g_deviceName);
  if (!pcm) PLATFORM_LOG("Audio: no sound device \"%s\", playing silently", g_deviceName);
  return new AudioOutputThread(fill, context, pcm);
}

}  // namespace Platform
