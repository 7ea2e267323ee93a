// The main menu's page fade-out: "showStory" fades the page's actors and
// turns the page over them; the static and rotated ones and those with an
// "outAnim" of their own are treated apart; the menu has its corner flutter.
#include <gtest/gtest.h>

#include "GameTestFixture.h"
#include "GxAnim2DAttribute.h"
#include "MainMenu.h"
#include "PageMeshCurl.h"
#include "UIActor.h"
#include "UIEvent.h"
#include "UILayer.h"

namespace {

// With a last frame of 32, "bfadeOut" gives a turn speed of 30 / (32 - 2) = 1, so the wait in the
// test below rests on this number. "shrink" changes only the scale and is found by its id through
// the badge's "outAnim".
const char* kAnimations = R"(
  <GxAnim2DAttribute>
    <Animation id="bfadeOut" maxFrame="32"><KeyFrames key="0" colorMask="0,0,0,255"/><KeyFrames key="32" colorMask="0,0,0,0"/></Animation>
    <Animation id="fadeOut" maxFrame="8"><KeyFrames key="0" colorMask="0,0,0,255"/><KeyFrames key="8" colorMask="0,0,0,0"/></Animation>
    <Animation id="shrink" maxFrame="8"><KeyFrames key="0" scale="1"/><KeyFrames key="8" scale="0.5"/></Animation>
  </GxAnim2DAttribute>)";

// One actor for each way the page's actors are treated: "bg" is left alone, "title" fades,
// "tilted" is left out for its rotation, and "badge" plays its own animation.
const char* kLayers = R"(
  <UILayer id="GameLayer">
    <UIActor id="bg" border="0,0,1024,768"/>
    <UIActor id="title" border="0,0,100,20" position="400,300"/>
    <UIActor id="tilted" border="0,0,100,20" position="400,340" rotate="30"/>
    <UIActor id="badge" border="0,0,20,20" position="450,380" outAnim="shrink"/>
  </UILayer>
  <UILayer id="CursorLayer"><UIActor id="Cursor" border="0,0,8,8"/><UIActor id="CursorEffect" border="0,0,8,8"/></UILayer>)";

class MainMenuPageFadeTest : public GameTest {
 protected:
  // The state's text has to be registered before the push that builds the menu from it. The result
  // is null if the push yields no MainMenu, which is why the tests assert on it first.
  MainMenu* menu(bool withFade) {
    addState("MainMenu", std::string(withFade ? kAnimations : "") + kLayers);
    GameUIManager::setHoldBack(-1);
    return dynamic_cast<MainMenu*>(push("MainMenu"));
  }
  static UIActor* actor(GameState* s, const char* layer, const char* id) {
    return s->getUIManager()->getLayer(KivWString(layer))->getActor(KivWString(id));
  }
  // The actor must exist. A missing animation becomes "-", so that both cases compare as plain
  // strings.
  static std::string animOf(UIActor* a) {
    GxAnim2DAttribute* anim = a->getKeyFrameAnimation();
    return anim ? narrow(anim->getId()) : std::string("-");
  }
  // Hands the event straight to the menu, so no pointer input or frame is needed and the results
  // can be checked as soon as it returns.
  static void showStory(MainMenu* m) {
    KivUIEvent::UIEvent event;
    event.event = KivWString("showStory");
    m->onUIEvent(event);
  }
};

}  // namespace

// The actors are checked before a frame runs, so animations and disabling must be in place when
// the event returns. Having an animation does not imply being disabled: "title" is, "badge" is
// not.
TEST_F(MainMenuPageFadeTest, ShowStoryFadesThePageAndTurnsItOverTheActors) {
  MainMenu* m = menu(true);
  ASSERT_NE(m, nullptr);
  ASSERT_NE(m->getPageCurl(), nullptr);  // the lying book's flutter
  showStory(m);
  EXPECT_TRUE(m->hasRunningEffects());
  EXPECT_EQ(animOf(actor(m, "GameLayer", "bg")), "-");
  EXPECT_TRUE(actor(m, "GameLayer", "bg")->isEnabled());
  EXPECT_EQ(animOf(actor(m, "GameLayer", "title")), "bfadeOut");
  EXPECT_FALSE(actor(m, "GameLayer", "title")->isEnabled());
  EXPECT_EQ(animOf(actor(m, "GameLayer", "tilted")), "-");
  EXPECT_EQ(animOf(actor(m, "GameLayer", "badge")), "shrink");
  EXPECT_TRUE(actor(m, "GameLayer", "badge")->isEnabled());
  EXPECT_EQ(animOf(actor(m, "CursorLayer", "Cursor")), "fadeOut");
  EXPECT_FALSE(actor(m, "CursorLayer", "CursorEffect")->isVisible());
  // Speed 30 / (32 - 2): the turn takes one second of frames.
  frame(50);
  // At 16 ms a frame, 50 frames make 0.8 s, which is short of the turn's second. The 20 that
  // follow bring it to 1.12 s.
  EXPECT_TRUE(m->hasRunningEffects());
  frame(20);
  EXPECT_FALSE(m->hasRunningEffects());
}

// The layers are the same and just the animations are missing. The event must then start no turn
// and leave "title" enabled, or the page would stay up with a dead button.
TEST_F(MainMenuPageFadeTest, WithoutTheFadeNothingHappens) {
  MainMenu* m = menu(false);
  ASSERT_NE(m, nullptr);
  showStory(m);
  EXPECT_FALSE(m->hasRunningEffects());
  EXPECT_EQ(animOf(actor(m, "GameLayer", "title")), "-");
  EXPECT_TRUE(actor(m, "GameLayer", "title")->isEnabled());
}
