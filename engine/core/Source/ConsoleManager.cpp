/*
 * Averages the frame rate over ten updates and rolls the performance monitor once per update.
 */
#include "ConsoleManager.h"

#include "EventManager.h"
#include "PerfMonitor.h"

namespace {
SingletonSlot<ConsoleManager> s_slot;
}

ConsoleManager* ConsoleManager::getInstance() { return getListedInstance(s_slot, Memory::HEAP_CURRENT); }

ConsoleManager* ConsoleManager::existingInstance() { return s_slot.existing(); }

ConsoleManager::ConsoleManager() = default;

// The task list deletes the manager; the slot must not keep pointing at it.
ConsoleManager::~ConsoleManager() { s_slot.forget(this); }

void ConsoleManager::update(unsigned int ms) {
  ++m_frameCount;
  m_accumulatedSeconds += millisecondsToSeconds(ms);
  if (m_frameCount >= 10) {
    // Ten frames lasting 0.5 s together give 20 frames per second. With no time elapsed the last
    // figure stays, avoiding a division by zero.
    if (m_accumulatedSeconds > 0.0f) m_framesPerSecond = 10.0f / m_accumulatedSeconds;
    m_frameCount = 0;
    m_accumulatedSeconds = 0.0f;
  }
  PerfMonitor::roll();
}
