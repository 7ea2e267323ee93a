#include "Kernel.h"

#include "EventManager.h"
#include "MessageManager.h"
#include "Thread.h"

namespace {
Kernel* s_pInstance = nullptr;
Kernel::LastTaskFn s_lastTaskHook = nullptr;
}  // namespace

Kernel* Kernel::getInstance() {
  if (!s_pInstance) s_pInstance = new Kernel();
  return s_pInstance;
}

Kernel* Kernel::existingInstance() { return s_pInstance; }

void Kernel::deleteInstance() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

void Kernel::setMainThread() { Thread::setMainThread(); }

Kernel::LastTaskFn Kernel::setLastTaskHook(LastTaskFn fn) {
  const LastTaskFn previous = s_lastTaskHook;
  s_lastTaskHook = fn;
  return previous;
}

Task* Kernel::lastTask() { return s_lastTaskHook ? s_lastTaskHook() : nullptr; }

Kernel::Kernel() : m_pEventManager(EventManager::getInstance()), m_pMessageManager(MessageManager::getInstance()) {}

uint32_t Kernel::getClassID() const { return classNameHash("Kernel"); }

const char* Kernel::getClassName() const { return "Kernel"; }

void Kernel::update(unsigned int ms) {
  // The managers may have been replaced since construction (deleteInstance
  // followed by a new getInstance); always use the live ones.
  m_pEventManager = EventManager::getInstance();
  m_pMessageManager = MessageManager::getInstance();
  m_pEventManager->moveTaskToBack(lastTask());
  m_lastFrameTime = ms;
  Task::runUpdate(m_pMessageManager, ms);
  Task::runUpdate(m_pEventManager, ms);
}
