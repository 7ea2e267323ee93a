/*
 * Wraps a native thread with priority levels and an orderly end. create() sets the priority while
 * the thread still waits for resume(), and the destructor and release() both end in the join of
 * suspend().
 */
#include "Thread.h"

#include <atomic>
#include <cmath>

#include "PlatformClock.h"

namespace {
std::atomic<unsigned long> g_mainThread{0};
}

Thread::~Thread() { release(); }

bool Thread::create(Routine routine, unsigned stackSize, int priority, void* argument) {
  if (!m_native.create(routine, stackSize, argument)) return false;
  // Must follow creation, since setPriority() ignores a missing thread.
  setPriority(priority);
  return true;
}

void Thread::resume() { m_native.open(); }

void Thread::suspend() {
  m_native.join();
  m_priority = -1;
}

void Thread::release() { suspend(); }

int Thread::normalisedLevel(int level) { return (level >= 0 && level <= 4) ? level : 2; }

// A higher nice value means less processor time, so the values fall as levels rise; level 7 counts
// as 2 and gives 0.
int Thread::niceForLevel(int level) {
  switch (normalisedLevel(level)) {
    case 0:
      return 19;
    case 1:
      return 5;
    case 3:
      return -5;
    case 4:
      return -15;
    default:
      return 0;
  }
}

void Thread::setPriority(int level) {
  if (!m_native.exists()) return;
  m_priority = normalisedLevel(level);
  // Raising priority needs privileges the game does not have; that is fine.
  m_native.setNice(niceForLevel(level));
}

void Thread::setMainThread() { g_mainThread.store(Platform::NativeThread::currentId()); }
bool Thread::isMainThread() { return g_mainThread.load() == Platform::NativeThread::currentId(); }

void Thread::sleep(float seconds) {
  const float ms = seconds * 1000.0f;
  // The bound is the largest float below 2^32, which keeps the cast defined. NaN, negative and
  // longer times become 0.
  const uint32_t whole = (ms > 0.0f && ms < 4294967040.0f) ? static_cast<uint32_t>(ms) : 0u;
  Platform::sleepMs(whole);
}
