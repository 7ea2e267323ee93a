// A task that keeps listeners and hands them events in a dispatch step after
// its update. Listener additions and removals are queued and applied once per
// frame by updateListenerList (run by runDispatch before dispatch):
//   - a removal also clears the listener's live slot at once, so a dispatch in
//     progress skips it; the null slot is compacted away at the next update;
//   - an addition takes part from the next updateListenerList; a listener is
//     never registered twice; removing and adding one listener in one frame
//     leaves it registered once, at the end.
// Subclasses walk getListeners() in dispatch and skip null slots.
// The action list's lock is a re-entrancy guard; finding it taken raises
// "Call to addListener while listener action list is locked" (add and remove)
// or "Call to updateListenerList while listener action list is locked", and
// the guarded work is skipped. Main thread only.
#pragma once
#include <cstdint>

#include "KivArray.h"
#include "Task.h"

class Manager : public Task {
 public:
  struct ListenerAction {
    uint8_t add;  // 1 add, 0 remove
    void* listener;
  };

  Manager();
  ~Manager() override = default;

  KIV_CLASS_NAME(Manager)

  virtual void addListener(void* listener);
  virtual void removeListener(void* listener);
  // Empty here; input managers hand queued events to listeners in it.
  virtual void dispatch() {}
  // Called by nothing in the engine; the base answers 0 and the stored 1.0.
  virtual float getFloat0(unsigned int index);
  virtual float getFloat1(unsigned int index);

  void updateListenerList();
  // updateListenerList(), then dispatch().
  static void runDispatch(Manager* manager);

  // Registered listeners in order; a slot may be null until the next update.
  const KivArray<void*>& getListeners() const { return m_listeners; }
  unsigned pendingListenerActions() const { return m_actions.count(); }

 protected:
  KivArray<void*> m_listeners;
  float m_scale = 1.0f;
  KivArray<ListenerAction> m_actions;
};
