/*
 * Checks the engine's task list and what is built on it: the order of a pass, changes made to the
 * list during a pass, reference counts, the kernel's last task, the console's frame rate and the
 * performance counters. Tasks append to a shared log, so comparing that log proves both what ran
 * and in which order. addTask() takes a counted reference, and a task made with new is deleted
 * when its last reference goes. The managers are singletons that getInstance() creates on demand,
 * so the fixture deletes them after each case.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ConsoleManager.h"
#include "EventManager.h"
#include "Kernel.h"
#include "MessageManager.h"
#include "PerfMonitor.h"

namespace {

std::vector<std::string> g_log;

// Logs its update, dispatch and deletion; may run an action in its update.
class LoggingTask : public Manager {
 public:
  explicit LoggingTask(std::string name, std::function<void()> onUpdate = {})
      : m_name(std::move(name)), m_onUpdate(std::move(onUpdate)) {}
  ~LoggingTask() override { g_log.push_back("delete " + m_name); }
  // The entry is written before the action runs, so whatever the action causes is logged after
  // this task's own update.
  void update(unsigned int ms) override {
    g_log.push_back("update " + m_name + " " + std::to_string(ms));
    if (m_onUpdate) m_onUpdate();
  }
  void dispatch() override { g_log.push_back("dispatch " + m_name); }

 private:
  std::string m_name;
  std::function<void()> m_onUpdate;
};

// A plain task has no dispatch step.
class PlainTask : public Task {
 public:
  // Leaves no entry on deletion, which is why a list holding one shows just its neighbours'
  // deletions.
  void update(unsigned int) override { g_log.push_back("update plain"); }
};

// Reads the order through the class names, without running a pass.
std::vector<std::string> taskOrder() {
  std::vector<std::string> names;
  for (const SmartPointer& p : EventManager::getInstance()->getTasks())
    names.push_back(p.as<Task>()->getClassName());
  return names;
}

// The name is borrowed, not copied, so it must outlive the task; the tests use literals.
class NamedTask : public Task {
 public:
  explicit NamedTask(const char* name) : m_name(name) {}
  const char* getClassName() const override { return m_name; }

 private:
  const char* m_name;
};

class EventManagerTest : public ::testing::Test {
 protected:
  // Clearing has to happen here, because the task deletions in the previous case's TearDown()
  // still write to the log.
  void SetUp() override { g_log.clear(); }
  void TearDown() override {
    // The hook goes first: it may return a raw pointer to a task that is deleted with the event
    // manager below.
    Kernel::setLastTaskHook(nullptr);
    Kernel::deleteInstance();
    EventManager::deleteInstance();
    MessageManager::deleteInstance();
    PerfMonitor::deleteInstance();
  }
  EventManager* events() { return EventManager::getInstance(); }
};

TEST_F(EventManagerTest, UpdatesEachTaskThenItsDispatchInListOrder) {
  events()->addTask(new LoggingTask("a"));
  events()->addTask(new PlainTask());
  events()->addTask(new LoggingTask("b"));
  events()->update(16);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update a 16", "dispatch a", "update plain", "update b 16",
                                             "dispatch b"}));
  g_log.clear();
  EventManager::deleteInstance();  // releases the tasks in list order
  EXPECT_EQ(g_log, (std::vector<std::string>{"delete a", "delete b"}));
}

TEST_F(EventManagerTest, TaskAddedDuringAPassRunsNextFrame) {
  // Without this flag the task would add another "late" on each pass, and the second frame's log
  // would not match.
  bool added = false;
  events()->addTask(new LoggingTask("a", [&] {
    if (!added) events()->addTask(new LoggingTask("late"));
    added = true;
  }));
  events()->update(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update a 1", "dispatch a"}));
  g_log.clear();
  events()->update(2);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update a 2", "dispatch a", "update late 2", "dispatch late"}));
}

TEST_F(EventManagerTest, TaskRemovedDuringAPassStillRunsAndIsDeletedAfter) {
  // A raw pointer, valid while the list holds the task. The action tests it on each pass, so it
  // must be cleared once the task is gone.
  auto* victim = new LoggingTask("victim");
  events()->addTask(new LoggingTask("killer", [&] {
    if (victim) events()->removeTask(victim);
  }));
  events()->addTask(victim);
  events()->addTask(new LoggingTask("after"));
  events()->update(5);
  // The task was deleted at the end of the pass above; without this line the next pass would call
  // removeTask() with a dangling pointer.
  victim = nullptr;
  // "victim" still runs although "killer" has removed it, and its deletion waits until "after" has
  // run, so nothing is destroyed while the list is being walked.
  EXPECT_EQ(g_log, (std::vector<std::string>{"update killer 5", "dispatch killer", "update victim 5",
                                             "dispatch victim", "update after 5", "dispatch after",
                                             "delete victim"}));
  g_log.clear();
  events()->update(6);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update killer 6", "dispatch killer", "update after 6",
                                             "dispatch after"}));
}

TEST_F(EventManagerTest, RemoveTaskReleasesOnlyListedTasks) {
  auto* held = new LoggingTask("held");
  // A second reference beside the list's own: the count is 2 after addTask() and 1 after
  // removeTask(), so the task survives.
  SmartPointer keep(held);
  events()->addTask(held);
  events()->removeTask(held);  // still held elsewhere: not deleted
  EXPECT_TRUE(g_log.empty());
  EXPECT_EQ(held->getRefCount(), 1);

  // Lives on the stack with a count of 0. Releasing a reference that the list never took would try
  // to delete it.
  LoggingTask stranger("stranger");  // never counted: removing it must not delete it
  events()->removeTask(&stranger);
  events()->removeTask(nullptr);
  EXPECT_TRUE(g_log.empty());

  auto* twice = new LoggingTask("twice");
  events()->addTask(twice);
  // Adding does not check for duplicates: the task now has two nodes and two references, and runs
  // twice in one pass.
  events()->addTask(twice);
  events()->update(1);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update twice 1", "dispatch twice", "update twice 1",
                                             "dispatch twice"}));
  g_log.clear();
  events()->removeTask(twice);  // the first node goes, the second keeps it alive
  EXPECT_TRUE(g_log.empty());
  events()->removeTask(twice);
  EXPECT_EQ(g_log, (std::vector<std::string>{"delete twice"}));
}

TEST_F(EventManagerTest, MoveTaskToBack) {
  auto* a = new NamedTask("A");
  auto* b = new NamedTask("B");
  auto* c = new NamedTask("C");
  for (auto* t : {a, b, c}) events()->addTask(t);
  events()->moveTaskToBack(c);  // already last
  EXPECT_EQ(taskOrder(), (std::vector<std::string>{"A", "B", "C"}));
  // On the stack as well, so the list must neither add it nor touch its count, which is checked to
  // be 0 afterwards.
  NamedTask absent("X");
  events()->moveTaskToBack(&absent);
  events()->moveTaskToBack(nullptr);
  EXPECT_EQ(taskOrder(), (std::vector<std::string>{"A", "B", "C"}));
  EXPECT_EQ(absent.getRefCount(), 0);
  events()->moveTaskToBack(a);
  EXPECT_EQ(taskOrder(), (std::vector<std::string>{"B", "C", "A"}));
  // The move must carry the list's one reference along: a lost one would delete the task, an extra
  // one would leak it.
  EXPECT_EQ(a->getRefCount(), 1);
}

// At namespace scope so that the hook below can return it without capturing anything.
Task* g_graphics = nullptr;

TEST_F(EventManagerTest, KernelKeepsTheLastTaskLastAndUpdatesEveryFrame) {
  g_graphics = new LoggingTask("graphics");
  events()->addTask(g_graphics);  // joins first, as the graphics manager does
  events()->addTask(new LoggingTask("audio"));
  Kernel::setLastTaskHook([] { return g_graphics; });
  Kernel::getInstance()->update(33);
  EXPECT_EQ(Kernel::getInstance()->getLastFrameTime(), 33u);
  // "graphics" was added first but runs second in this very frame, so the kernel moves it to the
  // back before the pass, not after.
  EXPECT_EQ(g_log, (std::vector<std::string>{"update audio 33", "dispatch audio", "update graphics 33",
                                             "dispatch graphics"}));
  // A task that joins later still runs before the graphics manager.
  events()->addTask(new LoggingTask("state"));
  g_log.clear();
  // The list is now audio, graphics, state. The move gives audio, state, graphics, so the kernel
  // has to repeat it per frame and not just once.
  Kernel::getInstance()->update(16);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update audio 16", "dispatch audio", "update state 16",
                                             "dispatch state", "update graphics 16", "dispatch graphics"}));
}

TEST_F(EventManagerTest, KernelWithoutHookKeepsTheOrder) {
  events()->addTask(new LoggingTask("a"));
  events()->addTask(new LoggingTask("b"));
  Kernel::getInstance()->update(7);
  EXPECT_EQ(g_log, (std::vector<std::string>{"update a 7", "dispatch a", "update b 7", "dispatch b"}));
  // Nothing in this test asks for the message manager, so it is the kernel that has created it.
  EXPECT_NE(MessageManager::existingInstance(), nullptr);
}

TEST_F(EventManagerTest, ConsoleCountsFramesPerSecondOverTenFrames) {
  // The roll count is shared by the whole process and other cases raise it too, so the tests
  // compare differences.
  const uint32_t rollsBefore = PerfMonitor::rollCount();
  ConsoleManager* console = ConsoleManager::getInstance();
  EXPECT_EQ(taskOrder(), (std::vector<std::string>{"ConsoleManager"}));  // joined the task list
  // Nine frames are not enough for a value. The tenth completes 10 frames in 200 ms, which gives
  // 10 / 0.2 = 50.
  for (int i = 0; i < 9; ++i) console->update(20);
  EXPECT_EQ(console->getFramesPerSecond(), 0.0f);
  console->update(20);
  EXPECT_FLOAT_EQ(console->getFramesPerSecond(), 50.0f);
  // Ten frames of 0 ms: no division, the old value stays, the counters reset.
  for (int i = 0; i < 10; ++i) console->update(0);
  EXPECT_FLOAT_EQ(console->getFramesPerSecond(), 50.0f);
  // Ten frames in 100 ms give 100. Had the ten zero-length frames stayed in the count, it would be
  // 20 / 0.1 = 200.
  for (int i = 0; i < 10; ++i) console->update(10);
  EXPECT_FLOAT_EQ(console->getFramesPerSecond(), 100.0f);
  // Three groups of ten updates, with one roll per update.
  EXPECT_EQ(PerfMonitor::rollCount() - rollsBefore, 30u);

  EventManager::deleteInstance();  // the task list owned it
  EXPECT_EQ(ConsoleManager::existingInstance(), nullptr);
}

TEST_F(EventManagerTest, PerfMonitorRollsCountersIntoTotals) {
  const uint32_t rollsBefore = PerfMonitor::rollCount();
  // Rolls once before the record exists, so this roll raises the count without touching the
  // record.
  PerfMonitor::roll();
  ASSERT_NE(PerfMonitor::records(), nullptr);
  PerfMonitorData record;
  record.counters[0] = 3;
  record.counters[20] = 5;
  record.frameValues[1] = 9;
  PerfMonitor::records()->insert(&record, 7);
  PerfMonitor::roll();
  PerfMonitor::roll();
  // Two rolls followed the insert, yet the total is 3: a counter that was not reset would make it
  // 6, and a total that was overwritten instead of added to would be 0.
  EXPECT_EQ(record.totals[0], 3u);
  EXPECT_EQ(record.totals[20], 5u);
  EXPECT_EQ(record.counters[0], 0u);
  EXPECT_EQ(record.frameValues[1], 0u);
  EXPECT_EQ(PerfMonitor::rollCount() - rollsBefore, 3u);
}

TEST(TimeConversion, MillisecondsAndSeconds) {
  // 1.5 ms becomes 1 and -2.5 ms becomes -2, so the conversion cuts toward zero; rounding down
  // would give -3 for the second.
  EXPECT_EQ(secondsToMilliseconds(0.0015f), 1);
  EXPECT_EQ(secondsToMilliseconds(-0.0025f), -2);
  EXPECT_EQ(secondsToMilliseconds(2.5f), 2500);
  EXPECT_FLOAT_EQ(millisecondsToSeconds(16), 0.016f);
  // The largest unsigned value must not pass through a signed int, where it would turn into -1 and
  // a negative time. The exact 4294967.295 becomes 4294967.5 because floats of this size are 0.5
  // apart.
  EXPECT_FLOAT_EQ(millisecondsToSeconds(4294967295u), 4294967.5f);
  EXPECT_GT(millisecondsToSeconds(4294967295u), 0.0f);
}

}  // namespace
