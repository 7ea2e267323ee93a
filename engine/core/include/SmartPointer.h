// An intrusive holder of one KivObject: copying raises the target's count,
// destruction or reset lowers it and deletes the target at 0.
#pragma once
#include <utility>

#include "KivObject.h"

class SmartPointer {
 public:
  SmartPointer() = default;
  explicit SmartPointer(KivObject* target) : m_pTarget(target) {
    if (m_pTarget) m_pTarget->addRef();
  }
  SmartPointer(const SmartPointer& other) : SmartPointer(other.m_pTarget) {}
  SmartPointer(SmartPointer&& other) noexcept : m_pTarget(std::exchange(other.m_pTarget, nullptr)) {}
  virtual ~SmartPointer() { reset(); }

  SmartPointer& operator=(const SmartPointer& other) {
    if (this != &other) reset(other.m_pTarget);
    return *this;
  }
  SmartPointer& operator=(SmartPointer&& other) noexcept {
    if (this != &other) {
      reset();
      m_pTarget = std::exchange(other.m_pTarget, nullptr);
    }
    return *this;
  }

  // Holds target instead (null lets go); the old target may be deleted.
  void reset(KivObject* target = nullptr) {
    if (target) target->addRef();
    KivObject* old = std::exchange(m_pTarget, target);
    if (old && old->releaseRef()) delete old;
  }

  KivObject* get() const { return m_pTarget; }
  template <class T>
  T* as() const {
    return static_cast<T*>(m_pTarget);
  }
  KivObject* operator->() const { return m_pTarget; }
  explicit operator bool() const { return m_pTarget != nullptr; }
  bool operator==(const SmartPointer& other) const { return m_pTarget == other.m_pTarget; }

 private:
  KivObject* m_pTarget = nullptr;
};
