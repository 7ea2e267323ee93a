/*
 * Takes the engine down in a fixed order: the state manager's task leaves the list, then the event
 * manager, the registered hooks, the kernel and the message manager follow.
 */
#include "EngineShutdown.h"

#include "ConsoleManager.h"
#include "EventManager.h"
#include "Kernel.h"
#include "MessageManager.h"
#include "SmartPointer.h"
#include "StateManager.h"

namespace {
ShutdownHook s_resourceStatics = nullptr;
ShutdownHook s_inputManagers = nullptr;
}  // namespace

ShutdownHook setResourceStaticsShutdownHook(ShutdownHook hook) {
  const ShutdownHook previous = s_resourceStatics;
  s_resourceStatics = hook;
  return previous;
}

ShutdownHook setInputManagersShutdownHook(ShutdownHook hook) {
  const ShutdownHook previous = s_inputManagers;
  s_inputManagers = hook;
  return previous;
}

void shutdownEngine() {
  EventManager::getInstance()->removeTask(StateManager::getInstance());
  {
    // These holders keep both tasks alive while the event manager empties its list; they are
    // released afterwards, the console first.
    SmartPointer graphics(Kernel::lastTask());
    SmartPointer console(ConsoleManager::getInstance());
    EventManager::deleteInstance();
    console.reset();
    graphics.reset();
  }
  if (s_resourceStatics) s_resourceStatics();
  if (s_inputManagers) s_inputManagers();
  Kernel::deleteInstance();
  MessageManager::deleteInstance();
}
