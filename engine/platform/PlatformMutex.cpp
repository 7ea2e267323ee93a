/*
 * Wraps a pthread mutex made recursive through an attribute object, which can go once the mutex is
 * initialised.
 */
#include "PlatformMutex.h"

namespace Platform {

RecursiveMutex::RecursiveMutex() {
  pthread_mutexattr_t attr;
  pthread_mutexattr_init(&attr);
  pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&m_mutex, &attr);
  pthread_mutexattr_destroy(&attr);
}

RecursiveMutex::~RecursiveMutex() { pthread_mutex_destroy(&m_mutex); }
void RecursiveMutex::lock() { pthread_mutex_lock(&m_mutex); }
void RecursiveMutex::unlock() { pthread_mutex_unlock(&m_mutex); }
// Also succeeds when the calling thread already holds the mutex, and then needs its own unlock.
bool RecursiveMutex::tryLock() { return pthread_mutex_trylock(&m_mutex) == 0; }

}  // namespace Platform
