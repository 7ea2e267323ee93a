// Game states on the real stack with UI files given as text: layers on
// cover and uncover, input during buffered effects, saves, reloads, the
// shared effect layers, commands and texts.
#include "GameState.h"

#include <gtest/gtest.h>

#include "BufferedEffect.h"
#include "EffectLayers.h"
#include "GameManager.h"
#include "GameTestFixture.h"
#include "GameUIManager.h"
#include "GraphicsManager.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "StateManager.h"
#include "UIActor.h"
#include "UICommand.h"
#include "UILayer.h"
#include "UITestSupport.h"

namespace {

// Runs game states on the real stack and checks what each step leaves behind: layers active or
// listed, values in the game manager and the profile, calls to the shell, and texts. Most tests
// push "MainMenu", built from this XML, and several cover it with "Credits", which has no string
// table. Pops, reloads and pushes made by command wait for a later frame, so frame() stands
// between such a request and its check, while the push() helper's result is read at once. The demo
// tests set the data path to the demo folder and also render each frame, since the layers advance
// with the drawing.
const char* kMenu = R"(
  <UIStyle id="string_table">
    <UIAttribute name="clock" value="%d:%02d"/>
    <UIAttribute name="name" value="%s"/>
    <UIAttribute name="count" value="%n"/>
    <UIAttribute name="padded" value="%5.3d"/>
  </UIStyle>
  <UILayer id="GameLayer"><UIActor id="box" border="0,0,100,100"/></UILayer>
  <UILayer id="CursorLayer"><UIActor id="Cursor" border="0,0,8,8"/></UILayer>
  <UILayer id="Glow"/><UILayer id="Dust"/>)";

class GameStateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    addState("MainMenu", kMenu);
    addState("Credits", R"(<UILayer id="GameLayer"/><UILayer id="CursorLayer"/>)");
    GameUIManager::setHoldBack(-1);
  }
  UILayer* layer(GameState* s, const char* id) { return s->getUIManager()->getLayer(KivWString(id)); }
  static UICommand command(const char* name, const char* param = nullptr) {
    UICommand c;
    c.setCommand(KivWString(name));
    c.setParam(param);
    return c;
  }
  // Counts the entries instead of asking isListed, which could not tell a layer listed twice from
  // one listed once. Each match adds 1, as the comparison converts to 0 or 1.
  unsigned listed(UILayer* l) {
    unsigned n = 0;
    for (GxLayer* g : GraphicsManager::getInstance()->getRenderList()) n += g == l;
    return n;
  }
};

TEST_F(GameStateTest, CoveredBelowstateStaysDrawnInactiveAndThePopBringsItBack) {
  GameState* menu = push("MainMenu");
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(narrow(menu->getName()), "MainMenu");
  EXPECT_TRUE(layer(menu, "GameLayer")->isActive());
  push("Credits");
  // Being covered takes away the input but not the drawing: the layer turns inactive, yet stays
  // visible and in the render list.
  EXPECT_FALSE(layer(menu, "GameLayer")->isActive());
  EXPECT_TRUE(layer(menu, "GameLayer")->isVisible());
  EXPECT_TRUE(GraphicsManager::getInstance()->isListed(layer(menu, "GameLayer")));
  games().popStates(1);
  // popStates just asks for the pop; the frames carry it out, and the uncovered layer becomes
  // active again.
  frame(2);
  EXPECT_EQ(top(), menu);
  EXPECT_TRUE(layer(menu, "GameLayer")->isActive());
  EXPECT_FALSE(menu->isCoveredButShown());
}

// The refresh flag set by the top state's "refresh" restarts the music of
// the state a pop uncovers (its "music_properties").
TEST_F(GameStateTest, APopWithTheRefreshFlagRestartsTheMusicBelow) {
  addState("Journal", R"(<UIStyle id="music_properties"><UIAttribute name="bg_music" value="Sound/Tune.ogg"/>
    <UIAttribute name="bg_music_fadeIn" value="250"/></UIStyle><UILayer id="GameLayer"/>)");
  push("Journal");
  GameState* credits = push("Credits");
  frame(2);
  // Pushing "Journal" may already have logged the same music line, so the log is emptied to leave
  // just what the pop causes.
  m_log.clear();
  // The refresh must come before the pop, because the flag is looked at when the state below is
  // uncovered. The heap copy gives onCommand an object that lives until the end of the statement.
  credits->onCommand(*std::make_unique<UICommand>(command("refresh")));
  credits->onCommand(*std::make_unique<UICommand>(command("pop", "1")));
  frame(2);
  EXPECT_EQ(narrow(top()->getName()), "Journal");
  // The complaint about the tune is the evidence here: it shows that the state below tried to
  // start its music again.
  EXPECT_TRUE(m_log.contains("Couldn't play music: Sound/Tune.ogg"));
  // The flag is used up by the pop, so a later pop does not restart the music again.
  EXPECT_EQ(games().refresh, 0);
}

TEST_F(GameStateTest, DustAndGlowAreDrawnJustBeneathTheCursorLayer) {
  GameState* menu = push("MainMenu");
  const auto& list = GraphicsManager::getInstance()->getRenderList();
  std::vector<GxLayer*> order;
  for (GxLayer* l : list) order.push_back(l);
  // The XML names the layers GameLayer, CursorLayer, Glow, Dust. Neither the place beneath the
  // cursor nor Dust before Glow therefore follows from the file's order.
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], layer(menu, "GameLayer"));
  EXPECT_EQ(order[1], layer(menu, "Dust"));
  EXPECT_EQ(order[2], layer(menu, "Glow"));
  EXPECT_EQ(order[3], layer(menu, "CursorLayer"));
}

TEST_F(GameStateTest, PressesWaitWhileABufferedEffectRunsMovesDoNot) {
  struct Forever : BufferedEffect {
    Forever() : BufferedEffect(1024, 768, nullptr, nullptr) {}
    // Returning true keeps the effect running, so it cannot end during the test and let the press
    // through.
    bool update(float) override { return true; }
  };
  GameState* menu = push("MainMenu");
  menu->addBufferedEffect(new Forever);
  UIInputDriver input(menu->getUIManager());
  input.press(40, 50);
  input.deliver();
  // The press leaves no trace in the state, neither pending nor held, whereas the move below
  // reaches both the state and the game manager's lastPointer.
  EXPECT_FALSE(menu->isPressPending());
  EXPECT_FALSE(menu->isPointerHeld());
  input.move(70, 80);
  input.deliver();
  EXPECT_EQ(menu->getPointerX(), 70.0f);
  EXPECT_EQ(menu->getPointerY(), 80.0f);
  EXPECT_EQ(games().lastPointer.x, 70);
}

TEST_F(GameStateTest, APoppedStateSavesInExitAndAgainWhenDeleted) {
  push("MainMenu");
  push("Credits");
  // Reset after both pushes, so the count covers the pop alone: one save in exit and one on
  // deletion make 2.
  s_saves = 0;
  games().popStates(1);
  frame(2);
  EXPECT_EQ(s_saves, 2);
}

TEST_F(GameStateTest, ReloadRebuildsTheUIAndKeepsInput) {
  GameState* menu = push("MainMenu");
  GameUIManager* before = menu->getUIManager();
  menu->onCommand(*std::make_unique<UICommand>(command("reload")));
  // The command merely raises the flag; this frame rebuilds the UI. Pointers to layers or actors
  // taken before it must not be used afterwards.
  frame();
  EXPECT_EQ(top(), menu);
  EXPECT_NE(menu->getUIManager(), nullptr);
  // The state object survives the reload but its UI manager does not, so the shared effect layers
  // must have changed over to the new manager.
  EXPECT_EQ(EffectLayers::get().owner, menu->getUIManager());
  (void)before;
  UIRecorder recorder;
  // Attached after the rebuild, since a recorder on the old manager would hear nothing of the
  // press.
  recorder.addToUIManager(menu->getUIManager());
  UIInputDriver input(menu->getUIManager());
  input.press(10, 10);
  input.frame();
  EXPECT_NE(std::find(recorder.lines.begin(), recorder.lines.end(), "E:stylusDown>GameLayer"),
            recorder.lines.end());
  // The recorder is a local that dies before the manager does, so it is detached while both still
  // exist.
  recorder.removeFromUIManager(menu->getUIManager());
  // A push after the rebuild: the shared records point into the new
  // manager, never into the deleted one.
  push("Credits");
  menu->getUIManager()->update(16);
  frame(2);
}

TEST_F(GameStateTest, ALayerNamedTwiceIsListedOnce) {
  // Must be set before the push that reads it. Two of the names are already in the UI file and one
  // does not exist, so the list must gain nothing.
  games().setParameterValue(KivWString("addLayers"), KivWString("GameLayer,CursorLayer,Missing"));
  GameState* menu = push("MainMenu");
  EXPECT_EQ(listed(layer(menu, "GameLayer")), 1u);
  EXPECT_EQ(listed(layer(menu, "CursorLayer")), 1u);
  // The parameter is emptied once used, so the next push does not add these layers again.
  EXPECT_EQ(games().getParameter(KivWString("addLayers")).length(), 0u);
  GLTestContext::clear({0, 0, 0, 255});
  GraphicsManager::getInstance()->renderFrame(16);
}

TEST_F(GameStateTest, TextsFromTheStringTable) {
  GameState* menu = push("MainMenu");
  // Kept in a named string because the table below stores just a pointer into it. It has 301
  // characters and comes out cut to 255: the "$" and 254 of the "x".
  const std::string longFormat = "$" + std::string(300, 'x');
  // A text that starts with "$" is its own format and keeps the "$", so "$%d%%" with 9 gives
  // "$9%"; others are keys of the string table. "%5.3d" pads 7 to three digits and then to width
  // five, giving "  007". "%s" and "%n" do not suit an int and come out unchanged, and an unknown
  // key comes back between "#" signs.
  struct Case {
    const char* format;
    std::vector<int> ints;
    std::string out;
  } cases[] = {{"clock", {65, 5}, "65:05"},
               {"name", {1}, "%s"},
               {"count", {1}, "%n"},
               {"padded", {7}, "  007"},
               {"$%d%%", {9}, "$9%"},
               {"missing", {}, "#missing#"},
               {longFormat.c_str(), {}, "$" + std::string(254, 'x')}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(std::string(menu->getString(c.format, c.ints)), c.out);
  }
  // The loop above has already looked up "name" once, so this second lookup must add no message.
  m_log.clear();
  menu->getString("name", {1});
  EXPECT_FALSE(m_log.contains("copied as it stands"));  // logged once per key
  GameState* credits = push("Credits");
  // Without a string table even a key that "MainMenu" knows is treated like a missing one; the log
  // tells the two cases apart.
  EXPECT_EQ(std::string(credits->getString("clock", {1, 2})), "#clock#");
  EXPECT_TRUE(m_log.contains("String Table should not be null"));
}

TEST_F(GameStateTest, CommandsReachTheGameManagerTheProfileAndTheShell) {
  GameState* menu = push("MainMenu");
  // The exact words "true" and "false" are stored as booleans. "True" stays text, and nothing
  // after the "=" stores an empty text.
  for (const char* p : {"demo.flag=true", "demo.off=false", "demo.text=True", "demo.empty="})
    menu->onCommand(*std::make_unique<UICommand>(command("setProfileData", p)));
  ProfileStore* store = ProfileStore::getInstance();
  EXPECT_TRUE(store->getBool(KivWString("demo.flag")));
  EXPECT_FALSE(store->getBool(KivWString("demo.off")));
  EXPECT_EQ(store->getString(KivWString("demo.text")), KivWString("True"));
  EXPECT_EQ(store->getString(KivWString("demo.empty")), KivWString(""));
  // A parameter without "=" still has an effect: the flag set to true above now reads false.
  menu->onCommand(*std::make_unique<UICommand>(command("setProfileData", "demo.flag")));
  EXPECT_FALSE(store->getBool(KivWString("demo.flag")));
  menu->onCommand(*std::make_unique<UICommand>(command("setKeyValue", "a=b")));
  EXPECT_EQ(games().getParameter(KivWString("a")), KivWString("b"));
  menu->onCommand(*std::make_unique<UICommand>(command("setParam", "xyz")));
  EXPECT_EQ(menu->getPushParameter(), KivWString("xyz"));
  menu->onCommand(*std::make_unique<UICommand>(command("quitGame")));
  EXPECT_EQ(s_shell, std::vector<std::string>{"quit"});
  // Both are zeroed so that the 1 in each can only come from the commands below.
  games().refresh = games().reload = 0;
  menu->onCommand(*std::make_unique<UICommand>(command("refresh")));
  menu->onCommand(*std::make_unique<UICommand>(command("reload")));
  EXPECT_EQ(games().refresh, 1);
  EXPECT_EQ(games().reload, 1);
  // Taken back before any frame runs, as a pending reload would rebuild the UI of the state on
  // top.
  games().reload = 0;
  // "show" and "push" queue, with "belowstate" unless a mode follows.
  menu->onCommand(*std::make_unique<UICommand>(command("show", "States/Credits.xml")));
  menu->onCommand(*std::make_unique<UICommand>(command("push", "Credits,MainMenu")));
  EXPECT_EQ(games().getQueuedPushCount(), 2u);
  frame(2);  // the popup of the credits' file, over the menu
  EXPECT_EQ(games().getPushMode(top()), KivWString("belowstate"));
  // Class and name part here: "show" creates a ShowScreen, which takes its name from the file it
  // displays.
  EXPECT_EQ(top()->getClassID(), KivWString("ShowScreen").hash());
  EXPECT_EQ(narrow(top()->getName()), "Credits");
  // Queued pushes arrive one after the other, so the second needs this further frame. The part
  // after its comma is taken as the mode as written, although "MainMenu" is also the name of a
  // state.
  frame();
  EXPECT_EQ(games().getPushMode(top()), KivWString("MainMenu"));
  EXPECT_EQ(top()->getClassID(), KivWString("Credits").hash());
}

TEST_F(GameStateTest, CommandEventsRunAsCommands) {
  GameState* menu = push("MainMenu");
  KivUIEvent::UIEvent e;
  // The command's name ends at the comma and the rest is its parameter, so the second "=" belongs
  // to "k=v". The event further down has no comma and runs without a parameter.
  e.event = KivWString("command=setKeyValue,k=v");
  menu->onUIEvent(e);
  EXPECT_EQ(games().getParameter(KivWString("k")), KivWString("v"));
  e.event = KivWString("command=refresh");
  games().refresh = 0;
  menu->onUIEvent(e);
  EXPECT_EQ(games().refresh, 1);
}

TEST_F(GameStateTest, TheSoftwareCursorFollowsThePointerWhenTheSettingIsOff) {
  ProfileStore::getInstance()->setCursorSetting(0.0f);
  GameState* menu = push("MainMenu");
  // The pointer is set on the game manager directly, as update takes it from there and needs no
  // input event. From (1020, 760) the cursor's offset becomes (1009, 748), 11 to the left and 12
  // up.
  games().lastPointer = StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 1020, 760);
  menu->update(0.016f);
  UIActor* cursor = layer(menu, "CursorLayer")->getActor(KivWString("Cursor"));
  EXPECT_TRUE(cursor->isVisible());
  EXPECT_EQ(cursor->getAnchorOffset().x, 1009.0f);
  EXPECT_EQ(cursor->getAnchorOffset().y, 748.0f);
  EXPECT_EQ(s_shell, std::vector<std::string>{});  // already hidden by default
  ProfileStore::getInstance()->setCursorSetting(1.0f);
  menu->update(0.016f);
  EXPECT_FALSE(cursor->isVisible());
  // Comparing the whole list shows that switching the setting on made exactly one call to the
  // shell.
  EXPECT_EQ(s_shell, std::vector<std::string>{"cursor CURSOR"});
}

// The demo's screens from demo/: the intro's title fades in and its end
// pushes the menu; a press ends the fade at once, and the menu is still
// pushed only once. Every state file loads without a complaint.
class DemoStatesTest : public GameStateTest {
 protected:
  void SetUp() override {
    GameStateTest::SetUp();
    ResourceManager::getInstance()->setDataPath(KivWString(std::string(KIV_SOURCE_ROOT) + "/demo/"));
  }
  // Searches the whole stack, because a menu pushed twice would not show from the top state alone.
  unsigned menus() {
    unsigned n = 0;
    for (unsigned i = 0; i < stack().getStateCount(); ++i)
      n += stack().getStack()[i]->getClassID() == KivWString("MainMenu").hash();
    return n;
  }
  // The layers update with the graphics manager's frame.
  void drawnFrames(int n) {
    for (int i = 0; i < n; ++i) {
      // The stack moves first, then the drawing. Without renderFrame the title's fade would stand
      // still and its end would never push the menu.
      frame();
      GraphicsManager::getInstance()->renderFrame(16);
    }
  }
};

TEST_F(DemoStatesTest, ThePressEndsTheIntroAndTheMenuIsPushedOnce) {
  GameState* intro = push("IntroScreen");
  ASSERT_NE(intro, nullptr);
  UIInputDriver input(intro->getUIManager());
  drawnFrames(5);
  EXPECT_EQ(menus(), 0u);
  input.press(500, 400);
  input.release(500, 400);
  input.deliver();
  // Ten frames are too few for the fade to end by itself, so a menu that is there by now was
  // pushed because of the press.
  drawnFrames(10);
  EXPECT_EQ(menus(), 1u);
  drawnFrames(120);  // well past the end of the fade it replaced
  EXPECT_EQ(menus(), 1u);
  EXPECT_EQ(narrow(top()->getName()), "MainMenu");
}

TEST_F(DemoStatesTest, WithoutAPressTheEndOfTheFadePushesTheMenu) {
  push("IntroScreen");
  // As many frames as the press test runs before it finds its menu, 5 + 10, which shows that the
  // fade is still going at that point.
  drawnFrames(15);
  EXPECT_EQ(menus(), 0u);  // the press above ended the fade early
  drawnFrames(120);
  EXPECT_EQ(menus(), 1u);
}

TEST_F(DemoStatesTest, EveryDemoStateFileLoadsWithoutAComplaint) {
  // Loaded before the log is cleared, so messages about the package itself do not count against
  // the states.
  ResourceManager::getInstance()->loadPackage(KivWString("States"));
  m_log.clear();
  for (const char* name : GameManager::kStateClasses) {
    SCOPED_TRACE(name);
    GameState* state = push(name);
    ASSERT_NE(state, nullptr);
    // A ShowScreen is named after the file it shows, so its name need not match its class.
    if (std::string(name) != "ShowScreen") {
      EXPECT_EQ(narrow(state->getName()), name);
    }
  }
  // Looks for certain fragments instead of asking for an empty log, so other messages may appear
  // while the states load.
  for (const std::string& line : m_log.messages())
    for (const char* complaint :
         {"UI file", "ERROR", "already exists", "is no UI", "No command", "not available"})
      EXPECT_EQ(line.find(complaint), std::string::npos) << line;
}

}  // namespace
