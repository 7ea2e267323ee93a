// The game UI manager: every loaded layer hears each input, its object
// lookup searches the layers, its flush is held back by transitions and
// buffered effects, and a flush handles what its handlers queue up to the
// UI core's cap.
#include "GameUIManager.h"

#include <gtest/gtest.h>

#include "BufferedEffect.h"
#include "GameManager.h"
#include "GameState.h"
#include "GameTestFixture.h"
#include "StateManager.h"
#include "UIActor.h"
#include "UILayer.h"
#include "UITestSupport.h"

namespace {

const char* kThreeLayers = R"(
  <UILayer id="GameLayer"><UIActor id="box" border="0,0,100,100"/></UILayer>
  <UILayer id="Second"><UIActor id="inSecond" border="0,0,10,10"/></UILayer>
  <UILayer id="Third"/>)";

class GameUIManagerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    addState("MainMenu", kThreeLayers);
    state = push("MainMenu");
    ASSERT_NE(state, nullptr);
    manager = state->getUIManager();
    recorder.addToUIManager(manager);
    GameUIManager::setHoldBack(-1);
  }
  std::vector<std::string> heard(const char* prefix) {
    std::vector<std::string> out;
    for (const std::string& line : recorder.lines)
      if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
  }
  GameState* state = nullptr;
  GameUIManager* manager = nullptr;
  UIRecorder recorder;
};

TEST_F(GameUIManagerTest, EveryLoadedLayerHearsOnePressAndAnInactiveOneOnlyThroughTheState) {
  manager->getLayer(KivWString("Third"))->setActive(false);
  UIInputDriver input(manager);
  recorder.lines.clear();
  input.press(50, 50);
  input.frame();
  // Map order of the layer ids.
  std::vector<std::string> downs = heard("E:stylusDown");
  ASSERT_EQ(downs.size(), 3u);
  std::sort(downs.begin(), downs.end());
  EXPECT_EQ(downs, (std::vector<std::string>{"E:stylusDown>GameLayer", "E:stylusDown>Second",
                                             "E:stylusDown>Third"}));
  EXPECT_EQ(manager->getLayer(KivWString("GameLayer"))->getCapturedActor(),
            manager->getLayer(KivWString("GameLayer"))->getActor(KivWString("box")));
  EXPECT_EQ(manager->getLayer(KivWString("Third"))->getCapturedActor(), nullptr);
}

TEST_F(GameUIManagerTest, InputCountsOnlyAfterTenUpdates) {
  UIInputDriver input(manager, false);
  recorder.lines.clear();
  for (int i = manager->getUpdateCount(); i < 9; ++i) manager->update(16);
  input.press(5, 5);
  input.frame();  // the 10th update: the press came before it
  EXPECT_TRUE(heard("E:stylusDown").empty());
  input.press(5, 5);
  input.frame();
  EXPECT_EQ(heard("E:stylusDown").size(), 3u);
}

TEST_F(GameUIManagerTest, ARightButtonReleaseGivesNoStylusUp) {
  UIInputDriver input(manager);
  PCInputEvent up;
  up.setType(PCInputEvent::TYPE_STYLUS_UP);
  up.setCode(BUTTON_RIGHT);
  manager->onInputEvent(up);
  up.setCode(BUTTON_LEFT);
  recorder.lines.clear();
  manager->update(16);
  EXPECT_TRUE(heard("E:stylusUp").empty());
  manager->onInputEvent(up);
  manager->update(16);
  EXPECT_EQ(heard("E:stylusUp").size(), 3u);
}

TEST_F(GameUIManagerTest, ObjectLookupFindsLayersThenActorsOfAnyLoadedLayer) {
  EXPECT_EQ(manager->getUIObject(KivWString("Second")), manager->getLayer(KivWString("Second")));
  EXPECT_EQ(manager->getUIObject(KivWString("inSecond")),
            manager->getLayer(KivWString("Second"))->getActor(KivWString("inSecond")));
  EXPECT_EQ(manager->getUIObject(KivWString("none")), nullptr);
}

// Without an active layer a "setLayer" word does nothing, unless a state
// that shows pages asked to hear it: then the listeners get it; either way
// every loaded layer stays as it was.
TEST_F(GameUIManagerTest, SetLayerDoesNothingUnlessPageWordsAreHeard) {
  manager->update(16);  // the recorder joins the listeners
  manager->setActiveLayer(KivWString("Second"));
  EXPECT_TRUE(heard("C:setLayer").empty());
  manager->setHearsPageWords(true);
  manager->setActiveLayer(KivWString("Second"));
  EXPECT_EQ(heard("C:setLayer"), (std::vector<std::string>{"C:setLayer>(Second)"}));
  EXPECT_EQ(manager->getActiveLayerPtr(), nullptr);
  for (const char* id : {"GameLayer", "Second", "Third"})
    EXPECT_NE(manager->getLayer(KivWString(id)), nullptr) << id;
  EXPECT_TRUE(manager->getLayer(KivWString("GameLayer"))->isActive());
  EXPECT_FALSE(manager->getLayer(KivWString("Second"))->isActive());
}

class EndsAfter : public BufferedEffect {
 public:
  explicit EndsAfter(int frames) : BufferedEffect(1024, 768, nullptr, nullptr), m_frames(frames) {}
  bool update(float) override { return --m_frames > 0; }

 private:
  int m_frames;
};

// The counter is shared: a transition or a running effect sets it to 3 and
// the three flushes after handle nothing; then the queue goes out in order.
TEST_F(GameUIManagerTest, FlushesWaitForTransitionsAndEffectsAndThreeMoreFrames) {
  KivUIEvent::UIEvent e;
  e.event = KivWString("queued");
  manager->queueUIEvent(e);
  state->addBufferedEffect(new EndsAfter(2));
  recorder.lines.clear();
  state->update(0.016f);  // the effect runs: held back
  EXPECT_EQ(GameUIManager::getHoldBack(), 3);
  state->update(0.016f);  // the effect ends in step 4, before the flush: 3 -> 2
  EXPECT_FALSE(state->hasRunningEffects());
  state->update(0.016f);
  state->update(0.016f);
  EXPECT_TRUE(recorder.lines.empty());
  EXPECT_EQ(GameUIManager::getHoldBack(), 0);
  state->update(0.016f);
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"E:queued>"}));
  EXPECT_EQ(GameUIManager::getHoldBack(), -1);
  state->update(0.016f);
  EXPECT_EQ(GameUIManager::getHoldBack(), -1);  // stops at -1
  // A push pending in the stack holds every game UI manager back.
  addState("Credits", "");
  manager->queueUIEvent(e);
  games().pushState(KivWString("Credits").hash(), KivWString("belowstate"), KivWString());
  frame();
  manager->update(16);
  EXPECT_EQ(GameUIManager::getHoldBack(), 3);
}

class Echo : public UIListener {
 public:
  explicit Echo(UIManager* m) : manager(m) {}
  void onUIEvent(KivUIEvent::UIEvent& event) override {
    ++heard;
    if (event.event == KivWString("once")) {
      KivUIEvent::UIEvent next;
      next.event = KivWString("afterOnce");
      manager->queueUIEvent(next);
    } else if (event.event == KivWString("again")) {
      manager->queueUIEvent(event);
    }
  }
  UIManager* manager;
  int heard = 0;
};

TEST_F(GameUIManagerTest, EntriesQueuedDuringAFlushRunInItAndASelfSenderStopsAtTheCap) {
  Echo echo(manager);
  echo.addToUIManager(manager);
  manager->update(16);
  KivUIEvent::UIEvent e;
  e.event = KivWString("once");
  manager->queueUIEvent(e);
  recorder.lines.clear();
  manager->update(16);
  EXPECT_EQ(recorder.lines, (std::vector<std::string>{"E:once>", "E:afterOnce>"}));
  EXPECT_TRUE(manager->getQueue().count() == 0);
  e.event = KivWString("again");
  manager->queueUIEvent(e);
  echo.heard = 0;
  manager->update(16);
  EXPECT_EQ(echo.heard, static_cast<int>(UIManager::kFlushGrowthLimit) + 1);
  EXPECT_EQ(manager->getQueue().count(), 1u);
  echo.removeFromUIManager(manager);
  recorder.removeFromUIManager(manager);
  manager->update(16);
}

}  // namespace
