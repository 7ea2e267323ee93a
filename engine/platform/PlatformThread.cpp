/*
 * Runs a routine on a pthread that first waits at a gate. The creating side and the new thread
 * share one State: create() allocates it, the trampoline publishes the thread's id and waits, and
 * open() or join() decides whether the routine runs. The gate and the id have separate locks and
 * conditions, so the id can be had while the gate is still shut.
 */
#include "PlatformThread.h"

#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace Platform {

struct NativeThread::State {
  pthread_t handle{};
  Routine routine = nullptr;
  void* argument = nullptr;
  std::mutex gateMutex;
  std::condition_variable gate;
  bool opened = false;
  bool cancelled = false;
  std::atomic<pid_t> tid{0};
  std::mutex tidMutex;
  std::condition_variable tidKnown;
};

namespace {

void* trampoline(void* p) {
  auto* s = static_cast<NativeThread::State*>(p);
  {
    std::lock_guard<std::mutex> lock(s->tidMutex);
    // The kernel id can only be read on the thread itself, and setNice() needs it.
    s->tid.store(static_cast<pid_t>(syscall(SYS_gettid)));
  }
  s->tidKnown.notify_all();
  bool run = false;
  {
    std::unique_lock<std::mutex> lock(s->gateMutex);
    // The predicate also covers a gate opened before this thread got here, when the notification
    // has already passed.
    s->gate.wait(lock, [s] { return s->opened || s->cancelled; });
    run = s->opened && !s->cancelled;
  }
  if (run) s->routine(s->argument);
  return nullptr;
}

}  // namespace

NativeThread::~NativeThread() { join(); }

bool NativeThread::create(Routine routine, size_t stackBytes, void* argument) {
  // One object holds one thread at a time; after join() it can create another.
  if (m_state || !routine) return false;
  auto* s = new State;
  s->routine = routine;
  s->argument = argument;
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, stackBytes < kMinStackBytes ? kMinStackBytes : stackBytes);
  const int rc = pthread_create(&s->handle, &attr, &trampoline, s);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    delete s;
    return false;
  }
  m_state = s;
  return true;
}

void NativeThread::open() {
  if (!m_state) return;
  {
    std::lock_guard<std::mutex> lock(m_state->gateMutex);
    m_state->opened = true;
  }
  m_state->gate.notify_all();
}

void NativeThread::join() {
  if (!m_state) return;
  {
    std::lock_guard<std::mutex> lock(m_state->gateMutex);
    // Only an unopened gate is cancelled; once opened, the routine runs even if join() comes
    // before the thread wakes.
    if (!m_state->opened) m_state->cancelled = true;
  }
  m_state->gate.notify_all();
  if (!pthread_equal(m_state->handle, pthread_self())) {
    pthread_join(m_state->handle, nullptr);
    // The state may go only after the join, as the thread uses its locks until then.
    delete m_state;
  } else {
    // A routine that releases its own thread: it cannot join itself.
    pthread_detach(m_state->handle);
  }
  m_state = nullptr;
}

bool NativeThread::isCurrent() const { return m_state && pthread_equal(m_state->handle, pthread_self()); }

bool NativeThread::setNice(int nice) {
  if (!m_state) return false;
  pid_t tid;
  {
    std::unique_lock<std::mutex> lock(m_state->tidMutex);
    // create() can return before the new thread has run at all, so the id may still be 0 here.
    m_state->tidKnown.wait(lock, [this] { return m_state->tid.load() != 0; });
    tid = m_state->tid.load();
  }
  // On Linux, PRIO_PROCESS with a thread id changes that thread alone.
  return setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) == 0;
}

unsigned long NativeThread::currentId() { return static_cast<unsigned long>(syscall(SYS_gettid)); }
void NativeThread::yield() { sched_yield(); }

}  // namespace Platform
