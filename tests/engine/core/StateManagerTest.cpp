/*
 * Checks the order in which StateManager calls its states and its level sink. ScriptedState and
 * FakeLevels append to one shared log, and the tests compare that log frame by frame, so a
 * missing, extra or reordered call fails. A push loads its state at once but completes in a later
 * update; a pop shortens the stack at once but exits, deletes and resumes in the next update. The
 * fixture gives the manager its sink before a test and deletes the event manager after it, so
 * levels count from 0 again in each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "EventManager.h"
#include "State.h"
#include "StateManager.h"
#include "TestAssert.h"

namespace {

std::vector<std::string> g_log;

// Records every call; answers isLoading true for as many polls as it is told.
class ScriptedState : public State {
 public:
  explicit ScriptedState(std::string name, int loadingPolls = 0)
      : m_name(std::move(name)), m_loading(loadingPolls) {}
  ~ScriptedState() override { log("delete"); }
  void enter() override { log("enter"); }
  void exit(bool removed) override {
    log(removed ? "exit(true)" : "exit(false)");
    // Asks the manager during the exit itself, since the current state may change as soon as
    // exit() returns.
    exitedAsCurrent = StateManager::getInstance()->getCurrentState() == this;
  }
  void resume() override { log("resume"); }
  void update(float seconds) override {
    // The half rounds to the nearest millisecond, because a float such as 0.016f times 1000 may
    // land just below 16 and the cast would cut it to 15.
    log("update " + std::to_string(static_cast<int>(seconds * 1000.0f + 0.5f)));
  }
  void loadResources() override { log("load"); }
  bool isLoading() override {
    log("isLoading");
    // Counts down one poll at a time: with 2 the answers are true, true, false. A state built with
    // 0 is ready at its first poll.
    return m_loading-- > 0;
  }
  void keepLoading() { m_loading = 1 << 30; }
  void finishLoading() { m_loading = 0; }
  bool exitedAsCurrent = false;

 private:
  void log(const std::string& what) { g_log.push_back(m_name + " " + what); }
  std::string m_name;
  int m_loading;
};

class FakeLevels : public ResourceLevelSink {
 public:
  void setCurrentLevel(uint32_t level) override { g_log.push_back("level " + std::to_string(level)); }
  void unloadLevel(uint32_t level, bool imagesOnly) override {
    g_log.push_back("unload " + std::to_string(level) + (imagesOnly ? " images" : ""));
  }
};

class StateManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_log.clear();
    StateManager::setLevelSink(&m_levels);
  }
  void TearDown() override {
    // Goes before the sink is cleared, so that the sink stays valid for as long as the manager may
    // use it. The sink is a fixture member and must not stay registered once the fixture is gone.
    EventManager::deleteInstance();
    StateManager::setLevelSink(nullptr);
  }
  StateManager* states() { return StateManager::getInstance(); }
  // One frame; returns what it logged.
  std::vector<std::string> frame(unsigned ms = 16) {
    // Drops what was logged between frames, such as the load of a push, so the result holds this
    // update alone. A test that cares about those lines calls take() first.
    g_log.clear();
    states()->update(ms);
    return std::exchange(g_log, {});
  }
  std::vector<std::string> take() { return std::exchange(g_log, {}); }
  // Pushes a state and completes the push.
  ScriptedState* pushAndEnter(const char* name) {
    // One frame is enough because the state is ready at its first poll. The caller must not delete
    // the result: popState(true) or the shutdown does.
    auto* state = new ScriptedState(name);
    states()->pushState(state);
    frame();
    return state;
  }

  FakeLevels m_levels;
};

using Log = std::vector<std::string>;

TEST_F(StateManagerTest, PushEnterUpdateFrameSequence) {
  auto* a = new ScriptedState("A");
  states()->pushState(a);
  // The level is the new state's index in the stack, and it is set before loading.
  EXPECT_EQ(take(), (Log{"level 0", "A load"}));
  EXPECT_TRUE(states()->isTransitionPending());
  EXPECT_EQ(states()->getCurrentState(), nullptr);
  // The frame that enters a state does not update it; its first update comes one frame later.
  EXPECT_EQ(frame(), (Log{"A isLoading", "A enter"}));
  EXPECT_EQ(states()->getCurrentState(), a);
  EXPECT_FALSE(states()->isTransitionPending());
  EXPECT_EQ(frame(25), (Log{"A update 25"}));
  EXPECT_EQ(states()->getStateCount(), 1u);
}

TEST_F(StateManagerTest, PushOverWaitsForLoadingThenSwapsCurrent) {
  auto* a = new ScriptedState("A");
  states()->pushState(a);
  frame();
  // Two polls answer true, so the third frame makes the swap. A gets exit(false) because it stays
  // in the stack under B.
  auto* b = new ScriptedState("B", 2);
  states()->pushState(b);
  EXPECT_EQ(take(), (Log{"level 1", "B load"}));
  // While B loads, A stays current but is not updated.
  EXPECT_EQ(frame(), (Log{"B isLoading"}));
  EXPECT_EQ(frame(), (Log{"B isLoading"}));
  EXPECT_EQ(states()->getCurrentState(), a);
  EXPECT_EQ(frame(), (Log{"B isLoading", "A exit(false)", "B enter"}));
  EXPECT_EQ(states()->getCurrentState(), b);
  EXPECT_EQ(frame(), (Log{"B update 16"}));
}

TEST_F(StateManagerTest, StuckLoadingKeepsTheOldStateCurrentAndIdle) {
  auto* a = new ScriptedState("A");
  states()->pushState(a);
  frame();
  auto* b = new ScriptedState("B");
  b->keepLoading();
  states()->pushState(b);
  take();
  for (int i = 0; i < 50; ++i) ASSERT_EQ(frame(), (Log{"B isLoading"}));
  EXPECT_EQ(states()->getCurrentState(), a);
  EXPECT_TRUE(states()->isTransitionPending());
  b->finishLoading();
  EXPECT_EQ(frame(), (Log{"B isLoading", "A exit(false)", "B enter"}));
}

TEST_F(StateManagerTest, PopWithDeleteAndWithKeep) {
  ScriptedState* a = pushAndEnter("A");
  pushAndEnter("B");
  states()->popState(true);
  EXPECT_EQ(states()->getStateCount(), 1u);
  EXPECT_TRUE(take().empty());  // only queued
  // The order matters: the popped state exits and is deleted before its level is unloaded, and the
  // level below is set before A resumes.
  EXPECT_EQ(frame(), (Log{"B exit(true)", "B delete", "unload 1", "level 0", "A resume"}));
  EXPECT_EQ(states()->getCurrentState(), a);
  EXPECT_EQ(frame(), (Log{"A update 16"}));

  // Lives on the test's own stack, so it may only be popped with false; a deleting pop would free
  // memory that was never allocated with new.
  ScriptedState kept("K");
  states()->pushState(&kept);
  frame();
  states()->popState(false);
  EXPECT_EQ(frame(), (Log{"K exit(true)", "unload 1", "level 0", "A resume"}));
  EXPECT_TRUE(kept.exitedAsCurrent);  // made current for the moment of its exit
  EXPECT_EQ(states()->getCurrentState(), a);
}

TEST_F(StateManagerTest, TwoPopsInOneFrameCompleteTogether) {
  ScriptedState* root = pushAndEnter("root");
  pushAndEnter("menu");
  pushAndEnter("dialog");
  states()->popState(true);  // dialog
  states()->popState(true);  // menu
  // Levels 2 and 1 are popped but only the lower one is reported for unloading. The menu is never
  // resumed in between; only the root is.
  EXPECT_EQ(frame(), (Log{"dialog exit(true)", "dialog delete", "menu exit(true)", "menu delete", "unload 1",
                          "level 0", "root resume"}));
  EXPECT_EQ(states()->getCurrentState(), root);
  EXPECT_EQ(states()->getStateCount(), 1u);
}

TEST_F(StateManagerTest, MixedPopsExitTheDeletedStatesBeforeTheKeptOnes) {
  ScriptedState* root = pushAndEnter("root");
  ScriptedState kept("kept");
  // Deleted top over a kept state, then a kept top over a deleted state: in
  // both frames the deleted state goes first.
  states()->pushState(&kept);
  frame();
  pushAndEnter("top");
  states()->popState(true);
  states()->popState(false);
  EXPECT_EQ(frame(),
            (Log{"top exit(true)", "top delete", "kept exit(true)", "unload 1", "level 0", "root resume"}));

  pushAndEnter("mid");
  // The same object can go in again, as its earlier pop has completed.
  states()->pushState(&kept);
  frame();
  states()->popState(false);
  states()->popState(true);
  // Here kept was on top and popped first, yet mid still exits before it.
  EXPECT_EQ(frame(),
            (Log{"mid exit(true)", "mid delete", "kept exit(true)", "unload 1", "level 0", "root resume"}));
  EXPECT_EQ(states()->getCurrentState(), root);
  EXPECT_EQ(states()->getStateCount(), 1u);
}

TEST_F(StateManagerTest, PopThatEmptiesTheStackAssertsAndLeavesNoCurrentState) {
  pushAndEnter("only");
  states()->popState(true);
  // Catches the assert raised inside the update, so the rest of the frame can be checked: no level
  // is set and nobody resumes.
  AssertRecorder recorder;
  EXPECT_EQ(frame(), (Log{"only exit(true)", "only delete", "unload 0"}));
  EXPECT_TRUE(recorder.saw("Out of bounds array access"));
  EXPECT_EQ(states()->getCurrentState(), nullptr);
  EXPECT_FALSE(states()->isTransitionPending());
  EXPECT_TRUE(frame().empty());  // nothing left to update
}

TEST_F(StateManagerTest, RefusedPushes) {
  EXPECT_EQ(assertMessageOf([&] { states()->pushState(nullptr); }),
            "NULL state passed to StateManager::pushState()");
  EXPECT_FALSE(states()->isTransitionPending());
  EXPECT_TRUE(take().empty());

  auto* a = new ScriptedState("A");
  states()->pushState(a);
  take();
  // A refused state is not taken over by the manager, so an object on the test's stack is fine
  // here.
  ScriptedState second("second");
  EXPECT_EQ(assertMessageOf([&] { states()->pushState(&second); }), "Double Push! or Pop Push!");
  EXPECT_EQ(states()->getStateCount(), 1u);
  EXPECT_TRUE(take().empty());  // not loaded, no level set
}

TEST_F(StateManagerTest, PushWhilePopPendingIsRefusedAndThePopStillCompletes) {
  ScriptedState* a = pushAndEnter("A");
  pushAndEnter("B");
  states()->popState(true);
  ScriptedState c("C");
  EXPECT_EQ(assertMessageOf([&] { states()->pushState(&c); }), "Double Push! or Pop Push!");
  EXPECT_EQ(states()->getStateCount(), 1u);
  // The pop was not overwritten: B is exited, deleted and unloaded.
  EXPECT_EQ(frame(), (Log{"B exit(true)", "B delete", "unload 1", "level 0", "A resume"}));
  EXPECT_EQ(states()->getCurrentState(), a);
}

TEST_F(StateManagerTest, PopOfAnEmptyStackAsserts) {
  EXPECT_EQ(assertMessageOf([&] { states()->popState(true); }), "Out of bounds array access");
  EXPECT_FALSE(states()->isTransitionPending());
}

TEST_F(StateManagerTest, ShutdownDeletesTheStackTopFirst) {
  states()->pushState(new ScriptedState("root"));
  frame();
  states()->pushState(new ScriptedState("top"));
  frame();
  ScriptedState kept("kept");
  states()->pushState(&kept);
  frame();
  // Leaves a keeping pop unfinished at shutdown. Kept must not be deleted then, and the log shows
  // that no state gets an exit call either.
  states()->popState(false);
  take();
  // Removing the manager from the event manager's tasks destroys it. The next check uses
  // existingInstance(), which can answer null.
  EventManager::getInstance()->removeTask(states());
  EXPECT_EQ(take(), (Log{"top delete", "root delete"}));
  EXPECT_EQ(StateManager::existingInstance(), nullptr);
}

TEST_F(StateManagerTest, ShutdownDeletesStatesOfAnUnfinishedDeletingPop) {
  pushAndEnter("root");
  pushAndEnter("dialog");
  states()->popState(true);
  take();
  EventManager::getInstance()->removeTask(states());
  // The dialog has already left the stack and waits in the pending pop, so it is deleted after the
  // states still stacked.
  EXPECT_EQ(take(), (Log{"root delete", "dialog delete"}));
}

}  // namespace
