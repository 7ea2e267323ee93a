// The engine's thread wrapper, the main-thread record, sleeping and the scoped
// lock. A thread is created suspended behind a start gate and runs only after
// resume(). Stopping is cooperative: the owner sets its routine's own stop
// flag and wakes it, then suspend() (or release()) waits for the routine to
// return. No thread is ever stopped at an arbitrary point.
#pragma once
#include <cstdint>

#include "PlatformMutex.h"
#include "PlatformThread.h"

class Thread {
 public:
  using Routine = unsigned (*)(void* argument);

  Thread() = default;
  ~Thread();
  Thread(const Thread&) = delete;
  Thread& operator=(const Thread&) = delete;

  // Creates the thread suspended (stack of at least 256 KiB whatever is
  // asked) and sets its priority. False when the system refuses.
  bool create(Routine routine, unsigned stackSize, int priority, void* argument);
  // Lets a created thread run. Nothing without a thread.
  void resume();
  // Waits for the routine to return (its owner has told it to stop); a thread
  // never resumed ends without running. Nothing without a thread.
  void suspend();
  // Forgets the thread, first waiting for it as suspend() does.
  void release();
  // Levels 0 idle, 1 below normal, 3 above normal, 4 time critical, anything
  // else normal. Best effort; the level is recorded whatever the system says.
  void setPriority(int level);

  bool hasThread() const { return m_native.exists(); }
  // The level last mapped (2 for normal), -1 without a thread.
  int mappedPriority() const { return m_priority; }
  // The nice value a level maps to.
  static int niceForLevel(int level);
  static int normalisedLevel(int level);

  static void setMainThread();
  static bool isMainThread();
  // Sleeps seconds x 1000 ms truncated; 0 ms yields.
  static void sleep(float seconds);

 private:
  Platform::NativeThread m_native;
  int m_priority = -1;
};

// The engine's mutex: recursive, so its owner may take it again.
using KivMutex = Platform::RecursiveMutex;

// Holds a mutex for its scope; a null mutex is allowed and holds nothing.
class ScopedLock {
 public:
  explicit ScopedLock(KivMutex* mutex) : m_mutex(mutex) {
    if (m_mutex) m_mutex->lock();
  }
  ~ScopedLock() {
    if (m_mutex) m_mutex->unlock();
  }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  KivMutex* m_mutex;
};
