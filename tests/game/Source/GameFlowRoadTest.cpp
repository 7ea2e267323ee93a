// The road of play on the real state stack, game manager and placeholder
// screens with the demo's game flow and screen files: "playNow" in the main
// menu, then each screen's "Done" commands, until the scene menu returns to
// the menu; the pushed classes and autoplay keys at every step, and the
// saved settings file in between.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "GameFlowHost.h"
#include "GameManagerFlowHost.h"
#include "GameTestFixture.h"
#include "MainMenu.h"
#include "UICommand.h"

namespace {

std::string demoFile(const std::string& relative) {
  std::ifstream in(std::string(KIV_SOURCE_ROOT) + "/demo/" + relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class GameFlowRoadTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    // The settings file goes to the test's folder (the data wiring answers
    // the roots from the resource manager).
    ResourceManager::getInstance()->setSavePath(KivWString((m_folder.path() + "/").c_str()));
    for (const char* file :
         {"GameFlowPart1", "MainMenu", "StoryBoard", "SceneMenu", "MainGame", "MemoryGame"})
      addXml(std::string("States/") + file + ".xml", demoFile(std::string("States/") + file + ".xml"));
    GameFlowHost::install(GameManagerFlowHost::get());
  }
  void TearDown() override {
    GameFlowHost::install(nullptr);
    GameTest::TearDown();
  }
  static void send(GameState* state, const char* name, const char* param = nullptr) {
    UICommand command;
    command.setCommand(KivWString(name));
    if (param) command.setParam(param);
    state->onCommand(command);
  }
  // The commands of a placeholder's "Done" button, then the frames of the
  // pop, the menu's refresh and the push.
  std::string done() {
    GameState* was = top();
    send(was, "setProfileData", "incrementNextAutoPlay=true");
    send(was, "refresh");
    send(was, "pop", "1");
    return settle(was);
  }
  std::string settle(GameState* was) {
    frame(12);
    EXPECT_NE(top(), was);
    return name();
  }
  std::string name() {
    if (!top()) return "none";
    for (const char* name : GameManager::kStateClasses)
      if (KivWString(name).hash() == top()->getClassID()) return name;
    return "other";
  }
  ProfileStore& store() { return *ProfileStore::getInstance(); }
  std::string param(const char* key) {
    return KivWStringToChar(games().getParameter(KivWString(key))).c_str();
  }
  std::vector<std::string> autoplay() {
    KivArray<KivWString> items;
    store().getStringArray(KivWString("autoplayScenes"), items);
    std::vector<std::string> out;
    for (const KivWString& item : items) out.push_back(KivWStringToChar(item).c_str());
    return out;
  }
  int index() { return store().getInt(KivWString("autoplayIndex")); }
  bool flag(const char* key) { return store().getBool(KivWString(key)); }
  // The text of the saved settings file, without its digest.
  std::string savedText() {
    std::ifstream in(m_folder.path() + "/" + ProfileStore::getFileName(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string all = text.str();
    return all.size() > 32 ? all.substr(0, all.size() - 32) : "";
  }
};

TEST_F(GameFlowRoadTest, PlayNowWalksTheDemoChapterThroughThePlaceholders) {
  GameState* menu = push("MainMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(MainMenu::getInstance(), menu);
  EXPECT_TRUE(flag("started"));
  EXPECT_EQ(param("demo.garden.avoidList"), "rake,bucket");

  send(menu, "playNow");
  EXPECT_TRUE(flag("playNow"));
  EXPECT_EQ(settle(menu), "StoryBoard");
  EXPECT_EQ(games().getPushMode(top()), KivWString(u'\uFFFF'));
  EXPECT_EQ(param("phase"), "sb1");
  EXPECT_EQ(autoplay(),
            (std::vector<std::string>{"storyboard=sb1", "scene=demo.garden", "minigame=MemoryGame:1"}));
  EXPECT_EQ(index(), 0);

  EXPECT_EQ(done(), "MainGame");
  EXPECT_EQ(index(), 1);
  EXPECT_FALSE(flag("incrementNextAutoPlay"));
  EXPECT_EQ(param("lastScene"), "demo.garden");
  EXPECT_EQ(param("keyItem"), "lantern");
  EXPECT_EQ(param("useKeyItem"), "true");
  EXPECT_EQ(param("findCount"), "3");
  EXPECT_EQ(param("env"), "demo.garden");
  EXPECT_EQ(stack().getStateCount(), 2u);  // the menu and the scene
  // The menu saved the profile when it was covered: the file carries the
  // autoplay state.
  ASSERT_TRUE(store().saveProfile());
  EXPECT_NE(savedText().find(R"("autoplayIndex":1)"), std::string::npos);
  EXPECT_NE(
      savedText().find(R"("autoplayScenes":["storyboard=sb1","scene=demo.garden","minigame=MemoryGame:1"])"),
      std::string::npos);

  EXPECT_EQ(done(), "MemoryGame");
  EXPECT_EQ(param("phase"), "1");
  EXPECT_EQ(param("pairs"), "6");
  EXPECT_EQ(index(), 2);

  // The last entry done, the menu's resume finds nothing pending and empties
  // the list; its refresh then has nothing to play: the menu stays, with its
  // music.
  EXPECT_EQ(done(), "MainMenu");
  EXPECT_EQ(top(), menu);
  EXPECT_EQ(MainMenu::getInstance(), menu);
  EXPECT_EQ(autoplay(), std::vector<std::string>{});
  EXPECT_EQ(index(), 0);
  EXPECT_FALSE(flag("incrementNextAutoPlay"));
  EXPECT_EQ(store().getInt(KivWString("MainMenuLevel")), 0);
  EXPECT_EQ(stack().getStateCount(), 1u);

  // Play again: the chapter's list from its start.
  send(menu, "playNow");
  EXPECT_EQ(settle(menu), "StoryBoard");
  EXPECT_EQ(index(), 0);
  EXPECT_EQ(autoplay().size(), 3u);
}

}  // namespace
