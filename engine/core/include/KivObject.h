// The root of every counted, factory-created or streamed engine object.
// Reference counts and the lock flag are plain fields touched only on the
// main thread.
#pragma once
#include <cstdint>

#include "ClassHash.h"

class Serializer;

class KivObject {
 public:
  KivObject() = default;
  virtual ~KivObject() = default;
  KivObject(const KivObject&) : KivObject() {}
  KivObject& operator=(const KivObject&) { return *this; }

  // Empty except in objects that start work of their own (the movie player).
  virtual void start() {}
  // Every class that is registered or looked up by name overrides this; the
  // base raises "getClassID called on invalid class" and answers 0.
  virtual uint32_t getClassID() const;
  virtual void serialize(Serializer& serializer) {}
  virtual void reserved() {}

  uint16_t getRefCount() const { return m_refCount; }
  // Raises the count; asserts rather than wrapping past 65,535 holders.
  void addRef();
  // Lowers the count; true when it reached 0 (the caller then deletes).
  bool releaseRef();

  // The re-entrancy guard: taken only when free, released only by its owner.
  // A caller that finds it taken reports its own assertion and skips its work.
  bool takeLock(const KivObject* owner);
  bool releaseLock(const KivObject* owner);
  bool isLocked() const { return m_lockFlag != 0; }
  const KivObject* lockOwner() const { return m_pLockOwner; }

 private:
  uint16_t m_refCount = 0;
  uint16_t m_lockFlag = 0;
  const KivObject* m_pLockOwner = nullptr;
};

// Answers true: the "loading is complete" answer and a check that never fails.
bool returnTrue();
