// A native thread created behind a start gate: it exists after create() but
// runs its routine only after open(). Stopping is cooperative: the owner tells
// its routine to end (its own flag and wake-up), then join()s, outside any lock.
#pragma once
#include <pthread.h>

#include <cstddef>

namespace Platform {

class NativeThread {
 public:
  using Routine = unsigned (*)(void* argument);

  // The smallest stack a thread gets, whatever is asked (glibc refuses tiny ones).
  static constexpr size_t kMinStackBytes = 256 * 1024;

  NativeThread() = default;
  // Joins a started thread, or releases one whose gate never opened.
  ~NativeThread();
  NativeThread(const NativeThread&) = delete;
  NativeThread& operator=(const NativeThread&) = delete;

  // Creates the thread waiting at its gate. False when the system refuses.
  bool create(Routine routine, size_t stackBytes, void* argument);
  // Lets the routine run. Once only; later calls do nothing.
  void open();
  // Waits for the routine to return. A thread whose gate never opened ends
  // without running its routine. Does nothing when there is no thread.
  void join();
  bool exists() const { return m_state != nullptr; }
  bool isCurrent() const;
  // Best effort: a nice value for the thread; false when the system refuses.
  bool setNice(int nice);

  static unsigned long currentId();
  static void yield();

  struct State;  // shared with the thread's entry trampoline

 private:
  State* m_state = nullptr;
};

}  // namespace Platform
