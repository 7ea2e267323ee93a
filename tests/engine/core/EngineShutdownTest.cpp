#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ConsoleManager.h"
#include "EngineShutdown.h"
#include "EventManager.h"
#include "Kernel.h"
#include "MessageManager.h"
#include "State.h"
#include "StateManager.h"

namespace {

std::vector<std::string> g_log;

// Keeps the pointer and does not copy the text, so the name must outlive the task; the tests pass
// string literals.
class DyingTask : public Manager {
 public:
  explicit DyingTask(const char* name) : m_name(name) {}
  ~DyingTask() override { g_log.push_back(std::string("delete ") + m_name); }

 private:
  const char* m_name;
};

class DyingState : public State {
 public:
  explicit DyingState(const char* name) : m_name(name) {}
  ~DyingState() override { g_log.push_back(std::string("delete state ") + m_name); }
  void enter() override {}
  void exit(bool) override {}
  void resume() override {}
  void update(float) override {}
  void loadResources() override {}
  bool isLoading() override { return false; }

 private:
  const char* m_name;
};

// A stand-in graphics manager that logs its deletion and is created on first
// request, as the real one is.
class FakeGraphics : public DyingTask {
 public:
  FakeGraphics() : DyingTask("graphics") {}
  ~FakeGraphics() override {
    // Deleted last among the managers: the console is already gone.
    g_log.push_back(ConsoleManager::existingInstance() ? "graphics saw console" : "graphics saw no console");
    // Without this reset getInstance() would hand out a deleted object. The pointer does not own
    // the manager, the task list does.
    s_pInstance = nullptr;
  }
  // Has the signature of the last-task hook, so the kernel can ask for this manager without
  // knowing its class.
  static Task* getInstance() {
    if (!s_pInstance) {
      s_pInstance = new FakeGraphics();
      EventManager::getInstance()->addTask(s_pInstance);
    }
    return s_pInstance;
  }
  static FakeGraphics* s_pInstance;
};
FakeGraphics* FakeGraphics::s_pInstance = nullptr;

// Builds the tail of a hook's log line: with the kernel and the message manager alive but no event
// manager it gives ": kernel, messages".
std::string managersAlive() {
  std::string alive = ":";
  if (EventManager::existingInstance()) alive += " events,";
  if (Kernel::existingInstance()) alive += " kernel,";
  if (MessageManager::existingInstance()) alive += " messages";
  return alive;
}

TEST(EngineShutdown, ReleasesEverythingInOrderWithTheGraphicsManagerLast) {
  Kernel::setLastTaskHook(&FakeGraphics::getInstance);
  // The kernel and the message manager go only after both hooks, the event
  // manager before them.
  setResourceStaticsShutdownHook([] { g_log.push_back("resource statics" + managersAlive()); });
  setInputManagersShutdownHook([] { g_log.push_back("input managers" + managersAlive()); });

  Kernel::getInstance();
  // Joins first yet has to be deleted last: the kernel's update moves the hook's task to the back
  // of the list, behind "game" as well.
  FakeGraphics::getInstance();  // the first task
  EventManager::getInstance()->addTask(new DyingTask("audio"));
  EventManager::getInstance()->addTask(new DyingTask("pointer"));
  StateManager::getInstance()->pushState(new DyingState("root"));
  StateManager::getInstance()->update(16);
  StateManager::getInstance()->pushState(new DyingState("menu"));
  StateManager::getInstance()->update(16);
  EventManager::getInstance()->addTask(new DyingTask("game"));
  Kernel::getInstance()->update(16);

  shutdownEngine();
  // States go from the top of the stack down, then the tasks in list order. "graphics saw no
  // console" precedes "delete graphics" because a derived destructor's body runs before its base
  // destructor.
  EXPECT_EQ(g_log, (std::vector<std::string>{"delete state menu", "delete state root", "delete audio",
                                             "delete pointer", "delete game", "graphics saw no console",
                                             "delete graphics", "resource statics: kernel, messages",
                                             "input managers: kernel, messages"}));
  EXPECT_EQ(EventManager::existingInstance(), nullptr);
  EXPECT_EQ(StateManager::existingInstance(), nullptr);
  EXPECT_EQ(ConsoleManager::existingInstance(), nullptr);
  EXPECT_EQ(Kernel::existingInstance(), nullptr);
  EXPECT_EQ(MessageManager::existingInstance(), nullptr);
  EXPECT_EQ(FakeGraphics::s_pInstance, nullptr);
}

TEST(EngineShutdown, WorksWithoutHooksOrTasks) {
  // Nothing is created beforehand. The null checks also catch a shutdown that creates a manager
  // through getInstance() and leaves it behind.
  shutdownEngine();
  EXPECT_EQ(EventManager::existingInstance(), nullptr);
  EXPECT_EQ(StateManager::existingInstance(), nullptr);
  EXPECT_EQ(Kernel::existingInstance(), nullptr);
}

}  // namespace
