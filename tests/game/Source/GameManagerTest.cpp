// The game manager on the real state stack: the order of pushes and pops
// frame by frame, push modes, pop counts, parameters, the packages named in
// XML and the classes it refuses.
#include "GameManager.h"

#include <gtest/gtest.h>

#include "GameState.h"
#include "GameTestFixture.h"
#include "PlaceholderStates.h"
#include "StateManager.h"
#include "UILayer.h"
#include "UIManager.h"
#include "GameUIManager.h"

namespace {

class GameManagerTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    for (const char* name : {"MainMenu", "Credits", "Journal", "SceneMenu"})
      addState(name, R"(<UILayer id="GameLayer"><UIActor id="a" border="0,0,10,10"/></UILayer>)");
  }
  State* queue(const char* name, const char* mode = "belowstate") {
    return games().pushState(KivWString(name).hash(), KivWString(mode), KivWString());
  }
  UILayer* gameLayer(GameState* state) { return state->getUIManager()->getLayer(KivWString("GameLayer")); }
};

TEST_F(GameManagerTest, TwoPushesInOneFrameLandInTwoFramesOldestFirst) {
  State* menu = queue("MainMenu");
  State* credits = queue("Credits");
  EXPECT_EQ(stack().getStateCount(), 0u);
  frame();  // the menu is handed to the stack and loads (ready at its first poll)
  EXPECT_EQ(stack().getStateCount(), 1u);
  EXPECT_EQ(stack().getStack()[0], menu);
  frame();  // the menu is current; the credits are handed over
  ASSERT_EQ(stack().getStateCount(), 2u);
  EXPECT_EQ(stack().getStack()[1], credits);
  EXPECT_EQ(stack().getCurrentState(), menu);
  frame();
  EXPECT_EQ(stack().getCurrentState(), credits);
  EXPECT_EQ(games().getQueuedPushCount(), 0u);
}

TEST_F(GameManagerTest, APopAndAPushOfOneFrame_PopFirstThenAFrameOfWaitingThenThePush) {
  push("MainMenu");
  push("Credits");
  ASSERT_EQ(stack().getStateCount(), 2u);
  games().popStates(1);
  State* journal = queue("Journal");
  frame();  // the pop goes to the stack; waiting
  EXPECT_TRUE(games().isWaiting());
  EXPECT_EQ(games().getQueuedPushCount(), 1u);
  frame();  // the stack applied the pop; this frame only clears waiting
  EXPECT_FALSE(games().isWaiting());
  EXPECT_EQ(stack().getStateCount(), 1u);
  EXPECT_EQ(games().getQueuedPushCount(), 1u);
  frame();  // handed over
  EXPECT_EQ(stack().getStateCount(), 2u);
  frame();
  EXPECT_EQ(stack().getCurrentState(), journal);
}

TEST_F(GameManagerTest, ANextStateNameDuringAPopIsQueuedWhenIdleAndPushedAFrameLaterWithNoStateBeneath) {
  GameState* menu = push("MainMenu");
  push("Credits");
  games().popStates(1);
  games().nextStateName = KivWString("Journal");
  frame();  // the pop
  EXPECT_TRUE(games().isWaiting());
  frame();  // idle: waiting cleared, Journal queued with the mode U+FFFF
  EXPECT_FALSE(games().isWaiting());
  ASSERT_EQ(games().getQueuedPushCount(), 1u);
  EXPECT_EQ(games().nextStateName.length(), 0u);
  frame();  // handed to the stack
  ASSERT_EQ(stack().getStateCount(), 2u);
  State* journal = stack().getStack()[1];
  EXPECT_EQ(games().getPushMode(journal), KivWString(u'\uFFFF'));
  EXPECT_FALSE(menu->isCoveredButShown());
  EXPECT_FALSE(gameLayer(menu)->isVisible());
}

// Which covered state stays drawn: the current one for "belowstate", the
// named one for a state's name, none otherwise.
TEST_F(GameManagerTest, PushModesKeepTheRightStateDrawnBeneath) {
  struct Case {
    const char* mode;
    bool menuShown, creditsShown;
  } cases[] = {{"belowstate", false, true}, {"MainMenu", true, false}, {"other", false, false}};
  push("SceneMenu", "other");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    GameState* menu = push("MainMenu");
    GameState* credits = push("Credits");
    push("Journal", c.mode);
    EXPECT_EQ(menu->isCoveredButShown(), c.menuShown);
    EXPECT_EQ(credits->isCoveredButShown(), c.creditsShown);
    EXPECT_EQ(gameLayer(menu)->isVisible(), c.menuShown);
    EXPECT_EQ(gameLayer(credits)->isVisible(), c.creditsShown);
    EXPECT_FALSE(gameLayer(menu)->isActive());
    // Back to the bottom state: the stack never empties through the game
    // manager.
    games().popStates(3);
    frame(3);
    ASSERT_EQ(stack().getStateCount(), 1u);
  }
}

TEST_F(GameManagerTest, PopCountsOfThreeStates) {
  push("MainMenu");
  push("Credits");
  push("Journal");
  m_log.clear();
  EXPECT_EQ(games().popStates(3), 3u);  // would empty the stack: dropped
  EXPECT_EQ(games().getPendingPops(), 0u);
  EXPECT_EQ(games().popStates(4), 0u);
  EXPECT_TRUE(m_log.contains("number of pops is too large"));
  EXPECT_EQ(games().getPendingPops(), 0u);
  frame(2);
  EXPECT_EQ(stack().getStateCount(), 3u);
}

TEST_F(GameManagerTest, PopCommandsOfNothingOrTooMany) {
  GameState* menu = push("MainMenu");
  push("Credits");
  struct Case {
    const char* param;
    bool logged;
  } cases[] = {{"-1", false}, {"0", false}, {"4294967295", true}, {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.param);
    m_log.clear();
    UICommand pop;
    pop.setCommand(KivWString("pop"));
    pop.setParam(c.param);
    menu->onCommand(pop);
    EXPECT_EQ(m_log.contains("number of pops is too large"), c.logged);
    EXPECT_EQ(games().getPendingPops(), 0u);
  }
  frame(2);
  EXPECT_EQ(stack().getStateCount(), 2u);
}

TEST_F(GameManagerTest, SetParameterTexts) {
  struct Case {
    const char* text;
    const char* key;
    const char* value;
  } cases[] = {{"a=b=c", "a", "b=c"}, {"k=v", "k", "v"}, {"k=", "k", ""}, {"a", "a", ""}};
  games().setParameterValue(KivWString("a"), KivWString("old"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    games().setParameter(KivWString(c.text));
    EXPECT_EQ(games().getParameter(KivWString(c.key)), KivWString(c.value));
  }
  games().setParameter(KivWString("k=v"));
  games().setParameter(KivWString("k"));
  EXPECT_EQ(games().getParameter(KivWString("k")).length(), 0u);
}

TEST_F(GameManagerTest, PackagesNamedByAttributeValues) {
  using Ref = GameManager::PackageRef;
  struct Case {
    const char* value;
    Ref ref;
    const char* package;
  } cases[] = {{"a/b.png", Ref::Package, "a"}, {"a/b", Ref::Package, "a/b"},
               {"b.png", Ref::None, ""},       {"../x/y.png", Ref::Refused, ""},
               {"/z", Ref::Refused, ""},       {"a/../b/c.png", Ref::Refused, ""},
               {"a/..", Ref::Refused, ""},     {"Sound/x.y/z", Ref::Package, "Sound/x.y/z"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    KivWString package;
    EXPECT_EQ(GameManager::packageOfValue(KivWString(c.value), package), c.ref);
    if (c.ref == Ref::Package) {
      EXPECT_EQ(package, KivWString(c.package));
    }
  }
}

TEST_F(GameManagerTest, PreloadWalksTheElementItsChildrenAndItsFollowingSiblings) {
  addXml("States/Refs.xml",
         R"(<KIV><A x="Pk1/a.png"><B y="Pk2"/><C z="../up/c.png"/></A><D w="/abs"/><E v="Pk3/sub"/></KIV>)");
  m_log.clear();
  games().loadXmlPackages(KivWString("States/Refs.xml"));
  EXPECT_TRUE(m_log.contains("loadPackage(Pk1)"));
  EXPECT_FALSE(m_log.contains("loadPackage(Pk2)"));  // no '/'
  EXPECT_TRUE(m_log.contains("loadPackage(Pk3/sub)"));
  EXPECT_TRUE(m_log.contains(
      "The package path \"../up/c.png\" is refused: it has a \"..\" segment or a leading \"/\""));
  EXPECT_TRUE(
      m_log.contains("The package path \"/abs\" is refused: it has a \"..\" segment or a leading \"/\""));
  EXPECT_FALSE(m_log.contains("loadPackage(.."));
}

TEST_F(GameManagerTest, OnlyTheSixteenGameStatesCanBePushed) {
  for (const char* name : {"UILayer", "KivWString", "UIActor", "NoSuchState"}) {
    SCOPED_TRACE(name);
    m_log.clear();
    EXPECT_EQ(games().pushState(KivWString(name).hash(), KivWString("belowstate"), KivWString()), nullptr);
    EXPECT_TRUE(m_log.contains("State not available to push"));
  }
  EXPECT_EQ(games().pushState(0, KivWString(), KivWString()), nullptr);
  EXPECT_EQ(games().getQueuedPushCount(), 0u);
  for (const char* name : GameManager::kStateClasses) {
    SCOPED_TRACE(name);
    State* state = games().pushState(KivWString(name).hash(), KivWString(), KivWString("p"));
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(state->getClassID(), KivWString(name).hash());
    EXPECT_EQ(dynamic_cast<GameState*>(state)->getPushParameter(), KivWString("p"));
  }
}

// Every one of the sixteen is ready at its first poll: the frame after the
// hand-over makes it the current state.
TEST_F(GameManagerTest, EverySixteenthStateIsReadyAtItsFirstPoll) {
  for (const char* name : GameManager::kStateClasses) {
    SCOPED_TRACE(name);
    State* state = games().pushState(KivWString(name).hash(), KivWString(), KivWString());
    if (auto* show = dynamic_cast<ShowScreen*>(state)) show->setShowFile(KivWString("States/Credits.xml"));
    frame(2);
    EXPECT_EQ(stack().getCurrentState(), state);
    EXPECT_FALSE(stack().isTransitionPending());
  }
}

TEST_F(GameManagerTest, RegistrationKeepsOwnEntriesAndRefusesTheRoot) {
  GameState* menu = push("MainMenu");
  EXPECT_EQ(games().findNamedState(KivWString("MainMenu")), menu);
  EXPECT_FALSE(games().registerState(KivWString("rootstate"), menu));
  // Another state's unregistering under the menu's name leaves the menu.
  EXPECT_FALSE(games().unregisterState(KivWString("MainMenu"), nullptr));
  EXPECT_EQ(games().findNamedState(KivWString("MainMenu")), menu);
  EXPECT_FALSE(games().registerState(KivWString(), menu));  // unnamed
  EXPECT_TRUE(games().unregisterState(KivWString(), menu));
  EXPECT_FALSE(games().unregisterState(KivWString(), menu));
  // findStateByClassID takes game states only, top down.
  EXPECT_EQ(games().findStateByName(KivWString("MainMenu")), menu);
  EXPECT_EQ(games().findStateByName(KivWString("Credits")), nullptr);
}

// A state whose file is missing registers among the unnamed states; a
// reload loads it again and must not list it twice, or the game manager's
// destruction would mark a deleted state (ASan).
TEST_F(GameManagerTest, AReloadedUnnamedStateIsListedOnce) {
  push("MainMenu");
  GameState* story = push("StoryBook");  // no States/StoryBook.xml
  ASSERT_NE(story, nullptr);
  EXPECT_EQ(story->getName().length(), 0u);
  games().reload = 1;
  frame();
  games().popStates(1);
  frame(2);
  EXPECT_EQ(stack().getStateCount(), 1u);
  EXPECT_FALSE(games().unregisterState(KivWString(), story));
  GameManager::deleteInstance();
}

}  // namespace
