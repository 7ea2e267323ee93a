// The 2D actor base: local matrices, the scene tree's propagation, the
// attached animation's merge and the solid rectangle on the headless GL.
#include "GxActor2D.h"

#include <cmath>
#include <memory>

#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "GxLayer2D.h"
#include "GxTexture.h"
#include "ShaderGLSL.h"

namespace {

constexpr float kHalfPi = 1.5707963f;

struct Pose {
  Vector2 position{0, 0}, scale{1, 1}, pivot{0, 0}, skew{0, 0};
  float rotation = 0;
};

class CountingActor : public GxActor2DAttribute {
 public:
  void computeLocalMatrix() override {
    ++computed;
    GxActor2DAttribute::computeLocalMatrix();
  }
  bool dirty() const { return isDirty(); }
  int computed = 0;
};

class FakeAnimation : public GxActorAnimation {
 public:
  GxActorAnimation* clone() const override { return new FakeAnimation(*this); }
  void update(float seconds) override { elapsed += seconds; }
  bool isPastEnd() const override { return pastEnd; }
  bool isPaused() const override { return paused; }
  GxColour getColour() const override { return colour; }
  GxColour getColourMask() const override { return mask; }
  Vector2 getTranslation() const override { return translation; }
  float getRotation() const override { return rotation; }
  Vector2 getScale() const override { return scale; }
  Vector2 getSkew() const override { return skew; }
  float elapsed = 0;
  bool pastEnd = false, paused = false;
  GxColour colour{10, 20, 30, 40}, mask{255, 255, 255, 0};
  Vector2 translation{7, 8}, scale{2, 3}, skew{0, 0};
  float rotation = 0.5f;
};

class TexturedActor : public GxActor2D {
 public:
  explicit TexturedActor(const GxColourBuffer* t) : m_texture(t) {}
  const GxColourBuffer* getDrawnTexture() const override { return m_texture; }

 private:
  const GxColourBuffer* m_texture;
};

void expectNear(const Vector2& actual, const Vector2& expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
}

class GxActor2DGLTest : public GfxTest {};

}  // namespace

TEST(GxActor2D, PointMappingTable) {
  struct Case {
    const char* what;
    Pose pose;
    Vector2 local, world;
  };
  const Case cases[] = {
      {"position", {{5, 6}}, {1, 1}, {6, 7}},
      {"scale about the pivot keeps the pivot", {{30, 40}, {2, 2}, {10, 10}}, {10, 10}, {40, 50}},
      {"scale about the pivot", {{0, 0}, {2, 2}, {10, 10}}, {20, 10}, {30, 10}},
      {"skew x", {{0, 0}, {1, 1}, {0, 0}, {0.5f, 0}}, {2, 3}, {2, 4}},
      {"skew y", {{0, 0}, {1, 1}, {0, 0}, {0, 0.5f}}, {2, 3}, {3.5f, 3}},
      {"rotation", {{100, 0}, {1, 1}, {0, 0}, {0, 0}, kHalfPi}, {1, 0}, {100, 1}},
      {"rotation about the pivot", {{0, 0}, {1, 1}, {10, 0}, {0, 0}, kHalfPi}, {10, 0}, {10, 0}},
      {"rotate, then skew, then scale, then move", {{5, 5}, {2, 1}, {0, 0}, {0, 1}, kHalfPi}, {1, 0}, {7, 6}},
  };
  for (const Case& c : cases) {
    GxActor2D a;
    a.setPosition(c.pose.position);
    a.setScale(c.pose.scale);
    a.setRotateCenter(c.pose.pivot);
    a.setSkew(c.pose.skew);
    a.setRotation(c.pose.rotation);
    Matrix2D m;
    expectNear(a.getWorldMatrix(m).transformPoint(c.local), c.world, c.what);
  }
}

TEST(GxActor2D, TheTransformParentPrefixesTheWorldMatrix) {
  GxActor2D parent, child;
  parent.setPosition({100, 0});
  parent.setScale({2, 2});
  child.setPosition({1, 1});
  child.m_pTransformParent = &parent;
  Matrix2D m;
  expectNear(child.getWorldMatrix(m).transformPoint({0, 0}), {102, 2}, "composed");
  // The scene tree does not compose.
  child.m_pTransformParent = nullptr;
  child.setParent(&parent);
  expectNear(child.getWorldMatrix(m).transformPoint({0, 0}), {1, 1}, "tree only");
}

TEST(GxActor2D, PropagationThroughTheSceneTree) {
  CountingActor parent;
  GxActor2D child, grandchild;
  child.setParent(&parent);
  grandchild.setParent(&child);
  parent.update(0);
  parent.setPosition({0, 0});  // unchanged: not dirty, children untouched
  EXPECT_FALSE(parent.dirty());

  parent.setPosition({10, 10});
  child.setPosition({0, 0});
  grandchild.setPosition({3, 3});
  parent.setPosition({15, 5});
  expectNear(*child.getPosition(), {5, -5}, "child moved by the delta");
  expectNear(*grandchild.getPosition(), {8, -2}, "grandchild too");
  EXPECT_TRUE(parent.dirty());

  child.setScale({5, 5});
  parent.setScale({2, 2});
  expectNear(*child.getScale(), {2, 2}, "absolute scale");
  expectNear(*grandchild.getScale(), {2, 2}, "absolute scale below");
  parent.setSkew({0.25f, 0});
  expectNear(*grandchild.getSkew(), {0.25f, 0}, "absolute skew");

  child.setRotation(1.0f);
  parent.setRotation(0.5f);
  EXPECT_FLOAT_EQ(child.getRotation(), 1.5f);
  parent.setRotateCenter({4, 4});
  expectNear(*child.getRotateCenter(), {0, 0}, "pivot not passed on");

  const uint8_t x[4] = {1, 2, 3, 4}, y[4] = {9, 9, 9, 9};
  child.setColor(x);
  grandchild.setColor(y);
  parent.setColor(x);  // child already has it: stops there
  EXPECT_EQ(grandchild.getColor()[0], 9);
  EXPECT_EQ(parent.getColor()[3], 4);
  parent.setAlpha(200);
  EXPECT_EQ(child.getColor()[3], 200);
  EXPECT_EQ(grandchild.getColor()[3], 200);
}

TEST(GxActor2D, DestroyingAParentHandsItsChildrenToTheGrandparent) {
  GxActor2D grandparent, a, b, c;
  auto* parent = new GxActor2D;
  parent->setParent(&grandparent);
  for (GxActor2D* k : {&a, &b, &c}) k->setParent(parent);
  EXPECT_EQ(parent->getFirstChild(), &c);  // the newest child comes first
  a.setPosition({1, 2});
  delete parent;
  int children = 0;
  for (GxActor2DAttribute* k = grandparent.getFirstChild(); k; k = k->getNextSibling()) {
    EXPECT_EQ(k->getParent(), &grandparent);
    ++children;
  }
  EXPECT_EQ(children, 3);
  expectNear(*a.getPosition(), {1, 2}, "own position kept");

  auto* root = new GxActor2D;
  GxActor2D orphan;
  orphan.setParent(root);
  delete root;
  EXPECT_EQ(orphan.getParent(), nullptr);
  EXPECT_EQ(orphan.getNextSibling(), nullptr);
}

TEST(GxActor2D, SettersThatIgnoreValuesAndReset) {
  GxActor2D a;
  a.setColorBlend(2);
  a.setColorBlend(3);
  EXPECT_EQ(a.getColorBlend(), 2);
  a.setBlendMode(9);
  EXPECT_EQ(a.getBlendMode(), 9);
  a.setPosition({4, 4});
  a.setRotateCenter({3, 3});
  a.setScale({2, 2});
  a.setAlpha(0);
  a.reset();
  expectNear(*a.getPosition(), {0, 0}, "origin");
  expectNear(*a.getScale(), {1, 1}, "scale");
  expectNear(*a.getRotateCenter(), {3, 3}, "pivot stays");
  EXPECT_EQ(a.getColor()[3], 255);
  EXPECT_EQ(a.getBlendMode(), 9);
  EXPECT_EQ(a.getShaderName(), KivWString("Default"));
}

TEST(GxActor2D, TheAnimationMergesColourThroughItsMask) {
  GxActor2DAttribute a;  // the attribute base runs animations; plain GxActor2D does not
  const uint8_t own[4] = {200, 201, 202, 203};
  a.setColor(own);
  FakeAnimation anim;
  a.setAnimation(&anim);
  ASSERT_NE(a.getAnimation(), &anim);  // a private copy
  a.update(0.5f);
  EXPECT_EQ(a.getColor()[0], 10);
  EXPECT_EQ(a.getColor()[1], 20);
  EXPECT_EQ(a.getColor()[2], 30);
  EXPECT_EQ(a.getColor()[3], 203);
  expectNear(*a.getPosition(), {7, 8}, "translation");
  expectNear(*a.getScale(), {2, 3}, "scale");
  EXPECT_FLOAT_EQ(a.getRotation(), 0.5f);
  EXPECT_FLOAT_EQ(static_cast<FakeAnimation*>(a.getAnimation())->elapsed, 0.5f);

  FakeAnimation paused = anim;
  paused.paused = true;
  paused.translation = {100, 100};
  a.setAnimation(&paused);
  a.update(0.1f);
  expectNear(*a.getPosition(), {7, 8}, "paused: nothing applied");
  a.setAnimation(nullptr);
  EXPECT_EQ(a.getAnimation(), nullptr);

  GxActor2D plain;
  plain.setAnimation(&anim);
  plain.update(0.5f);
  expectNear(*plain.getPosition(), {0, 0}, "GxActor2D::update is empty");
}

TEST_F(GxActor2DGLTest, EffectiveShaderNameFollowsTheDrawnTexture) {
  GxTextureETC1 alpha(GxTextureETC1::kWithAlpha, 4, 4, false, false);
  GxTextureETC1 colourOnly(GxTextureETC1::kColourOnly, 4, 4, false, false);
  GxTexture rgba(4, 4, false, false);
  EXPECT_EQ(TexturedActor(&alpha).getEffectiveShaderName(), KivWString("ETC1A_Default"));
  EXPECT_EQ(TexturedActor(&colourOnly).getEffectiveShaderName(), KivWString("Default"));
  EXPECT_EQ(TexturedActor(&rgba).getEffectiveShaderName(), KivWString("Default"));
  TexturedActor text(&alpha);
  text.setShaderName("DefaultFont");
  EXPECT_EQ(text.getEffectiveShaderName(), KivWString("ETC1A_DefaultFont"));
}

TEST_F(GxActor2DGLTest, RectangleReadsBackExactly) {
  loadDefaultShaders();
  GLTestContext::clear({0, 0, 0, 255});
  GxLayer2D layer;
  GxActor2DRect rect, empty;
  rect.setRect(100, 50, 200, 100);
  rect.setPosition({10, 20});  // drawn at (110, 70) to (310, 170)
  const uint8_t colour[4] = {10, 200, 30, 255};
  rect.setColor(colour);
  empty.setRect(500, 500, 0, 100);
  empty.setColor(colour);
  layer.addActor(&rect);
  layer.addActor(&empty);
  // A texture bound before must not tint the untextured rectangle.
  GxTexture t(2, 2, false, true);
  t.upload();
  GraphicsManager::getInstance()->bindTexture(&t, 0);
  GraphicsManager::getInstance()->forgetCurrentTexture();
  GraphicsManager::getInstance()->getCurrentShader()->resetState();
  layer.render();
  EXPECT_EQ(gl.pixel(111, 71), (Rgba{10, 200, 30, 255}));
  EXPECT_EQ(gl.pixel(308, 168), (Rgba{10, 200, 30, 255}));
  EXPECT_EQ(gl.pixel(108, 71), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(gl.pixel(111, 172), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(gl.pixel(312, 100), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(gl.pixel(500, 550), (Rgba{0, 0, 0, 255}));  // width 0: nothing
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}
