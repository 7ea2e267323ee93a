// The demo's main menu through real pointer input: its buttons' tooltips,
// the "Options" layer shown over the menu, its slider dragged along its
// bounds and the "Close" button.
#include <gtest/gtest.h>

#include "DemoDataFixture.h"
#include "TooltipState.h"
#include "UIActorText.h"
#include "UILayer.h"

namespace {

class DemoMenuTest : public DemoDataTest {
 protected:
  static UILayer* layer(GameState* s, const char* id) { return s->getUIManager()->getLayer(KivWString(id)); }
};

TEST_F(DemoMenuTest, TooltipsOptionsAndTheSlider) {
  GameState* menu = push("MainMenu");
  ASSERT_NE(menu, nullptr);
  UIInputDriver input(menu->getUIManager());
  // The page blots in first: presses wait while it does, and the UI
  // manager's queue for three frames more.
  drawnFrames(1);
  for (int i = 0; i < 100 && menu->hasRunningEffects(); ++i) drawnFrames(1);
  EXPECT_FALSE(menu->hasRunningEffects());
  drawnFrames(5);
  // The title's first frames made the tooltip follow the pointer.
  EXPECT_EQ(TooltipState::get().follow, 1);
  auto* tooltip = dynamic_cast<UIActorText*>(layer(menu, "CursorLayer")->getActor(KivWString("tooltip")));
  ASSERT_NE(tooltip, nullptr);
  input.move(500, 480);
  input.deliver();
  EXPECT_EQ(narrow(tooltip->getTextValue()), "$Start or go on with the story");
  EXPECT_TRUE(tooltip->isVisible());

  UILayer* options = layer(menu, "OptionsLayer");
  UILayer* game = layer(menu, "GameLayer");
  EXPECT_FALSE(GraphicsManager::getInstance()->isListed(options));
  input.press(500, 690);
  input.release(500, 690);
  input.frame();
  drawnFrames(2);
  EXPECT_TRUE(GraphicsManager::getInstance()->isListed(options));
  EXPECT_TRUE(options->isActive());
  EXPECT_FALSE(game->isActive());
  EXPECT_TRUE(game->isVisible());

  UIActor* knob = options->getActor(KivWString("VolumeKnob"));
  input.move(462, 340);
  input.press(462, 340);
  input.frame();
  input.move(900, 600);
  input.frame();
  EXPECT_EQ(menu->getSliderDrag().dragged, knob);
  EXPECT_FLOAT_EQ(knob->getPosition().x, 452.0f + 260.0f);
  EXPECT_FLOAT_EQ(knob->getPosition().y, 330.0f);
  EXPECT_FLOAT_EQ(menu->getSliderDrag().value[0], 1.0f);
  input.release(900, 600);
  input.frame();
  EXPECT_EQ(menu->getSliderDrag().dragged, nullptr);

  input.move(512, 478);
  input.press(512, 478);
  input.release(512, 478);
  input.frame();
  drawnFrames(2);
  EXPECT_FALSE(GraphicsManager::getInstance()->isListed(options));
  EXPECT_TRUE(game->isActive());
}

}  // namespace
