// A recursive mutex: the thread that owns it may lock it again (every lock
// is matched by one unlock). Not copyable; destroy only when unlocked.
#pragma once
#include <pthread.h>

namespace Platform {

class RecursiveMutex {
 public:
  RecursiveMutex();
  ~RecursiveMutex();
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;

  void lock();
  void unlock();
  bool tryLock();

 private:
  pthread_mutex_t m_mutex;
};

}  // namespace Platform
