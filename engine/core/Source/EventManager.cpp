#include "EventManager.h"

namespace {
SingletonSlot<EventManager> s_slot;
}

EventManager* EventManager::getInstance() { return s_slot.get(Memory::HEAP_CURRENT); }

EventManager* EventManager::existingInstance() { return s_slot.existing(); }

void EventManager::deleteInstance() {
  // Tasks deleted with the list may still ask for the manager: it stays
  // reachable until the list is empty.
  s_slot.destroyReachable();
}

EventManager::~EventManager() { m_tasks.clear(); }

KivList<SmartPointer>::Node* EventManager::findNode(const Task* task) const {
  for (auto* n = m_tasks.sentinel()->next; n != m_tasks.sentinel(); n = n->next)
    if (n->value.get() == task) return n;
  return nullptr;
}

bool EventManager::hasTask(const Task* task) const { return task && findNode(task); }

void EventManager::addTask(Task* task) {
  if (task) m_tasks.pushBack(SmartPointer(task));
}

void EventManager::removeTask(Task* task) {
  if (!hasTask(task)) return;
  // Compared by value through a second holder, so that the task survives the
  // unlinking and is released (maybe deleted) only when `held` goes away.
  SmartPointer held(task);
  m_tasks.remove(held);
}

void EventManager::moveTaskToBack(Task* task) {
  auto* node = task ? findNode(task) : nullptr;
  if (!node || node == m_tasks.back()) return;
  SmartPointer held(task);
  m_tasks.remove(held);
  m_tasks.pushBack(held);
}

void EventManager::update(unsigned int ms) {
  const KivList<SmartPointer> pass(m_tasks);
  for (const SmartPointer& held : pass) {
    Task* task = held.as<Task>();
    Task::runUpdate(task, ms);
    if (auto* manager = dynamic_cast<Manager*>(task)) Manager::runDispatch(manager);
  }
}
