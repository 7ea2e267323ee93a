// The ink-blot transition: its timing, the alphas it takes and hands back,
// its post effect's shader set-up, and frames drawn through it for real.
#include "BlotchText.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BlotchPostEffect.h"
#include "EffectFixture.h"
#include "GameRandom.h"
#include "GxImageResource.h"
#include "GxTexture.h"
#include "MainMenu.h"
#include "Random.h"
#include "ShaderGLSL.h"

namespace {

constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};

// A blotch map whose left half is black (opens first) and right half white
// (opens last).
class HalfMap : public GxImageResource {
 public:
  HalfMap() {
    m_pTexture = new GxTexture(64, 64, false, true);
    uint8_t* p = m_pTexture->getPixels();
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x) {
        uint8_t* texel = p + (y * 64 + x) * 4;
        texel[0] = texel[1] = texel[2] = x < 32 ? 0 : 255;
        texel[3] = 255;
      }
    m_pTexture->createTexture();
    m_pTexture->upload();
  }
};

class BlotchTextTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    loadDefaultShaders();
  }
  HalfMap* addMap() {
    auto* map = new HalfMap;
    EXPECT_TRUE(ResourceManager::getInstance()->addResource(map, KivWString(BlotchText::kBlotchMap)));
    return map;
  }
  // The menu whose game flow knows the scene "hall", published.
  std::unique_ptr<MainMenu> menuKnowingHall() {
    addXml("States/GameFlowPart1.xml", R"(<KIV><GameFlow id="GameFlow"><GlobalSettings><SceneSetup>
      <Scene id="hall"/></SceneSetup></GlobalSettings></GameFlow></KIV>)");
    auto menu = std::make_unique<MainMenu>();
    menu->publishInstance();
    return menu;
  }
  // A blue "bg" over the whole screen, beneath it "under", above it the red
  // "title" (x 100-900, y 250-350) and a green rectangle turned by 0.3 rad.
  UILayer* screen() {
    UILayer* layer = listedLayer("screen");
    rect(layer, "under", 0, 0, 50, 50, kGreen);
    rect(layer, "bg", 0, 0, 1024, 768, kBlue);
    rect(layer, "title", 100, 250, 800, 100, kRed);
    UIActor* turned = rect(layer, "turned", 0, 0, 200, 100, kGreen);
    turned->setPosition(Vector2(100, 500));
    turned->setRotation(0.3f);
    return layer;
  }
  // The title's left (under the map's black half) and right (white half).
  std::pair<Rgba, Rgba> title() {
    GraphicsManager::getInstance()->update(16);
    return {gl.pixel(256, 300), gl.pixel(768, 300)};
  }
};

}  // namespace

// Speed 0.5 in steps of 1/1024 s: progress moves by exactly 1/2048. The
// alpha reaches 2 once progress passes 2 / 2.01 (step 2038), and the effect
// ends with the step that makes progress 1 (2.0 s).
TEST_F(BlotchTextTest, ARevealReachesFullAlphaJustBeforeItEndsAtTwoSeconds) {
  UILayer* layer = screen();
  BlotchText effect(1024, 768, layer->getLayer2D(), layer, true);
  EXPECT_FLOAT_EQ(effect.getSpeed(), 0.5f);
  const float step = 1.0f / 1024.0f;
  for (int i = 1; i <= 2037; ++i) ASSERT_TRUE(effect.update(step)) << i;
  EXPECT_LT(effect.getAlpha(), 2.0f);
  EXPECT_NEAR(effect.getAlpha(), 2037.0f / 2048.0f * 2.01f, 1e-5f);
  EXPECT_TRUE(effect.update(step));
  EXPECT_EQ(effect.getAlpha(), 2.0f);
  for (int i = 2039; i <= 2047; ++i) ASSERT_TRUE(effect.update(step)) << i;
  EXPECT_FALSE(effect.update(step));
  EXPECT_EQ(effect.getProgress(), 1.0f);
  EXPECT_EQ(effect.getAlpha(), 2.0f);
  EXPECT_FALSE(effect.update(step));  // it stays at its end
}

TEST_F(BlotchTextTest, TheStartingAlphaIsZeroForARevealAndTwoForAHide) {
  UILayer* layer = screen();
  for (bool reveal : {true, false}) {
    BlotchText effect(1024, 768, layer->getLayer2D(), layer, reveal);
    EXPECT_EQ(effect.getAlpha(), reveal ? 0.0f : 2.0f);
    EXPECT_TRUE(effect.update(0.0f));
    EXPECT_EQ(effect.getAlpha(), reveal ? 0.0f : 2.0f);
    EXPECT_EQ(effect.getBlotch()->getAlpha(), effect.getAlpha());
    effect.update(1.0f);
    EXPECT_NEAR(effect.getAlpha(), 1.005f, 1e-5f);  // half way either way
    effect.finish();
  }
}

// A reveal takes with alpha 0 and hands back with the resting alpha; a hide
// takes with the resting alpha and hands back with 0. A "sceneName" the game
// flow does not know rests at 0.
TEST_F(BlotchTextTest, TheAlphasTakenAndHandedBack) {
  auto menu = menuKnowingHall();
  struct Case {
    bool reveal;
    const char* sceneName;
    int taken;
    int back;
  };
  const Case cases[] = {{true, nullptr, 0, 255}, {false, nullptr, 255, 0}, {true, "hall", 0, 255},
                        {true, "attic", 0, 0},   {false, "attic", 0, 0},   {false, "", 255, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.reveal ? "reveal " : "hide ") + (c.sceneName ? c.sceneName : "-"));
    UILayer* layer = listedLayer("screen");
    UIActor* text = rect(layer, "text", 0, 0, 10, 10, {10, 20, 30, 128});
    if (c.sceneName) setAttribute(text, "sceneName", c.sceneName);
    {
      BlotchText effect(1024, 768, layer->getLayer2D(), layer, c.reveal);
      EXPECT_EQ(drawable(text)->getLayer(), effect.getEffectLayer());
      EXPECT_EQ(drawable(text)->getColor()[3], c.taken);
      while (effect.update(0.25f)) {
      }
      effect.finish();
      EXPECT_EQ(drawable(text)->getLayer(), layer->getLayer2D());
      EXPECT_EQ(drawable(text)->getColor()[3], c.back);
      EXPECT_EQ(drawable(text)->getColor()[0], 10);  // only the alpha changes
    }
    m_layers.clear();
  }
}

// What the blotch leaves in its layer: "under" and "bg" (the background and
// what lies beneath it) and the turned rectangle; the title moves.
TEST_F(BlotchTextTest, OnlyUnturnedActorsAboveTheBackgroundAreBlotched) {
  UILayer* layer = screen();
  BlotchText effect(1024, 768, layer->getLayer2D(), layer, false);
  EXPECT_EQ(ids(layer->getLayer2D()), "under bg turned");
  EXPECT_EQ(ids(effect.getEffectLayer()), "title");
  effect.finish();
  EXPECT_EQ(ids(layer->getLayer2D()), "under bg title turned");
}

TEST_F(BlotchTextTest, TheOffsetComesFromTheGamesGeneratorAndTheMapRepeats) {
  HalfMap* map = addMap();
  UILayer* layer = screen();
  gameRandom().seed(kGameRandomSeed);
  Random expected(14);
  const float x = expected.range(0, 1);
  const float y = expected.range(0, 1);
  BlotchText first(1024, 768, layer->getLayer2D(), layer, true);
  EXPECT_EQ(first.getBlotch()->getOffsetX(), x);
  EXPECT_EQ(first.getBlotch()->getOffsetY(), y);
  EXPECT_EQ(first.getBlotch()->getBlotchMap(), map->getTexture());
  EXPECT_EQ(first.getPostEffect(), first.getBlotch());
  EXPECT_EQ(first.getEffectLayer()->m_pPostEffect, first.getBlotch());
  BlotchText second(1024, 768, layer->getLayer2D(), layer, true);
  EXPECT_EQ(second.getBlotch()->getOffsetX(), expected.range(0, 1));
  GLint wrap[2] = {};
  glBindTexture(GL_TEXTURE_2D, map->getTexture()->getTextureName());
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap[0]);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap[1]);
  EXPECT_EQ(wrap[0], GL_REPEAT);
  EXPECT_EQ(wrap[1], GL_REPEAT);
}

TEST_F(BlotchTextTest, SelectShaderBindsTheMapOnUnitOneAndSetsTheUniforms) {
  HalfMap* map = addMap();
  BlotchPostEffect blotch;
  blotch.setAlpha(1.25f);
  blotch.setOffset(0.25f, 0.75f);
  blotch.selectShader();
  ShaderGLSL* shader = GraphicsManager::getInstance()->getCurrentShader();
  ASSERT_NE(shader, nullptr);
  EXPECT_EQ(shader->getName(), "Blotch");
  // Without a map nothing is bound and no uniform is set.
  GLint unit1 = -1;
  glActiveTexture(GL_TEXTURE1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &unit1);
  EXPECT_EQ(unit1, 0);
  const GLuint program = shader->getProgram();
  GLfloat alpha = -1;
  glGetUniformfv(program, glGetUniformLocation(program, "alpha"), &alpha);
  EXPECT_EQ(alpha, 0.0f);

  blotch.setBlotchMap(map->getTexture());
  blotch.selectShader();
  glActiveTexture(GL_TEXTURE1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &unit1);
  EXPECT_EQ(GLuint(unit1), map->getTexture()->getTextureName());
  glGetUniformfv(program, glGetUniformLocation(program, "alpha"), &alpha);
  EXPECT_EQ(alpha, 1.25f);
  GLint sampler = -1;
  glGetUniformiv(program, glGetUniformLocation(program, "s_texture2"), &sampler);
  EXPECT_EQ(sampler, 1);
  GLfloat offset[2] = {};
  glGetUniformfv(program, glGetUniformLocation(program, "offset"), offset);
  EXPECT_EQ(offset[0], 0.25f);
  EXPECT_EQ(offset[1], 0.75f);
  glActiveTexture(GL_TEXTURE0);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

// A hide drawn frame by frame over the background: the title is drawn over
// "bg" through the blot (its left half, under the map's black, stays
// longest), the turned rectangle stays in its layer untouched, and the
// hand-back leaves the title at alpha 0.
TEST_F(BlotchTextTest, AHideDrawnOverTheBackground) {
  addMap();
  UILayer* layer = screen();
  BlotchText effect(1024, 768, layer->getLayer2D(), layer, false);
  effect.getBlotch()->setOffset(0, 0);
  effect.setSpeed(1.0f);
  EXPECT_EQ(title(), std::make_pair(kRed, kRed));
  EXPECT_EQ(gl.pixel(140, 550), kGreen);
  effect.update(0.5f);  // alpha 1.005: the black half shows, the white one hardly
  auto [left, right] = title();
  EXPECT_EQ(left, kRed);
  EXPECT_TRUE(rgbaNear(right, kBlue, 2)) << toString(right);
  EXPECT_FALSE(effect.update(0.5f));
  EXPECT_EQ(title(), std::make_pair(kBlue, kBlue));
  EXPECT_EQ(gl.pixel(140, 550), kGreen);
  effect.finish();
  EXPECT_EQ(title(), std::make_pair(kBlue, kBlue));
  EXPECT_EQ(gl.pixel(140, 550), kGreen);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

// A reveal: the screen's own fade animation brings the taken actors' alpha
// up meanwhile (here set by hand); the blot lets the black half through
// first, and the hand-back leaves the title shown in its own layer.
TEST_F(BlotchTextTest, ARevealDrawnOverTheBackground) {
  addMap();
  UILayer* layer = screen();
  auto* effect = new BlotchText(1024, 768, layer->getLayer2D(), layer, true);
  effect->getBlotch()->setOffset(0, 0);
  UIActor* text = layer->getActor(KivWString("title"));
  EXPECT_EQ(title(), std::make_pair(kBlue, kBlue));
  drawable(text)->setAlpha(255);
  EXPECT_EQ(title(), std::make_pair(kBlue, kBlue));  // alpha 0: nothing yet
  effect->update(1.0f);                              // alpha 1.005
  auto [left, right] = title();
  EXPECT_EQ(left, kRed);
  EXPECT_TRUE(rgbaNear(right, kBlue, 2)) << toString(right);
  effect->update(1.0f);
  EXPECT_EQ(title(), std::make_pair(kRed, kRed));
  effect->finish();
  delete effect;
  EXPECT_EQ(ids(layer->getLayer2D()), "under bg title turned");
  EXPECT_EQ(title(), std::make_pair(kRed, kRed));
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

// Without the map the blot only selects "Blotch" (logged once per run); the
// effects still run their two seconds and hand back.
TEST_F(BlotchTextTest, WithoutTheMapTheEffectsStillEnd) {
  addState("Credits", R"(<UILayer id="GameLayer"/>)");
  GameState* state = push("Credits");
  ASSERT_NE(state, nullptr);
  UILayer* layer = screen();
  UILayer* other = listedLayer("other");
  UIActor* shown = rect(other, "shown", 0, 0, 10, 10);
  m_log.clear();
  auto* hide = new BlotchText(1024, 768, layer->getLayer2D(), layer, false);
  EXPECT_EQ(hide->getBlotch()->getBlotchMap(), nullptr);
  EXPECT_EQ(
      m_log.messages(),
      (std::vector<std::string>{"\"UI_FrontendCommon/blotchmap.png\" is not loaded: blotch transitions draw "
                                "without their map"}));
  m_log.clear();
  auto* reveal = new BlotchText(1024, 768, other->getLayer2D(), other, true);
  EXPECT_TRUE(m_log.messages().empty());
  state->addBufferedEffect(hide);
  state->addBufferedEffect(reveal);
  for (int i = 0; i < 7; ++i) state->update(0.25f);
  EXPECT_TRUE(state->hasRunningEffects());
  GraphicsManager::getInstance()->update(16);  // drawn without a map: no GL error
  state->update(0.25f);
  EXPECT_FALSE(state->hasRunningEffects());
  EXPECT_EQ(ids(layer->getLayer2D()), "under bg title turned");
  EXPECT_EQ(drawable(layer->getActor(KivWString("title")))->getColor()[3], 0);
  EXPECT_EQ(ids(other->getLayer2D()), "shown");
  EXPECT_EQ(drawable(shown)->getColor()[3], 255);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

// Speed 0 never ends by itself: the 10-second bound ends it as at its end, so
// a reveal still hands its text back shown and a hide hidden.
TEST_F(BlotchTextTest, SpeedZeroEndsAtTenSecondsAsAtItsEnd) {
  addMap();
  addState("Credits", R"(<UILayer id="GameLayer"/>)");
  GameState* state = push("Credits");
  ASSERT_NE(state, nullptr);
  for (bool reveal : {true, false}) {
    SCOPED_TRACE(reveal);
    UILayer* layer = screen();
    auto* effect = new BlotchText(1024, 768, layer->getLayer2D(), layer, reveal);
    effect->setSpeed(0.0f);
    state->addBufferedEffect(effect);
    for (int i = 0; i < 19; ++i) state->update(0.5f);
    EXPECT_TRUE(state->hasRunningEffects());
    EXPECT_EQ(ids(layer->getLayer2D()), "under bg turned");
    state->update(0.5f);
    EXPECT_FALSE(state->hasRunningEffects());
    EXPECT_EQ(ids(layer->getLayer2D()), "under bg title turned");
    EXPECT_EQ(drawable(layer->getActor(KivWString("title")))->getColor()[3], reveal ? 255 : 0);
    m_layers.clear();
  }
}
