// Drives one frame: keeps the drawing task last, updates the message manager
// and then the event manager (every task with its dispatch step). Singleton,
// not on the task list; main thread only.
#pragma once

#include "Manager.h"
#include "SingletonSlot.h"

class EventManager;
class MessageManager;

class Kernel : public Manager {
 public:
  // Returns the task that must run after every other task of a frame (the
  // graphics manager), creating it when absent; null when there is none.
  using LastTaskFn = Task* (*)();

  // Created on first call; fetches (creating when needed) the event manager
  // and the message manager.
  static Kernel* getInstance();
  static Kernel* existingInstance();
  static void deleteInstance();
  // Records the calling thread as the main thread.
  static void setMainThread();

  // The graphics wiring plugs the graphics manager in here (wireGraphics).
  // Until then the kernel moves no task and shutdownEngine holds none.
  // Returns the previous function.
  static LastTaskFn setLastTaskHook(LastTaskFn fn);
  // The hook's task, or null without a hook.
  static Task* lastTask();

  KIV_CLASS_NAME(Kernel)

  // 1. moves the last task (hook) to the back of the task list; 2. stores ms;
  // 3. updates the message manager; 4. updates the event manager.
  void update(unsigned int ms) override;
  unsigned int getLastFrameTime() const { return m_lastFrameTime; }

 private:
  friend class SingletonSlot<Kernel>;
  Kernel();
  ~Kernel() override = default;

  EventManager* m_pEventManager;
  MessageManager* m_pMessageManager;
  unsigned int m_lastFrameTime = 0;
};
