// The minigame base on the real stack with UI files given as text: the
// common and HUD layers, the skip button's delays, the skip and menu
// commands, the points, the timer settings and the variables; then the demo
// memory game end to end.
#include "MiniGame.h"

#include <gtest/gtest.h>

#include "GameFlowHost.h"
#include "GameManager.h"
#include "GameManagerFlowHost.h"
#include "GameTestFixture.h"
#include "GameUIManager.h"
#include "GraphicsManager.h"
#include "MainMenu.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "StateManager.h"
#include "TooltipState.h"
#include "UIActor.h"
#include "UIActorText.h"
#include "UICommand.h"
#include "UILayer.h"
#include "UITestSupport.h"

namespace {

// The skip button and its text: "disableEvent" and "enableEvent" switch
// them through styles and tell the state (a command per event).
const char* kSkipButtons = R"(
  <UIStyle id="off"><UIAttribute name="enabled" value="false"/></UIStyle>
  <UIStyle id="on"><UIAttribute name="enabled" value="true"/></UIStyle>
  <UILayer id="MinigameHudLayer">
    <UIActor id="SKIP_BTN" border="0,0,100,40" position="900,700">
      <UIEventHandler event="disableEvent"><UICommand command="setStyle" param="off"/>
        <UICommand command="heard" param="disable"/></UIEventHandler>
      <UIEventHandler event="enableEvent"><UICommand command="setStyle" param="on"/>
        <UICommand command="heard" param="enable"/></UIEventHandler>
    </UIActor>
    <UIActor id="SKIP_BTN_text" border="0,0,100,40" position="900,700">
      <UIEventHandler event="enableEvent"><UICommand command="heard" param="enable text"/></UIEventHandler>
    </UIActor>
  </UILayer>)";

// The order here differs on purpose from the one to be drawn: the common layer stands third but
// belongs at the back, and the skip button's layer, appended after this text, follows the
// cursor's, which belongs in front. Set-up has to move them for the order test to pass.
const char* kLayers = R"(
  <UILayer id="GameLayer"><UIActor id="board" border="0,0,100,100"/></UILayer>
  <UILayer id="HudLayer"><UIActor id="score" border="0,0,10,10"/><UIActor id="lantern" border="0,0,10,10"/>
    <UIActor id="helpicon" border="0,0,10,10"/></UILayer>
  <UILayer id="MinigameCommonLayer"><UIActor id="frame" border="0,0,1024,768"/></UILayer>
  <UILayer id="CursorLayer"><UIActor id="Cursor" border="0,0,8,8"/></UILayer>)";

// Keeps the names and parameters of the commands it hears.
class RecordingGame : public MiniGame {
 public:
  // The test builds this game itself instead of pushing it by name, so the layer names are set
  // here.
  RecordingGame() {
    setGameLayerName(KivWString("GameLayer"));
    setCursorLayerName(KivWString("CursorLayer"));
  }
  // Records first and then passes the command on, so the base still handles it as usual. Commands
  // other than "heard" leave no entry.
  void onCommand(UICommand& command) override {
    if (command.getCommand() == KivWString("heard")) heard.push_back(narrow(command.getParam()));
    MiniGame::onCommand(command);
  }
  std::vector<std::string> heard;
};

class MiniGameTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    GameUIManager::setHoldBack(-1);
    // A plain state for the tests to put under the game, so that a pop has somewhere to return to.
    addState("Credits", R"(<UILayer id="GameLayer"/>)");
  }
  void TearDown() override {
    // A test may have installed a flow host, which is global. It is taken out before the base
    // tears down, so that it does not carry over into the next test.
    GameFlowHost::install(nullptr);
    GameTest::TearDown();
  }
  // The command carries a name and no parameter.
  static UICommand command(const char* name) {
    UICommand c;
    c.setCommand(KivWString(name));
    return c;
  }
  // The memory game with the layers above.
  MiniGame* pushGame() {
    addState("MemoryGame", std::string(kLayers) + kSkipButtons);
    return dynamic_cast<MiniGame*>(push("MemoryGame"));
  }
  UILayer* layer(GameState* s, const char* id) { return s->getUIManager()->getLayer(KivWString(id)); }
  // A copy of the render list from back to front, so the first entry is drawn first and the last
  // one lies on top.
  std::vector<GxLayer*> drawn() {
    std::vector<GxLayer*> order;
    for (GxLayer* l : GraphicsManager::getInstance()->getRenderList()) order.push_back(l);
    return order;
  }
  ProfileStore& store() { return *ProfileStore::getInstance(); }
};

TEST_F(MiniGameTest, SetUpPutsTheCommonLayerAtTheBackAndTheHudsAndCursorInFront) {
  MiniGame* game = pushGame();
  ASSERT_NE(game, nullptr);
  UILayer* common = layer(game, "MinigameCommonLayer");
  UILayer* minigameHud = layer(game, "MinigameHudLayer");
  ASSERT_NE(game->getCommonLayer(), nullptr);
  EXPECT_EQ(game->getCommonLayer()->layer, common);
  EXPECT_EQ(game->getMinigameHudLayer()->layer, minigameHud);
  EXPECT_TRUE(common->isActive());
  EXPECT_TRUE(minigameHud->isActive());
  const std::vector<GxLayer*> order = drawn();
  ASSERT_GE(order.size(), 4u);
  EXPECT_EQ(order.front(), common);
  EXPECT_EQ(order.back(), layer(game, "CursorLayer"));
  // The HUD layer comes right under the cursor. For the minigame's own HUD layer the test asks
  // just that it is in the list, not where.
  EXPECT_EQ(order[order.size() - 2], layer(game, "HudLayer"));
  EXPECT_NE(std::find(order.begin(), order.end(), minigameHud), order.end());
  // The hidden-object scene's controls go; the others stay.
  UILayer* hud = layer(game, "HudLayer");
  EXPECT_FALSE(hud->getActor(KivWString("score"))->isVisible());
  EXPECT_FALSE(hud->getActor(KivWString("lantern"))->isVisible());
  EXPECT_TRUE(hud->getActor(KivWString("helpicon"))->isVisible());
  EXPECT_FALSE(minigameHud->getActor(KivWString("SKIP_BTN"))->isEnabled());
}

// Frames of 100 s are not counted while the frame delay runs; then ten
// seconds of 0.5 s steps: "enableEvent" at the twentieth, once.
TEST_F(MiniGameTest, TheSkipDelayRunsFromTheEleventhCallAndEnablesTheButtonOnceAfterTenSeconds) {
  // A whole file with its root element, as this game loads it by path and is never put on the
  // stack. The test therefore calls set-up, the manager's update and the skip delay itself, in
  // that order.
  addXml("States/Recording.xml",
         "<KIV><UIManager id=\"Recording\">" + std::string(kLayers) + kSkipButtons + "</UIManager></KIV>");
  RecordingGame game;
  game.loadStateXml(KivWString("States/Recording.xml"));
  game.setupUI();
  // The recorded commands are checked after an update of the manager, here and in the loop below.
  game.getUIManager()->update(16);
  EXPECT_EQ(game.heard, std::vector<std::string>{"disable"});
  UIActor* skip = layer(&game, "MinigameHudLayer")->getActor(KivWString("SKIP_BTN"));
  EXPECT_FALSE(skip->isEnabled());
  for (int call = 1; call <= 10; ++call) {
    // One counted step of 100 s would use up the ten-second delay at once, so an unchanged delay
    // proves that the length of these calls is dropped and just their number matters.
    EXPECT_FALSE(game.updateSkipButton(100.0f)) << call;
    EXPECT_EQ(game.getSkipDelay(), MiniGame::kSkipDelay);
  }
  for (int counted = 1; counted <= 25; ++counted) {
    EXPECT_TRUE(game.updateSkipButton(0.5f)) << counted;
    game.getUIManager()->update(16);
    // After 19 counted steps 9.5 s have passed and the button is still off; the twentieth makes 10
    // s. The last five steps check that the button stays on.
    EXPECT_EQ(skip->isEnabled(), counted >= 20) << counted;
  }
  // The button and its text each hear "enableEvent" once. A repeat in the five steps after the
  // twentieth would add entries here.
  EXPECT_EQ(game.heard, (std::vector<std::string>{"disable", "enable", "enable text"}));
}

TEST_F(MiniGameTest, ASkipAwardsNothingMarksTheFlowRefreshesAndPopsOnce) {
  GameState* credits = push("Credits");
  MiniGame* game = pushGame();
  ASSERT_NE(game, nullptr);
  store().setInt(KivWString("currentPoints"), 120);
  store().setBool(KivWString("incrementNextAutoPlay"), false);
  game->setPoints(50);
  // Zeroed after the push, so that the count below covers the skip alone.
  games().refresh = 0;
  // Two taps handled in one flush.
  game->onCommand(*std::make_unique<UICommand>(command("MinigameSkip")));
  game->onCommand(*std::make_unique<UICommand>(command("MinigameSkip")));
  // The profile keeps its 120 although the game held 50 points, and those are cleared. The flow's
  // flag is still set, as it is for a won game.
  EXPECT_EQ(store().getInt(KivWString("currentPoints")), 120);
  EXPECT_TRUE(store().getBool(KivWString("incrementNextAutoPlay")));
  EXPECT_EQ(game->getPoints(), 0);
  EXPECT_EQ(games().refresh, 1);
  // The pop is only pending here, and the second command must not add another, or the state below
  // would go as well.
  EXPECT_EQ(games().getPendingPops(), 1u);
  UILayer* minigameHud = layer(game, "MinigameHudLayer");
  // The layer stops taking part but stays visible, so the buttons do not vanish before the game
  // itself is popped.
  EXPECT_FALSE(minigameHud->isActive());
  EXPECT_TRUE(minigameHud->isVisible());
  // Read while the pop is still pending; the frames that follow carry it out.
  const uint32_t depth = stack().getStateCount();
  frame(3);
  EXPECT_EQ(top(), credits);
  EXPECT_EQ(stack().getStateCount(), depth - 1);
}

TEST_F(MiniGameTest, WonPointsAreAddedToTheProfile) {
  MiniGame* game = pushGame();
  store().setInt(KivWString("currentPoints"), 100);
  game->setPoints(40);
  // Called directly, without a command, to test the sum alone: 100 in the profile plus 40 won
  // gives 140.
  game->awardPoints();
  EXPECT_EQ(store().getInt(KivWString("currentPoints")), 140);
  EXPECT_TRUE(store().getBool(KivWString("incrementNextAutoPlay")));
}

// Set-up shows the tooltip of what lies under the last pointer position and
// follows the pointer; awarding the points hides it.
TEST_F(MiniGameTest, SetUpShowsTheTooltipAtThePointerAndAwardingHidesIt) {
  // The tooltip's state is shared by the whole program, so it is reset to keep an earlier test's
  // values out.
  TooltipState::get() = TooltipState();
  // The point (50, 50) lies inside the board's 100 by 100 border. It must be set before the push,
  // since set-up looks up the tooltip from it.
  games().lastPointer = StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 50, 50);
  addState("MemoryGame", R"(
    <UILayer id="GameLayer"><UIActor id="board" border="0,0,100,100" tooltip="$Board"/></UILayer>
    <UILayer id="CursorLayer"><UIActor id="tooltip" class="UIActorText" border="0,0,200,30"/></UILayer>)");
  auto* game = dynamic_cast<MiniGame*>(push("MemoryGame"));
  ASSERT_NE(game, nullptr);
  auto* tooltip = dynamic_cast<UIActorText*>(layer(game, "CursorLayer")->getActor(KivWString("tooltip")));
  ASSERT_NE(tooltip, nullptr);
  EXPECT_TRUE(tooltip->isVisible());
  EXPECT_EQ(narrow(tooltip->getTextValue()), "$Board");
  EXPECT_EQ(TooltipState::get().follow, 1);
  game->awardPoints();
  EXPECT_FALSE(tooltip->isVisible());
  EXPECT_EQ(TooltipState::get().follow, 0);
}

TEST_F(MiniGameTest, MenuWithoutAMainMenuIsLoggedAndKeepsTheGame) {
  MiniGame* game = pushGame();
  // Cleared after the push, so the message found must come from the command.
  m_log.clear();
  game->onCommand(*std::make_unique<UICommand>(command("MinigameMenu")));
  EXPECT_TRUE(m_log.contains("MinigameMenu: there is no main menu to go back to"));
  // The HUD layer stays active, unlike after a skip, so the player can go on with the game. The
  // frames below make sure that no pop follows late.
  EXPECT_TRUE(layer(game, "MinigameHudLayer")->isActive());
  EXPECT_EQ(games().getPendingPops(), 0u);
  frame(2);
  EXPECT_EQ(top(), game);
}

TEST_F(MiniGameTest, MenuPopsBackToTheMainMenu) {
  GameFlowHost::install(GameManagerFlowHost::get());
  addState("MainMenu", R"(<UILayer id="GameLayer"/>)");
  GameState* menu = push("MainMenu");
  ASSERT_EQ(MainMenu::getInstance(), menu);
  push("Credits");
  MiniGame* game = pushGame();
  game->onCommand(*std::make_unique<UICommand>(command("MinigameMenu")));
  EXPECT_FALSE(layer(game, "MinigameHudLayer")->isActive());
  game->onCommand(*std::make_unique<UICommand>(command("MinigameSkip")));  // too late: ignored
  // The stack is the menu, the credits and the game, so two pops lead back to the menu. A third,
  // from the late skip, would take the menu off too.
  EXPECT_EQ(games().getPendingPops(), 2u);
  frame(4);
  EXPECT_EQ(top(), menu);
}

TEST_F(MiniGameTest, TimerSettingsComeFromTheGlobalPropertiesWhenPresent) {
  struct Row {
    const char* properties;
    int showInterval, redStart, redInterval;
    float timeDelay;
  };
  // The values follow the order of the fields, not that of the attributes. A missing whole number
  // reads as -1 and a missing delay as 0: the second row sets just "red_start", so the other two
  // numbers are -1.
  const Row rows[] = {
      {R"(<UIStyle id="global_properties"><UIAttribute name="show_interval" value="10"/>
          <UIAttribute name="red_interval" value="5"/><UIAttribute name="time_delay" value="2.5"/></UIStyle>)",
       10, -1, 5, 2.5f},
      {R"(<UIStyle id="global_properties"><UIAttribute name="red_start" value="30"/></UIStyle>)", -1, 30, -1,
       0.0f},
      {"", -1, -1, -1, 0.0f},
  };
  int n = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.properties);
    // Each row gets a path of its own, so that no row can be served a file loaded for an earlier
    // one.
    const std::string file = "States/Timer" + std::to_string(n++) + ".xml";
    addXml(file, std::string("<KIV><UIManager id=\"Timer\">") + row.properties +
                     "<UILayer id=\"GameLayer\"/></UIManager></KIV>");
    // Neither set-up nor the stack is involved: loading the file must be enough to fill the
    // settings.
    MiniGame game;
    game.loadStateXml(KivWString(file));
    const GameState::HudTextSettings& text = game.getHudTextSettings();
    EXPECT_EQ(text.showInterval, row.showInterval);
    EXPECT_EQ(text.redStart, row.redStart);
    EXPECT_EQ(text.redInterval, row.redInterval);
    // No property sets this one, so it is -1 in each row.
    EXPECT_EQ(text.lastFlownSecond, -1);
    EXPECT_EQ(game.getTimeDelay(), row.timeDelay);
  }
}

TEST_F(MiniGameTest, TheFirstVariableOfANameWinsAMissingValueIsEmptyAnUnknownNameIsZero) {
  addXml("States/DifferenceGame.xml",
         R"(<KIV><UIManager id="DifferenceGame"><UILayer id="GameLayer"/></UIManager>
    <DifferenceGame timelimit="90">
      <Variable name="CardMatchPairAmount" value="150.5"/>
      <Variable name="CardMatchPairAmount" value="999"/>
      <Variable name="NoValue"/>
      <Other><Variable name="Nested" value="7"/></Other>
    </DifferenceGame></KIV>)");
  auto* game = dynamic_cast<MiniGame*>(push("DifferenceGame"));
  ASSERT_NE(game, nullptr);
  // The first entry's 150.5 stands against the later 999.
  EXPECT_EQ(game->getVariableFloat(KivWString("CardMatchPairAmount")), 150.5f);
  const auto* empty = game->getVariables().find(KivWString("NoValue"));
  // An empty value and an unknown name both read as 0, so only this lookup shows that "NoValue"
  // was stored.
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(narrow(empty->value), "");
  EXPECT_EQ(game->getVariableFloat(KivWString("NoValue")), 0.0f);
  // "Nested" sits one element deeper, and variables are taken from the section's direct children.
  EXPECT_EQ(game->getVariableFloat(KivWString("Nested")), 0.0f);
  EXPECT_EQ(game->getVariableFloat(KivWString("Unknown")), 0.0f);
  // A null section leaves the table as it was, with its two entries: the pair amount, stored once,
  // and "NoValue".
  game->parseVariables(nullptr);
  EXPECT_EQ(game->getVariables().count(), 2u);
}

// The package "MinigameCommon" is loaded before the game's file, which takes
// its layers from it.
TEST_F(MiniGameTest, TheCommonPackageIsLoadedFirstAndItsLayersReachTheGame) {
  // The common file is written to disk under the test's own folder, in a directory named like the
  // package, because loading the package has to find it there. Both steps must come before the
  // push.
  ResourceManager::getInstance()->setDataPath(KivWString(m_folder.path() + "/Data/"));
  m_folder.write("Data/MinigameCommon/Common.xml",
                 "<KIV><UIManager id=\"MinigameCommon\">" + std::string(kSkipButtons) + "</UIManager></KIV>");
  // The file's first manager includes the common one (found through the
  // file's "Include"), then the game's own, which names the state.
  addXml("States/PuzzleGame.xml", R"(<KIV><Include file="MinigameCommon/Common.xml"/>
    <UIManager id="PuzzleGameWithCommon"><UIInclude id="MinigameCommon"/><UIInclude id="PuzzleGame"/></UIManager>
    <UIManager id="PuzzleGame"><UILayer id="GameLayer"/></UIManager></KIV>)");
  auto* game = dynamic_cast<MiniGame*>(push("PuzzleGame"));
  ASSERT_NE(game, nullptr);
  // The file's first manager has another id, but the state must carry the name of the game's own.
  EXPECT_EQ(narrow(game->getName()), "PuzzleGame");
  ASSERT_NE(game->getMinigameHudLayer(), nullptr);
  ASSERT_NE(game->getMinigameHudLayer()->layer, nullptr);
  // The button is disabled through its "disableEvent" handler, so this shows that the included
  // layer is not just present but also set up.
  EXPECT_FALSE(game->getMinigameHudLayer()->layer->getActor(KivWString("SKIP_BTN"))->isEnabled());
}

// The demo's memory game: its timer settings and variable, the skip button
// usable after ten seconds of frames, a tap on it back to the state below.
class DemoMiniGameTest : public MiniGameTest {
 protected:
  void SetUp() override {
    MiniGameTest::SetUp();
    // Done after the base's set-up, so that the data path of the demo is the one in force when its
    // states are loaded.
    ResourceManager::getInstance()->setDataPath(KivWString(std::string(KIV_SOURCE_ROOT) + "/demo/"));
    ResourceManager::getInstance()->loadPackage(KivWString("States"));
  }
};

TEST_F(DemoMiniGameTest, TheMemoryGameSkipsAfterTenSeconds) {
  GameState* credits = push("Credits");
  // Leaves just the messages of the game's own push for the "loaded nothing" check.
  m_log.clear();
  auto* game = dynamic_cast<MiniGame*>(push("MemoryGame"));
  ASSERT_NE(game, nullptr);
  for (const std::string& line : m_log.messages()) EXPECT_EQ(line.find("loaded nothing"), std::string::npos);
  const GameState::HudTextSettings& text = game->getHudTextSettings();
  EXPECT_EQ(text.showInterval, 10);
  EXPECT_EQ(text.redStart, 30);
  EXPECT_EQ(text.redInterval, 5);
  EXPECT_EQ(game->getTimeDelay(), 2.0f);
  EXPECT_EQ(game->getVariableFloat(KivWString("CardMatchPairAmount")), 250.0f);
  UIActor* skip = game->getMinigameHudLayer()->layer->getActor(KivWString("SKIP_BTN"));
  ASSERT_NE(skip, nullptr);
  EXPECT_FALSE(skip->isEnabled());
  UIInputDriver input(game->getUIManager(), false);
  const Vector2 at = skip->getPosition();
  // Presses and releases 20 units in from the button's position, then runs four frames so that a
  // pop it causes is carried out before the next check.
  auto tap = [&] {
    input.press(static_cast<uint16_t>(at.x + 20), static_cast<uint16_t>(at.y + 20));
    input.release(static_cast<uint16_t>(at.x + 20), static_cast<uint16_t>(at.y + 20));
    input.deliver();
    frame(4);
  };
  frame(500);  // 8 s
  EXPECT_FALSE(skip->isEnabled());
  // The button is still disabled at this point, so the tap must reach nothing and the game stays
  // on top.
  tap();
  EXPECT_EQ(top(), game);
  // With the four frames of the first tap this makes 654 frames of 16 ms, about 10.5 s. That is
  // past the ten-second delay even without the first ten calls, which are not counted.
  frame(150);
  EXPECT_TRUE(skip->isEnabled());
  tap();
  EXPECT_EQ(top(), credits);
  EXPECT_TRUE(store().getBool(KivWString("incrementNextAutoPlay")));
}

}  // namespace
