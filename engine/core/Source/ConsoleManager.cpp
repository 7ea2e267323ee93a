#include "ConsoleManager.h"

#include "EventManager.h"
#include "PerfMonitor.h"

namespace {
ConsoleManager* s_pInstance = nullptr;
}

ConsoleManager* ConsoleManager::getInstance() {
  if (!s_pInstance) s_pInstance = new ConsoleManager();
  return s_pInstance;
}

ConsoleManager* ConsoleManager::existingInstance() { return s_pInstance; }

ConsoleManager::ConsoleManager() { EventManager::getInstance()->addTask(this); }

// The task list deletes the manager; the slot must not keep pointing at it.
ConsoleManager::~ConsoleManager() {
  if (s_pInstance == this) s_pInstance = nullptr;
}

uint32_t ConsoleManager::getClassID() const { return classNameHash("ConsoleManager"); }

const char* ConsoleManager::getClassName() const { return "ConsoleManager"; }

void ConsoleManager::update(unsigned int ms) {
  ++m_frameCount;
  m_accumulatedSeconds += millisecondsToSeconds(ms);
  if (m_frameCount >= 10) {
    if (m_accumulatedSeconds > 0.0f) m_framesPerSecond = 10.0f / m_accumulatedSeconds;
    m_frameCount = 0;
    m_accumulatedSeconds = 0.0f;
  }
  PerfMonitor::roll();
}
