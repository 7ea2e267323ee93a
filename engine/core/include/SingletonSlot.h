// The one pointer behind a singleton: every engine singleton keeps a
// namespace-scope SingletonSlot<T> in its source file and answers
//   getInstance()       with get(heap)          (created on first call),
//   existingInstance()  with existing()         (null when there is none),
//   deleteInstance()    with destroy()          (deletes it, if any),
//   releaseInstance()   with release()          (forgets it, deleting nothing),
// (existingInstance and deleteInstance are the only spellings of "peek" and
// "delete"; releaseInstance is for the ones the task list owns),
// and an object that something else owns and deletes (the task list) calls
// forget(this) from its destructor so the slot never points at freed memory.
//
// A slot is constant-initialised and has no destructor: it may be read before
// main and after the static destructors without an order problem, and it
// never deletes at exit. Creation needs the class's constructor: a class with
// a private one names `friend class SingletonSlot<T>;`. Main thread only.
#pragma once

#include <utility>

#include "Memory.h"

template <class T>
class SingletonSlot {
 public:
  constexpr SingletonSlot() = default;
  SingletonSlot(const SingletonSlot&) = delete;
  SingletonSlot& operator=(const SingletonSlot&) = delete;

  // The instance; when there is none it is made with new T(args...) while
  // `heap` is current (Memory::HEAP_CURRENT leaves the current heap as it
  // is). The slot is set only when the constructor returns: a constructor
  // must not ask for its own instance. `created` (when not null) is set to
  // true by the call that made the instance, false otherwise.
  template <class... Args>
  T* get(int heap, bool* created, Args&&... args) {
    if (created) *created = false;
    if (m_p) return m_p;
    if (heap == Memory::HEAP_CURRENT) {
      make(std::forward<Args>(args)...);
    } else {
      SetHeap scope(heap);
      make(std::forward<Args>(args)...);
    }
    if (created) *created = true;
    return m_p;
  }
  T* get(int heap) { return get(heap, nullptr); }

  T* existing() const { return m_p; }

  // Makes `self` the instance when there is none (for a class whose first
  // object made elsewhere, e.g. by its factory, becomes the instance).
  void adopt(T* self) {
    if (!m_p) m_p = self;
  }

  // Forgets the instance, then deletes it: nothing that runs while it is
  // destroyed finds it. No instance: nothing happens.
  void destroy() {
    T* p = m_p;
    m_p = nullptr;
    delete p;
  }
  // Deletes the instance while the slot still answers it, then forgets it:
  // for managers whose owned objects call back into them while they go.
  void destroyReachable() {
    delete m_p;
    m_p = nullptr;
  }
  // Forgets the instance without deleting it; returns what it held.
  T* release() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  // Forgets `self` when it is the instance (from the destructor of an object
  // another owner deletes).
  void forget(const T* self) {
    if (m_p == self) m_p = nullptr;
  }

 private:
  template <class... Args>
  void make(Args&&... args) {
    m_p = new T(std::forward<Args>(args)...);
  }

  T* m_p = nullptr;
};
