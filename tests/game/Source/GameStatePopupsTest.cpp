// Popups over the game layer, the animations played on a layer's actors,
// out-animations, enabling, the progress screen's finished scenes and the
// loading screen's chapter title.
#include <gtest/gtest.h>

#include "MainMenu.h"
#include "PopupStateFixture.h"

namespace {

// Opens and closes popups with showPopup, "removePopup" and "fadeOutPopup", then reads back which
// layers are active, visible and listed for drawing and which actors play an animation. A popup
// takes the input from the game layer but leaves it drawn. The progress screen tests also depend
// on the ".finished" flags in the profile store and, in one case, on a menu whose current chapter
// is "finished". Both must be set before showPopup, because the results are read straight after it
// with no frame between.
const char* kProgress = R"(<UILayer id="GameLayer"/><UILayer id="CursorLayer"/>
  <UILayer id="ProgressScreenLayer">
    <UIActor id="garden" finishScene="demo.garden"/>
    <UIActor id="cellar" finishScene="demo.cellar" visible="false"/>
    <UIActor id="show7" finishScene="demo.garden"/>
    <UIActor id="show10" finishScene="demo.garden"/>
    <UIActor id="plainActor" visible="false"/>
  </UILayer>)";

class PopupTest : public PopupStateTest {
 protected:
  // A menu whose current chapter has that id and the grouptitle "$Chapter".
  MainMenu* pushMenu(const char* chapterId) {
    // The chapter id is the one thing the two callers vary: "finished" switches the progress
    // screen's rule, "chapter1" is an ordinary chapter.
    addXml("States/GameFlowPart1.xml",
           std::string("<KIV><GameFlow id=\"GameFlow\"><Chapters><Chapter id=\"") + chapterId +
               "\" grouptitle=\"$Chapter\"><Location id=\"town\">"
               "<Scene id=\"garden\"/></Location></Chapter></Chapters>"
               "</GameFlow></KIV>");
    addState("MainMenu", R"(<UILayer id="GameLayer"/>)");
    // The cast gives null both for a failed push and for a state of another class, so one null
    // check in the caller covers both.
    auto* menu = dynamic_cast<MainMenu*>(push("MainMenu"));
    frame(2);
    return menu;
  }
};

TEST_F(PopupTest, APopupReplacesThePopupShownAndTheGameLayerStaysDrawnWithoutInput) {
  Probe* probe = pushProbe();
  UILayer* game = layer(probe, "GameLayer");
  UILayer* options = layer(probe, "OptionsLayer");
  UILayer* progress = layer(probe, "ProgressScreenLayer");
  UILayer* cursor = layer(probe, "CursorLayer");
  // This popup is opened to be displaced: after the second showPopup it must be inactive and off
  // the draw list, not merely covered.
  probe->showPopup(KivWString("ProgressScreenLayer"));
  EXPECT_TRUE(progress->isActive());
  probe->showPopup(KivWString("OptionsLayer"));
  EXPECT_EQ(probe->getPopupLayer()->layer, options);
  EXPECT_FALSE(progress->isActive());
  EXPECT_FALSE(GraphicsManager::getInstance()->isListed(progress));
  EXPECT_TRUE(options->isActive());
  EXPECT_TRUE(options->isVisible());
  EXPECT_FALSE(game->isActive());
  EXPECT_TRUE(game->isVisible());
  const std::vector<GxLayer*> order = drawn();
  // Guards the index size() - 2 below, which would wrap around on an unsigned size of 0 or 1.
  ASSERT_GE(order.size(), 3u);
  EXPECT_EQ(order.back(), cursor);
  EXPECT_EQ(order[order.size() - 2], options);
  EXPECT_EQ(std::count(order.begin(), order.end(), options), 1);

  send(probe, "removePopup");
  EXPECT_EQ(probe->getPopupLayer(), nullptr);
  EXPECT_FALSE(options->isActive());
  EXPECT_FALSE(GraphicsManager::getInstance()->isListed(options));
  EXPECT_TRUE(game->isActive());
  // Draws from the list as it stands after the removal, so an entry left in a bad state can show
  // up here.
  GraphicsManager::getInstance()->renderFrame(16);
}

TEST_F(PopupTest, AnUnknownPopupChangesNothing) {
  Probe* probe = pushProbe();
  const std::vector<GxLayer*> before = drawn();
  probe->showPopup(KivWString("NoSuchLayer"));
  // The popup pointer stays null and the game layer keeps its input, so a misspelt layer name
  // cannot leave the screen without an active layer.
  EXPECT_EQ(probe->getPopupLayer(), nullptr);
  EXPECT_TRUE(layer(probe, "GameLayer")->isActive());
  EXPECT_EQ(drawn(), before);
}

// The popup fades in: its visible actors without "donotanimate" are
// disabled and play "fadeIn"; "fadeOutPopup" fades out only those still
// showing (alpha 10 or more).
TEST_F(PopupTest, FadingThePopupInAndOut) {
  Probe* probe = pushProbe();
  UIActor* ok = actor(probe, "OptionsLayer", "ok");
  UIActor* still = actor(probe, "OptionsLayer", "still");
  UIActor* gone = actor(probe, "OptionsLayer", "gone");
  probe->showPopup(KivWString("OptionsLayer"));
  EXPECT_TRUE(playing(ok));
  // Disabling goes with the fade: the two actors that are left out below neither play nor lose
  // their enabled state.
  EXPECT_FALSE(ok->isEnabled());
  EXPECT_FALSE(playing(still));
  EXPECT_TRUE(still->isEnabled());
  EXPECT_FALSE(playing(gone));
  EXPECT_TRUE(gone->isEnabled());

  struct Row {
    uint8_t alpha;
    bool fades;
  } rows[] = {{9, false}, {10, true}, {255, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(int(row.alpha));
    // Drops the animation left by the fade-in or by the row before. Otherwise playing(ok) would be
    // true at alpha 9 although the event started nothing.
    ok->setAnimation(nullptr);
    ok->setAlpha(row.alpha);
    send(probe, "fadeOutPopup");
    EXPECT_EQ(playing(ok), row.fades);
  }
}

TEST_F(PopupTest, OutAnimationsPlayOnVisibleActorsThatNameOne) {
  Probe* probe = pushProbe();
  // The results are read with no frame in between, so the animations have to start within this
  // call.
  probe->playOutAnimations();
  EXPECT_TRUE(playing(actor(probe, "GameLayer", "out")));
  EXPECT_FALSE(playing(actor(probe, "GameLayer", "hiddenOut")));
  EXPECT_FALSE(playing(actor(probe, "GameLayer", "first")));
}

TEST_F(PopupTest, EnablingTheMenuButtonsSparesDoNotEnable) {
  Probe* probe = pushProbe();
  // All three start disabled, so an enabled actor afterwards can only be the work of
  // enableMenuButtons.
  for (const char* id : {"out", "plain", "first"}) actor(probe, "GameLayer", id)->setEnabled(false);
  probe->enableMenuButtons();
  EXPECT_FALSE(actor(probe, "GameLayer", "out")->isEnabled());
  EXPECT_TRUE(actor(probe, "GameLayer", "plain")->isEnabled());
  EXPECT_TRUE(actor(probe, "GameLayer", "first")->isEnabled());
}

// On the scene menu's progress screen each "finishScene" actor shows
// whether its scene is finished (the "cellar" is not); other actors keep
// their visibility.
TEST_F(PopupTest, TheProgressScreenShowsTheFinishedScenes) {
  // The key is the actor's "finishScene" value plus ".finished": "demo.garden" is looked up as
  // "demo.garden.finished".
  ProfileStore::getInstance()->setBool(KivWString("demo.garden.finished"), true);
  ProfileStore::getInstance()->setBool(KivWString("demo.cellar.finished"), false);
  addState("SceneMenu", kProgress);
  GameState* scenes = push("SceneMenu");
  // The XML hides the cellar, so it is shown first; its being hidden at the end then proves that
  // showPopup hides it.
  actor(scenes, "ProgressScreenLayer", "cellar")->setVisible(true);
  scenes->showPopup(KivWString("ProgressScreenLayer"));
  for (const char* id : {"garden", "show7", "show10"})
    EXPECT_TRUE(actor(scenes, "ProgressScreenLayer", id)->isVisible()) << id;
  EXPECT_FALSE(actor(scenes, "ProgressScreenLayer", "cellar")->isVisible());
  EXPECT_FALSE(actor(scenes, "ProgressScreenLayer", "plainActor")->isVisible());
}

// Once the chapter "finished" is current the five "show" actors stay
// hidden, finished or not.
TEST_F(PopupTest, AfterTheLastChapterTheShowActorsStayHidden) {
  // With the scene finished, a hidden "show" actor can only be due to the chapter. The garden
  // names the same scene and stays visible.
  ProfileStore::getInstance()->setBool(KivWString("demo.garden.finished"), true);
  ASSERT_NE(pushMenu("finished"), nullptr);
  ASSERT_NE(MainMenu::getInstance(), nullptr);
  ASSERT_NE(MainMenu::getInstance()->getCurrentChapter(), nullptr);
  addState("SceneMenu", kProgress);
  GameState* scenes = push("SceneMenu");
  scenes->showPopup(KivWString("ProgressScreenLayer"));
  EXPECT_TRUE(actor(scenes, "ProgressScreenLayer", "garden")->isVisible());
  EXPECT_FALSE(actor(scenes, "ProgressScreenLayer", "show7")->isVisible());
  EXPECT_FALSE(actor(scenes, "ProgressScreenLayer", "show10")->isVisible());
}

// Another screen's progress layer is only shown.
TEST_F(PopupTest, OnlyTheSceneMenuMarksFinishedScenes) {
  Probe* probe = pushProbe();
  UIActor* bar = actor(probe, "ProgressScreenLayer", "bar");
  // On the scene menu this attribute would decide the bar's visibility; here it must have no
  // effect.
  bar->storeAttribute(uiAttribute("finishScene", "demo.garden"), 1);
  probe->showPopup(KivWString("ProgressScreenLayer"));
  EXPECT_TRUE(bar->isVisible());
}

TEST_F(PopupTest, TheLoadingScreenShowsTheChaptersGroupTitle) {
  Probe* probe = pushProbe();
  auto* desc = dynamic_cast<UIActorText*>(actor(probe, "LoadingLayer", "loadingChapterGroupDesc"));
  ASSERT_NE(desc, nullptr);
  // Has to run before pushMenu: without a menu there is no chapter to ask, and the text from the
  // UI file stays.
  probe->showLoadingChapterTitle();  // no menu yet
  EXPECT_EQ(narrow(desc->getTextValue()), "$Loading");
  pushMenu("chapter1");
  probe->showLoadingChapterTitle();
  EXPECT_EQ(narrow(desc->getTextValue()), "$Chapter");
}

}  // namespace
