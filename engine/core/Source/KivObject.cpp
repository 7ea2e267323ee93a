/*
 * Keeps an object's reference count and its lock with a single owner.
 */
#include "KivObject.h"

#include "KivAssert.h"

uint32_t KivObject::getClassID() const {
  KIV_ASSERT(false, "getClassID called on invalid class");
  return 0;
}

void KivObject::addRef() {
  if (m_refCount == 0xFFFFu) {
    KIV_ASSERT(false, "Reference count overflow");
    return;
  }
  ++m_refCount;
}

bool KivObject::releaseRef() {
  // True is returned only on the step from 1 to 0, when the last reference goes.
  if (m_refCount == 0) return false;
  return --m_refCount == 0;
}

bool KivObject::takeLock(const KivObject* owner) {
  // The lock does not nest: a second take fails even for its owner.
  if (m_lockFlag != 0) return false;
  m_lockFlag = 1;
  m_pLockOwner = owner;
  return true;
}

bool KivObject::releaseLock(const KivObject* owner) {
  if (m_lockFlag == 0 || m_pLockOwner != owner) return false;
  m_lockFlag = 0;
  m_pLockOwner = nullptr;
  return true;
}

bool returnTrue() { return true; }
