// The main menu's page fade-in: which actors fade, the blot over the game
// layer and its speed, and the demo menu blotting its page into view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "BlotchPostEffect.h"
#include "BlotchText.h"
#include "EffectFixture.h"
#include "ClassFactory.h"
#include "GxAnim2DAttribute.h"
#include "GxImageResource.h"
#include "MainMenu.h"

namespace {

const char* kAnims = R"(<GxAnim2DAttribute>
    <Animation id="bfadeIn" maxFrame="32"><KeyFrames key="0" colorMask="0,0,0,0"/></Animation>
    <Animation id="fadeIn" maxFrame="17"><KeyFrames key="0" colorMask="0,0,0,0"/></Animation>
  </GxAnim2DAttribute>)";
const char* kPage = R"(<UILayer id="GameLayer">
    <UIActor id="bg"/><UIActor id="title" enabled="false"/><UIActor id="turned" rotate="10" enabled="false"/>
    <UIActor id="locked" donotenable="1"/></UILayer>)";
const char* kCursor =
    R"(<UILayer id="CursorLayer"><UIActor id="Cursor"/><UIActor id="CursorEffect"/></UILayer>)";

class MainMenuFadeInTest : public EffectTest {
 protected:
  static std::string animOf(UIActor* actor) {
    GxAnim2DAttribute* anim = actor ? actor->getKeyFrameAnimation() : nullptr;
    return anim ? narrow(anim->getId()) : "-";
  }
  UIActor* actor(GameState* state, const char* layer, const char* id) {
    return state->getUIManager()->getLayer(KivWString(layer))->getActor(KivWString(id));
  }
};

}  // namespace

TEST_F(MainMenuFadeInTest, ThePageFadesAndBlotsInAtTheCursorFadesSpeed) {
  struct Case {
    const char* name;
    bool anims;
    bool cursor;
    float speed;  // 0: no effect
  };
  for (const Case& c : {Case{"page and cursor", true, true, 2.0f}, Case{"page only", true, false, 1.0f},
                        Case{"no bfadeIn", false, true, 0.0f}}) {
    SCOPED_TRACE(c.name);
    addState("MainMenu", std::string(c.anims ? kAnims : "") + kPage + (c.cursor ? kCursor : ""));
    GameState* menu = push("MainMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->hasRunningEffects());
    menu->update(5.0f);  // the step after the loading: the fade starts after it
    EXPECT_EQ(menu->hasRunningEffects(), c.speed > 0);
    const char* fade = c.anims ? "bfadeIn" : "-";
    EXPECT_EQ(animOf(actor(menu, "GameLayer", "bg")), "-");
    EXPECT_EQ(animOf(actor(menu, "GameLayer", "title")), fade);
    EXPECT_EQ(animOf(actor(menu, "GameLayer", "turned")), "-");
    EXPECT_EQ(animOf(actor(menu, "GameLayer", "locked")), fade);
    EXPECT_EQ(actor(menu, "GameLayer", "title")->isEnabled(), c.anims);
    EXPECT_FALSE(actor(menu, "GameLayer", "turned")->isEnabled());
    if (c.anims) {
      EXPECT_FALSE(actor(menu, "GameLayer", "locked")->isEnabled());
    }
    if (c.cursor) {
      EXPECT_EQ(animOf(actor(menu, "CursorLayer", "Cursor")), c.anims ? "fadeIn" : "-");
      EXPECT_EQ(actor(menu, "CursorLayer", "CursorEffect")->isVisible(), !c.anims);
    }
    // The speed: 30 / (last frame - 2) of "fadeIn" (17) with a cursor layer,
    // else of "bfadeIn" (32); the blot ends after 1 / speed seconds.
    if (c.speed > 0) {
      const int steps = int(1.0f / c.speed / 0.125f + 0.5f);
      for (int i = 1; i < steps; ++i) menu->update(0.125f);
      EXPECT_TRUE(menu->hasRunningEffects());
      menu->update(0.125f);
      EXPECT_FALSE(menu->hasRunningEffects());
    }
    games().popStates(1);
    frame(3);
    ResourceManager::getInstance()->unloadPackage(KivWString("States/MainMenu.xml"));
  }
}

// The demo menu: the blot takes its page's drawables over the demo's map,
// right after the game layer, and hands them back shown half a second on.
TEST_F(MainMenuFadeInTest, TheDemoMenuBlotsItsPageIntoView) {
  loadDefaultShaders();
  registerClassFactory<GxImageResource>("GxImageResource");
  GxImageResource::registerExtensions();
  ResourceManager::getInstance()->setDataPath(KivWString(std::string(KIV_SOURCE_ROOT) + "/demo/"));
  ResourceManager::getInstance()->loadPackage(KivWString("States"));
  m_log.clear();
  GameState* menu = push("MainMenu");
  ASSERT_NE(menu, nullptr);
  menu->update(5.0f);
  ASSERT_TRUE(menu->hasRunningEffects());
  UILayer* game = menu->getUIManager()->getLayer(KivWString("GameLayer"));
  GxActor2D* title = actor(menu, "GameLayer", "STATICTitle")->getGxActor();
  ASSERT_NE(title, nullptr);
  GxLayer2D* blotted = title->getLayer();
  EXPECT_NE(blotted, game->getLayer2D());
  ASSERT_NE(blotted->m_pPostEffect, nullptr);
  EXPECT_NE(static_cast<BlotchPostEffect*>(blotted->m_pPostEffect)->getBlotchMap(), nullptr);
  std::vector<GxLayer*> order;
  for (GxLayer* l : GraphicsManager::getInstance()->getRenderList()) order.push_back(l);
  for (size_t i = 0; i < order.size(); ++i)
    if (order[i] == game) {
      ASSERT_LT(i + 1, order.size());
      EXPECT_EQ(order[i + 1], blotted);
    }
  // The layers (and the actors' fade) step with the graphics frame.
  for (int i = 0; i < 4; ++i) {
    menu->update(0.125f);
    GraphicsManager::getInstance()->renderFrame(125);
  }
  EXPECT_FALSE(menu->hasRunningEffects());
  EXPECT_EQ(title->getLayer(), game->getLayer2D());
  // The blot ended two animation frames before the page's fade does.
  EXPECT_LT(title->getColor()[3], 255);
  GraphicsManager::getInstance()->renderFrame(125);
  EXPECT_EQ(title->getColor()[3], 255);
  // Back in place: above the backdrop and the book ("bgback", "bg", each a
  // sprite and a label), which never left.
  std::vector<GxActor2D*> drawn;
  for (GxActor2D* a : game->getLayer2D()->getActors()) drawn.push_back(a);
  ASSERT_GE(drawn.size(), 5u);
  EXPECT_EQ(drawn[0], actor(menu, "GameLayer", "bgback")->getGxActor());
  EXPECT_EQ(drawn[2], actor(menu, "GameLayer", "bg")->getGxActor());
  EXPECT_EQ(drawn[4], title);
  for (const std::string& line : m_log.messages())
    for (const char* complaint : {"is not loaded: blotch", "OpenGL error"})
      EXPECT_EQ(line.find(complaint), std::string::npos) << line;
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}
