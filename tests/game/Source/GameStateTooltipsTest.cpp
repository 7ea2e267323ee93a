// The tooltip under the pointer: which actor's text shows, when the fade-in
// starts again, where the tooltip goes, and the shared state across states.
#include <gtest/gtest.h>

#include "BufferedEffect.h"
#include "PopupStateFixture.h"
#include "TooltipState.h"

namespace {

class TooltipTest : public PopupStateTest {
 protected:
  void SetUp() override {
    PopupStateTest::SetUp();
    TooltipState::get() = TooltipState();
  }
};

// One walk over the game layer; each row starts from where the row before
// left the tooltip. "faded" is whether the fade-in started (again).
TEST_F(TooltipTest, TheActorUnderThePointerNamesTheTooltip) {
  Probe* probe = pushProbe();
  UIActorText* tooltip = tooltipOf(probe);
  ASSERT_NE(tooltip, nullptr);
  struct Row {
    const char* what;
    int x, y;
    const char* param;  // "tip.key" set first (null: left as it is)
    const char* text;   // the tooltip's text value afterwards
    bool shown;
    bool faded;
  } rows[] = {
      {"overlap: the older actor wins", 60, 10, nullptr, "$First", true, true},
      {"moving within it keeps the fade", 20, 50, nullptr, "$First", true, false},
      {"the same text on another actor fades again", 210, 10, nullptr, "$First", true, true},
      {"disabled with only \"tooltip\": none", 410, 10, nullptr, "$First", false, false},
      {"disabled with \"disabled-tooltip\"", 610, 10, nullptr, "$Off", true, true},
      {"a parameter not set", 810, 10, nullptr, "", true, true},
      {"nothing under the pointer", 500, 700, "$Hello", "", false, false},
      {"a parameter set", 810, 10, nullptr, "$Hello", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    if (row.param) games().setParameterValue(KivWString("tip.key"), KivWString(row.param));
    tooltip->setAnimation(nullptr);
    probe->updateTooltips(row.x, row.y);
    EXPECT_EQ(narrow(tooltip->getTextValue()), row.text);
    EXPECT_EQ(TooltipState::get().shown != 0, row.shown);
    EXPECT_EQ(playing(tooltip), row.faded);
    if (row.shown) {
      EXPECT_TRUE(tooltip->isVisible());
      EXPECT_EQ(tooltip->getPosition().x, 16.0f);
      EXPECT_EQ(tooltip->getPosition().y, 742.0f);
    }
  }
}

TEST_F(TooltipTest, WithoutAPlaceTheTooltipGoesToThePointer) {
  Probe* probe = pushProbe();
  probe->setTooltipPosition(0.0f, 300.0f);
  probe->updateTooltips(60, 10);
  EXPECT_EQ(tooltipOf(probe)->getPosition().x, 60.0f);
  EXPECT_EQ(tooltipOf(probe)->getPosition().y, 10.0f);
}

// The actor keeps its look when nothing is under the pointer any more: the
// fade stops where it was, the actor stays as it is.
TEST_F(TooltipTest, LeavingEveryActorStopsTheFade) {
  Probe* probe = pushProbe();
  UIActorText* tooltip = tooltipOf(probe);
  probe->updateTooltips(60, 10);
  ASSERT_TRUE(playing(tooltip));
  probe->updateTooltips(500, 700);
  EXPECT_FALSE(playing(tooltip));
  EXPECT_TRUE(tooltip->isVisible());
  EXPECT_EQ(TooltipState::get().shownActor, nullptr);
  EXPECT_EQ(TooltipState::get().lastText.length(), 0u);
}

TEST_F(TooltipTest, WithoutTheFadeAnimationTheTooltipIsOpaqueAtOnce) {
  addState("Credits", std::string(kPopupLayers));
  GameState* credits = push("Credits");
  UIActorText* tooltip = tooltipOf(credits);
  tooltip->setAlpha(0);
  tooltip->setVisible(false);
  credits->updateTooltips(60, 10);
  EXPECT_EQ(tooltip->getColor()[3], 255);
  EXPECT_TRUE(tooltip->isVisible());
  EXPECT_FALSE(playing(tooltip));
}

TEST_F(TooltipTest, ATooltipActorOfAnotherKindCountsAsNone) {
  addState("Credits", R"(<UILayer id="GameLayer"><UIActor id="a" border="0,0,100,100" tooltip="$A"/></UILayer>
    <UILayer id="CursorLayer"><UIActor id="tooltip" border="0,0,10,10"/></UILayer>)");
  GameState* credits = push("Credits");
  m_log.clear();
  credits->updateTooltips(10, 10);
  credits->updateTooltips(20, 20);
  EXPECT_EQ(logged("The actor \"tooltip\" is no text actor: no tooltip is shown"), 1u);
  EXPECT_EQ(TooltipState::get().shown, 0);
}

TEST_F(TooltipTest, NoTooltipChangesWhileABufferedEffectRuns) {
  struct Forever : BufferedEffect {
    Forever() : BufferedEffect(1024, 768, nullptr, nullptr) {}
    bool update(float) override { return true; }
  };
  Probe* probe = pushProbe();
  probe->addBufferedEffect(new Forever);
  probe->updateTooltips(60, 10);
  EXPECT_EQ(TooltipState::get().shown, 0);
  EXPECT_EQ(tooltipOf(probe)->getTextValue().length(), 0u);
}

// Hiding stops the following; showing at the pointer follows it again,
// taking the game manager's last pointer while the state has seen none,
// and then every move updates the tooltip.
TEST_F(TooltipTest, TheTooltipFollowsThePointerOnlyAfterShowingAtIt) {
  Probe* probe = pushProbe();
  UIActorText* tooltip = tooltipOf(probe);
  probe->hideTooltip();
  EXPECT_FALSE(tooltip->isVisible());
  probe->onStylusMove(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 60, 10));
  EXPECT_EQ(tooltip->getTextValue().length(), 0u);
  probe->showTooltipAtPointer();
  EXPECT_EQ(narrow(tooltip->getTextValue()), "$First");
  probe->onStylusMove(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 610, 10));
  EXPECT_EQ(narrow(tooltip->getTextValue()), "$Off");
}

TEST_F(TooltipTest, AStateWithoutPointerEventsShowsAtTheLastPointer) {
  games().lastPointer = StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 610, 10);
  Probe* probe = pushProbe();
  ASSERT_LT(probe->getPointerX(), 0.0f);
  probe->showTooltipAtPointer();
  EXPECT_EQ(probe->getPointerX(), 610.0f);
  EXPECT_EQ(narrow(tooltipOf(probe)->getTextValue()), "$Off");
}

// A state that goes takes its actor out of the shared tooltip state; the
// next state's tooltip starts afresh.
TEST_F(TooltipTest, ADyingStateForgetsItsShownActor) {
  push("Credits");
  Probe* probe = pushProbe();
  probe->updateTooltips(60, 10);
  ASSERT_NE(TooltipState::get().shownActor, nullptr);
  stack().popState(true);
  frame(2);
  EXPECT_EQ(TooltipState::get().shownActor, nullptr);
  Probe* next = pushProbe();
  next->updateTooltips(60, 10);
  EXPECT_TRUE(playing(tooltipOf(next)));
}

}  // namespace
