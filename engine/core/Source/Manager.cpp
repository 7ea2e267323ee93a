/*
 * Keeps a list of listeners whose additions and removals are queued in m_actions and applied in
 * one go. runDispatch first replays the queue with updateListenerList and then calls dispatch.
 * Between updates, m_listeners keeps its size, and a removal only blanks a slot.
 */
#include "Manager.h"

#include "KivAssert.h"

namespace {
constexpr unsigned kReserved = 32;

template <class T>
void reserve(KivArray<T>& array) {
  array.setSize(kReserved);
  array.setSize(0);
}
}  // namespace

Manager::Manager() {
  reserve(m_listeners);
  reserve(m_actions);
}

void Manager::addListener(void* listener) {
  if (!m_actions.takeLock(this)) {
    KIV_ASSERT(false, "Call to addListener while listener action list is locked");
    return;
  }
  m_actions.add({1, listener});
  m_actions.releaseLock(this);
}

void Manager::removeListener(void* listener) {
  if (!m_actions.takeLock(this)) {
    KIV_ASSERT(false, "Call to addListener while listener action list is locked");
    return;
  }
  m_actions.add({0, listener});
  m_actions.releaseLock(this);
  const int slot = m_listeners.findIndex(listener);
  // Blanked at once so the pointer is gone before the queue is replayed; erasing here would shift
  // the later slots. The next updateListenerList drops the null.
  if (slot >= 0) m_listeners[static_cast<unsigned>(slot)] = nullptr;
}

float Manager::getFloat0(unsigned int) { return 0.0f; }

float Manager::getFloat1(unsigned int) { return m_scale; }

void Manager::updateListenerList() {
  for (int slot = m_listeners.findIndex(nullptr); slot >= 0; slot = m_listeners.findIndex(nullptr))
    m_listeners.remove(static_cast<unsigned>(slot), 1);

  if (!m_actions.takeLock(this)) {
    KIV_ASSERT(false, "Call to updateListenerList while listener action list is locked");
    return;
  }
  // Replayed in call order: add then remove leaves the listener out, while a second add finds its
  // slot and changes nothing.
  for (const ListenerAction& action : m_actions) {
    const int slot = m_listeners.findIndex(action.listener);
    if (action.add) {
      if (slot < 0) m_listeners.add(action.listener);
    } else if (slot >= 0) {
      m_listeners.remove(static_cast<unsigned>(slot), 1);
    }
  }
  m_actions.setSize(0);
  m_actions.releaseLock(this);
}

void Manager::runDispatch(Manager* manager) {
  manager->updateListenerList();
  manager->dispatch();
}
