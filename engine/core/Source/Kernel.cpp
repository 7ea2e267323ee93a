/*
 * Runs one engine tick: the message manager is updated first, then the event manager with its list
 * of tasks. The task named by the hook is moved to the end of that list, so it runs after the
 * others.
 */
#include "Kernel.h"

#include "EventManager.h"
#include "MessageManager.h"
#include "Thread.h"

namespace {
SingletonSlot<Kernel> s_slot;
Kernel::LastTaskFn s_lastTaskHook = nullptr;
}  // namespace

Kernel* Kernel::getInstance() { return s_slot.get(Memory::HEAP_CURRENT); }

Kernel* Kernel::existingInstance() { return s_slot.existing(); }

void Kernel::deleteInstance() { s_slot.destroyReachable(); }

void Kernel::setMainThread() { Thread::setMainThread(); }

Kernel::LastTaskFn Kernel::setLastTaskHook(LastTaskFn fn) {
  const LastTaskFn previous = s_lastTaskHook;
  s_lastTaskHook = fn;
  return previous;
}

Task* Kernel::lastTask() { return s_lastTaskHook ? s_lastTaskHook() : nullptr; }

Kernel::Kernel()
    : m_pEventManager(EventManager::getInstance()), m_pMessageManager(MessageManager::getInstance()) {}

void Kernel::update(unsigned int ms) {
  // The managers may have been replaced since construction (deleteInstance
  // followed by a new getInstance); always use the live ones.
  m_pEventManager = EventManager::getInstance();
  m_pMessageManager = MessageManager::getInstance();
  // Repeated on each update, because tasks added since the last one were pushed behind it. Without
  // a hook the null is ignored.
  m_pEventManager->moveTaskToBack(lastTask());
  m_lastFrameTime = ms;
  Task::runUpdate(m_pMessageManager, ms);
  Task::runUpdate(m_pEventManager, ms);
}
