// Owns the task list and updates every task once per frame. Singleton; main
// thread only.
//
// update(ms) runs over a copy of the list: each task's update, then (for
// managers) Manager::runDispatch. A task added during the pass first runs in
// the next frame; a task removed during the pass still runs in it and is
// deleted when the copy goes away, unless something else holds it.
#pragma once

#include "KivList.h"
#include "Manager.h"
#include "SingletonSlot.h"
#include "SmartPointer.h"

class EventManager : public Manager {
 public:
  // Created on first call (current heap).
  static EventManager* getInstance();
  // Null when there is none.
  static EventManager* existingInstance();
  // Deletes the manager: the task list releases every task in list order and
  // each is deleted unless held elsewhere.
  static void deleteInstance();

  KIV_CLASS_NAME(EventManager)

  // Appends the task (its count + 1). Adding a task twice lists it twice.
  // Null is ignored.
  void addTask(Task* task);
  // Unlinks the first node holding the task and releases it (the task is
  // deleted when nothing else holds it). Absent or null: nothing happens.
  void removeTask(Task* task);
  // Moves a listed task that is not already last to the end; otherwise the
  // list is unchanged.
  void moveTaskToBack(Task* task);
  bool hasTask(const Task* task) const;

  void update(unsigned int ms) override;

  const KivList<SmartPointer>& getTasks() const { return m_tasks; }

 private:
  friend class SingletonSlot<EventManager>;
  EventManager() = default;
  ~EventManager() override;
  KivList<SmartPointer>::Node* findNode(const Task* task) const;

  KivList<SmartPointer> m_tasks;
  KivList<SmartPointer> m_spare;  // kept empty
};

// The getInstance of a singleton that lives on the task list: the slot's
// instance, created on `heap` and appended to the task list (which owns it
// from then on) by the call that made it. Its destructor calls
// slot.forget(this).
template <class T>
T* getListedInstance(SingletonSlot<T>& slot, int heap) {
  bool created = false;
  T* instance = slot.get(heap, &created);
  if (created) EventManager::getInstance()->addTask(instance);
  return instance;
}
