// The demo's UI sample screen opened from the main menu's "Sample" button
// through the real state stack and pointer input: drags on its scene pan
// the primary parallax plane (the followers by their share), drags on
// another page pan nothing, and Escape or "Back" closes it.
#include <gtest/gtest.h>

#include <SDL.h>

#include "DemoDataFixture.h"
#include "SampleScreen.h"
#include "UIActorParallax.h"
#include "UILayer.h"

namespace {

class SampleScreenTest : public DemoDataTest {
 protected:
  // One frame: a tap that closes the screen has the driver's manager
  // deleted at the next kernel frame.
  static void tap(UIInputDriver& input, UIActor* actor) {
    ASSERT_NE(actor, nullptr);
    const Vector2 at = actor->getPosition();
    input.move(uint16_t(at.x + 20), uint16_t(at.y + 20));
    input.press(uint16_t(at.x + 20), uint16_t(at.y + 20));
    input.release(uint16_t(at.x + 20), uint16_t(at.y + 20));
    input.frame();
  }
  // The menu up, its fade-in over; then a tap on "Sample" and frames until
  // the sample screen is on top.
  SampleScreen* openFromMenu() {
    GameState* menu = push("MainMenu");
    if (!menu) return nullptr;
    m_menu = menu;
    UIInputDriver input(menu->getUIManager());
    for (int i = 0; i < 100 && (i < 2 || menu->hasRunningEffects()); ++i) drawnFrames(1);
    drawnFrames(5);
    tap(input, menu->getUIManager()->getLayer(KivWString("GameLayer"))->getActor(KivWString("Sample")));
    for (int i = 0; i < 6 && top() == menu; ++i) drawnFrames(1);
    return dynamic_cast<SampleScreen*>(top());
  }
  // A stroke from (x0, y0) to (x1, y1) in two moves.
  static void drag(UIInputDriver& input, uint16_t x0, uint16_t y0, uint16_t x1, uint16_t y1) {
    input.move(x0, y0);
    input.press(x0, y0);
    input.frame();
    input.move(uint16_t((x0 + x1) / 2), uint16_t((y0 + y1) / 2));
    input.frame();
    input.move(x1, y1);
    input.frame();
    input.release(x1, y1);
    input.frame();
  }

  GameState* m_menu = nullptr;
};

TEST_F(SampleScreenTest, DragsOnTheScenePanThePrimaryPlaneAndEscapeCloses) {
  SampleScreen* sample = openFromMenu();
  ASSERT_NE(sample, nullptr);
  EXPECT_EQ(narrow(sample->getPageId()), "main");
  // The backdrop is drawn beneath the page.
  UILayer* backdrop = sample->getUIManager()->getLayer(KivWString("backdrop"));
  ASSERT_NE(backdrop, nullptr);
  EXPECT_TRUE(GraphicsManager::getInstance()->isListed(backdrop));
  EXPECT_TRUE(GraphicsManager::getInstance()->isListed(sample->getUIManager()->getLayer(KivWString("main"))));
  UIInputDriver input(sample->getUIManager());
  // The game's UI manager ignores its first updates' input.
  drawnFrames(12);

  // Not loaded yet (the file loads layers as they are shown): a drag on the
  // main page pans nothing and finds no plane.
  drag(input, 700, 400, 500, 400);
  EXPECT_EQ(sample->getScenePrimary(), nullptr);

  input.key(SDLK_s, true);
  input.frame();
  input.key(SDLK_s, false);
  input.frame();
  drawnFrames(2);
  EXPECT_EQ(narrow(sample->getPageId()), "scene");
  UILayer* scene = sample->getUIManager()->getLayer(KivWString("scene"));
  ASSERT_NE(scene, nullptr);
  auto* back = dynamic_cast<UIActorParallax*>(scene->getActor(KivWString("SCENEBack")));
  auto* middle = dynamic_cast<UIActorParallax*>(scene->getActor(KivWString("SCENEMiddle")));
  auto* front = dynamic_cast<UIActorParallax*>(scene->getActor(KivWString("SCENEFront")));
  ASSERT_TRUE(back && middle && front);
  EXPECT_EQ(sample->getScenePrimary(), back);

  // Each stroke from where the last one left the planes: the primary by the
  // drag within (-1024, 0), never vertically; the follower (range -512)
  // from -256 by its share, the reversed one the other way, each within
  // its range.
  const struct {
    uint16_t x0, y0, x1, y1;
    float back, middle, front;
  } strokes[] = {
      {700, 400, 500, 420, -200.0f, -356.0f, -156.0f},
      {100, 400, 1000, 300, 0.0f, -256.0f, -256.0f},
      {1000, 400, 0, 400, -1000.0f, -512.0f, 0.0f},
      {600, 400, 400, 400, -1024.0f, -512.0f, 0.0f},
  };
  for (const auto& s : strokes) {
    drag(input, s.x0, s.y0, s.x1, s.y1);
    EXPECT_FLOAT_EQ(back->getPosition().x, s.back) << s.x0 << "->" << s.x1;
    EXPECT_FLOAT_EQ(middle->getPosition().x, s.middle) << s.x0 << "->" << s.x1;
    EXPECT_FLOAT_EQ(front->getPosition().x, s.front) << s.x0 << "->" << s.x1;
    for (UIActorParallax* plane : {back, middle, front}) EXPECT_FLOAT_EQ(plane->getPosition().y, 0.0f);
  }
  // A pointer moving without a press pans nothing.
  input.move(100, 100);
  input.frame();
  EXPECT_FLOAT_EQ(back->getPosition().x, -1024.0f);
  drawnFrames(2);

  // The pop asked for here deletes the screen and its UI manager at the
  // next kernel frame: the driver is not used after it.
  input.key(SDLK_ESCAPE, true);
  input.frame();
  for (int i = 0; i < 6 && top() != m_menu; ++i) drawnFrames(1);
  EXPECT_EQ(top(), m_menu);
  drawnFrames(2);
}

TEST_F(SampleScreenTest, BackOnTheMainPageCloses) {
  SampleScreen* sample = openFromMenu();
  ASSERT_NE(sample, nullptr);
  UIInputDriver input(sample->getUIManager());
  // The game's UI manager ignores its first updates' input.
  drawnFrames(12);
  tap(input, sample->getUIManager()->getLayer(KivWString("main"))->getActor(KivWString("Back")));
  for (int i = 0; i < 6 && top() != m_menu; ++i) drawnFrames(1);
  EXPECT_EQ(top(), m_menu);
  drawnFrames(2);
}

}  // namespace
