// 2D layers: actor membership, blend states per mode, cameras and
// viewports, drawing into a layer's own target, and the textured quad.
#include "GxLayer2D.h"

#include <array>
#include <cstring>

#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "GxRenderedTexture.h"
#include "GxTexture.h"
#include "LogCapture.h"
#include "ShaderGLSL.h"
#include "TestAssert.h"

namespace {

// The base SetUp runs first, so whatever GfxTest prepares is in place before the shaders load.
// Tests below pick shaders by name ("ETC1A_Default", "DefaultFont") and rely on this step having
// run.
class GxLayer2DTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    loadDefaultShaders();
  }
};

// Copies the list in iteration order, so comparing with a vector checks both who is in the layer
// and in which order.
std::vector<GxActor2D*> actorsOf(const GxLayer2D& layer) {
  std::vector<GxActor2D*> out;
  for (GxActor2D* a : layer.getActors()) out.push_back(a);
  return out;
}

// Reads the state back in the order of the tables below: source and destination for colour, then
// for alpha. GL keeps a single current blend function, so after a render this shows what the last
// actor that set one left behind.
std::array<GLint, 4> blendState() {
  std::array<GLint, 4> s{};
  glGetIntegerv(GL_BLEND_SRC_RGB, &s[0]);
  glGetIntegerv(GL_BLEND_DST_RGB, &s[1]);
  glGetIntegerv(GL_BLEND_SRC_ALPHA, &s[2]);
  glGetIntegerv(GL_BLEND_DST_ALPHA, &s[3]);
  return s;
}

// GL_VIEWPORT writes four integers at once (x, y, width, height), so the array must hold at least
// four.
std::array<GLint, 4> viewport() {
  std::array<GLint, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

// The caller owns the returned actor. The tests wrap it in a unique_ptr declared after the layer,
// so the actor is destroyed first and takes itself off the list.
GxActor2DRect* makeRect(float x, float y, float w, float h, const Rgba& c, uint8_t blend = 0) {
  auto* r = new GxActor2DRect;
  r->setRect(x, y, w, h);
  r->setColor(c.data());
  r->setBlendMode(blend);
  return r;
}

// Draws part of a texture through the manager's textured quad.
class QuadActor : public GxActor2D {
 public:
  // The texture is kept as a plain pointer and must outlive the actor. A source width of -1 stands
  // for the rest of the texture from srcX on.
  QuadActor(GxColourBuffer* t, int16_t srcX, int16_t srcW) : m_texture(t), m_srcX(srcX), m_srcW(srcW) {}
  void render(const Matrix3D& viewProjection) override {
    Matrix2D world;
    getWorldMatrix(world);
    GraphicsManager* gm = GraphicsManager::getInstance();
    gm->setMVPMatrix(viewProjection);
    const uint8_t* c = getColor();
    // Alpha goes first in the colour arguments, so the RGBA bytes are passed as 3, 0, 1, 2. The
    // world matrix travels separately from the view-projection set just above. The -1 sizes take
    // the full source height and draw at the source's own size before the world matrix applies.
    gm->drawTexturedQuad(m_texture, m_srcX, 0, m_srcW, -1, 0, 0, -1, -1, &world, c[3], c[0], c[1], c[2]);
  }

 private:
  GxColourBuffer* m_texture;
  int16_t m_srcX, m_srcW;
};

// Raises a GL error while drawing.
class FaultyActor : public GxActor2D {
 public:
  // 0x7FFF is not a capability glEnable accepts, so GL records GL_INVALID_ENUM (0x0500) and draws
  // nothing. The error stays pending until something calls glGetError.
  void render(const Matrix3D&) override { glEnable(0x7FFF); }
};

}  // namespace

TEST_F(GxLayer2DTest, MembershipTable) {
  // The layers are declared before the actors and so are destroyed after them. At the end c is
  // still listed in other, and its destructor can still reach that layer.
  GxLayer2D layer, other;
  GxActor2DRect a, b, c, outsider;
  EXPECT_TRUE(layer.addActor(&a));
  // Adding an actor to the layer it is already in succeeds but makes no second entry.
  EXPECT_TRUE(layer.addActor(&a));
  EXPECT_EQ(actorsOf(layer), (std::vector<GxActor2D*>{&a}));
  layer.addActor(&b);
  layer.addActor(&c);
  // Inserting a listed actor moves it. A null second argument means the end, so a, b, c becomes b,
  // c, a; naming b next puts a back in front of it.
  layer.insertActor(&a, nullptr);
  EXPECT_EQ(actorsOf(layer), (std::vector<GxActor2D*>{&b, &c, &a}));
  layer.insertActor(&a, &b);
  EXPECT_EQ(actorsOf(layer), (std::vector<GxActor2D*>{&a, &b, &c}));
  layer.insertActor(&b, &outsider);  // not listed: appended
  EXPECT_EQ(actorsOf(layer), (std::vector<GxActor2D*>{&a, &c, &b}));
  EXPECT_EQ(b.getLayer(), &layer);

  // An actor belongs to one layer at a time. The refused call leaves other empty, and changing
  // layers takes a removal first, as c shows below.
  EXPECT_EQ(assertMessageOf([&] { other.addActor(&a); }),
            "The GxActor2D already belongs to another GxLayer2D");
  EXPECT_TRUE(actorsOf(other).empty());
  EXPECT_TRUE(layer.removeActor(&c));
  EXPECT_FALSE(layer.removeActor(&c));
  EXPECT_EQ(c.getLayer(), nullptr);
  EXPECT_TRUE(other.addActor(&c));
  EXPECT_EQ(c.getLayer(), &other);

  a.reset();  // leaves the layer
  EXPECT_EQ(actorsOf(layer), (std::vector<GxActor2D*>{&b}));
  {
    // The actor dies while still listed. Its destructor has to unlink it, or the layer would keep
    // a dangling pointer and use it on the next render.
    GxActor2DRect temporary;
    layer.addActor(&temporary);
  }  // destroyed: gone from the list
  EXPECT_EQ(actorsOf(layer), (std::vector<GxActor2D*>{&b}));
  // Clearing must also reset the back pointer in the actor; otherwise b would still claim a layer
  // that no longer lists it and could not join another.
  layer.clearActors();
  EXPECT_EQ(b.getLayer(), nullptr);
  EXPECT_TRUE(actorsOf(layer).empty());
}

TEST_F(GxLayer2DTest, BlendStateTableByMode) {
  struct Case {
    uint8_t mode;
    std::array<GLint, 4> state;  // src rgb, dst rgb, src alpha, dst alpha
  };
  // Each row follows from result = source * first factor + destination * second. Mode 1 therefore
  // adds the alpha-weighted colour to what is there, and mode 3 multiplies the two colours, since
  // the destination itself is weighted with zero.
  const Case cases[] = {
      {0, {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA}},
      {1, {GL_SRC_ALPHA, GL_ONE, GL_ONE, GL_ONE}},
      {3, {GL_DST_COLOR, GL_ZERO, GL_DST_COLOR, GL_ZERO}},
      {4, {GL_ONE, GL_ONE, GL_DST_COLOR, GL_SRC_COLOR}},
      {5, {GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA}},
  };
  for (const Case& c : cases) {
    GxLayer2D layer;
    std::unique_ptr<GxActor2DRect> r(makeRect(0, 0, 4, 4, {1, 2, 3, 255}, c.mode));
    layer.addActor(r.get());
    // ONE, ZERO matches no row of the table, so a render that set no blend state at all would show
    // up as a failure.
    glBlendFunc(GL_ONE, GL_ZERO);
    layer.render();
    EXPECT_EQ(blendState(), c.state) << int(c.mode);
    // Mode 2 ("sub") and unknown modes leave what the previous actor set.
    for (uint8_t keep : {2, 6}) {
      // The extra actor is listed after r, so r sets the case's state and this one must leave it
      // alone. It is destroyed at the end of the pass and drops off the layer, so the pass for 6
      // does not also draw the one for 2.
      std::unique_ptr<GxActor2DRect> k(makeRect(0, 0, 4, 4, {1, 2, 3, 255}, keep));
      layer.addActor(k.get());
      layer.render();
      EXPECT_EQ(blendState(), c.state) << int(c.mode) << " then " << int(keep);
    }
  }
  // Into the layer's own target, mode 0 composites underneath.
  GxLayer2D layer;
  GxRenderedTexture target(64, 64);
  layer.setRenderTarget(0, &target);
  std::unique_ptr<GxActor2DRect> r(makeRect(0, 0, 4, 4, {1, 2, 3, 255}, 0));
  layer.addActor(r.get());
  layer.render();
  // The same mode 0 gives SRC_ALPHA, ONE_MINUS_SRC_ALPHA on the screen. Here the destination's
  // alpha decides how much of the new colour still shows, which fits drawing the nearest actor
  // first.
  EXPECT_EQ(blendState(), (std::array<GLint, 4>{GL_ONE_MINUS_DST_ALPHA, GL_DST_ALPHA, GL_ONE, GL_ONE}));
  // An invisible actor is neither bound nor drawn: no blend change.
  GxLayer2D plain;
  // Mode 3 would set DST_COLOR, ZERO if the actor were bound. The seeded ONE, ZERO must survive
  // instead; glBlendFunc sets the colour and alpha pairs alike, hence four values.
  std::unique_ptr<GxActor2DRect> hidden(makeRect(0, 0, 4, 4, {1, 2, 3, 255}, 3));
  hidden->setVisible(false);
  plain.addActor(hidden.get());
  glBlendFunc(GL_ONE, GL_ZERO);
  plain.render();
  EXPECT_EQ(blendState(), (std::array<GLint, 4>{GL_ONE, GL_ZERO, GL_ONE, GL_ZERO}));
}

TEST_F(GxLayer2DTest, ViewportFollowsTheDisplayScale) {
  GxLayer2D layer;
  // 1440 by 1080 has the same 4:3 shape as the 1024 by 768 view that the camera test reads back,
  // so the viewport fills the window.
  GraphicsManager::getInstance()->setWindowWidth(1440);
  GraphicsManager::getInstance()->setWindowHeight(1080);
  layer.render();
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 1440, 1080}));
  GraphicsManager::getInstance()->setWindowWidth(1920);
  // Height now limits the scale: 1080 / 768 = 1.40625, against 1920 / 1024 = 1.875. The width
  // stays 1024 * 1.40625 = 1440, and the offset of 10 becomes 14.06, read back as 14.
  layer.getCamera().data()->offsetX = 10;
  layer.render();  // pillar-boxed: the offset is scaled too
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{14, 0, 1440, 1080}));
}

TEST_F(GxLayer2DTest, ALayersOwnTargetIsDrawnFlippedToTheTargetsSize) {
  GxLayer2D layer;
  GxRenderedTexture target(512, 256);
  layer.setRenderTarget(0, &target);
  std::unique_ptr<GxActor2DRect> r(makeRect(0, 0, 100, 50, {255, 0, 0, 255}));
  layer.addActor(r.get());
  layer.render();
  // Projection type 1 is the orthographic one; fresh camera data starts at 0. Its extents and
  // viewport must match the target's 512 by 256 rather than the window.
  const GxCamera3DData& cam = *layer.getCamera().data();
  EXPECT_EQ(cam.projectionType, 1u);
  EXPECT_EQ(cam.right, 512.0f);
  EXPECT_EQ(cam.bottom, 256.0f);
  EXPECT_EQ(cam.viewportWidth, 512u);
  EXPECT_EQ(cam.viewportHeight, 256u);
  EXPECT_EQ(layer.getWidth(), 512u);
  // Texture row 0 is the picture's top row: the rectangle at the top-left
  // lies in the first rows of the texture.
  const auto texels = gl.readTexture(target.getTextureName(), 512, 256);
  // The first two probes sit just inside opposite corners of the 100 by 50 rectangle, the others
  // just past its edges or far below. Row 254 would be red if the picture were stored bottom row
  // first, because the rectangle would then fill rows 206 to 255.
  EXPECT_EQ(GLTestContext::texel(texels, 512, 1, 1), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(GLTestContext::texel(texels, 512, 98, 48), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(GLTestContext::texel(texels, 512, 1, 52), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(GLTestContext::texel(texels, 512, 1, 254), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(GLTestContext::texel(texels, 512, 102, 1), (Rgba{0, 0, 0, 0}));
}

TEST_F(GxLayer2DTest, FrontToBackCompositingIntoTheLayersTarget) {
  GxLayer2D layer;
  GxRenderedTexture target(64, 64);
  layer.setRenderTarget(0, &target);
  // Listed back to front; drawn from the last (nearest) to the first.
  std::unique_ptr<GxActor2DRect> back(makeRect(0, 0, 64, 64, {0, 0, 255, 255}));
  std::unique_ptr<GxActor2DRect> front(makeRect(0, 0, 64, 64, {255, 0, 0, 128}));
  // The order of these two calls matters. If back were drawn first, its alpha of 255 would leave
  // front a weight of 1 - 1 = 0, and the red would vanish.
  layer.addActor(back.get());
  layer.addActor(front.get());
  layer.render();
  // front onto (0,0,0,0): colour front, alpha 128; back underneath:
  // colour = back * (1 - dst alpha) + dst * dst alpha, alpha = src + dst.
  const float da = 128 / 255.0f;
  // With da = 0.502 this is (128, 0, 127, 255): red 255 * 0.502, blue 255 * 0.498, and alpha 128 +
  // 255 clamped to 255. The tolerance of 1 below allows for rounding in the 8-bit target.
  const Rgba expected = {uint8_t(255 * da + 0.5f), 0, uint8_t(255 * (1 - da) + 0.5f), 255};
  const auto texels = gl.readTexture(target.getTextureName(), 64, 64);
  EXPECT_TRUE(rgbaNear(GLTestContext::texel(texels, 64, 32, 32), expected, 1));
}

TEST_F(GxLayer2DTest, TexturedQuadDrawsTheSourceRectangleExactly) {
  // 300 by 200, four blocks of 150 by 100.
  GxTexture t(300, 200, false, true);
  const Rgba blocks[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  // The block number is row * 2 + column: x = 160, y = 120 gives 1 * 2 + 1 = 3. Rows are
  // getTextureWidth() texels apart, which need not be the 300 asked for, so the stride must not be
  // written as 300.
  for (uint32_t y = 0; y < 200; ++y)
    for (uint32_t x = 0; x < 300; ++x)
      std::memcpy(t.getPixels() + (y * t.getTextureWidth() + x) * 4, blocks[(y / 100) * 2 + x / 150].data(),
                  4);
  t.upload();
  GLTestContext::clear({0, 0, 0, 255});
  GxLayer2D layer;
  QuadActor quad(&t, 100, -1);  // 200 source pixels from x = 100
  quad.setPosition({10, 20});
  layer.addActor(&quad);
  layer.render();
  struct Probe {
    int x, y;
    Rgba colour;
  };
  // The quad covers x 10 to 209 and y 20 to 219. Source column 150 lands at 10 + (150 - 100) = 60
  // and source row 100 at 120, so the probes at 58 and 61, and at 118 and 121, straddle the block
  // borders. The last three lie just outside and must keep the clear colour.
  const Probe probes[] = {
      {11, 21, blocks[0]},       {58, 118, blocks[0]},      {61, 21, blocks[1]},     {208, 118, blocks[1]},
      {11, 121, blocks[2]},      {58, 218, blocks[2]},      {61, 121, blocks[3]},    {208, 218, blocks[3]},
      {212, 50, {0, 0, 0, 255}}, {50, 222, {0, 0, 0, 255}}, {8, 50, {0, 0, 0, 255}},
  };
  for (const Probe& p : probes) EXPECT_EQ(gl.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
  EXPECT_EQ(assertMessageOf([] {
              GraphicsManager::getInstance()->drawTexturedQuad(nullptr, 0, 0, 1, 1, 0, 0, 1, 1, nullptr, 255,
                                                               255, 255, 255);
            }),
            "Input texture is null");
}

TEST_F(GxLayer2DTest, GlErrorsAreLoggedAndTheShaderGoesBackToDefault) {
  GxLayer2D layer;
  FaultyActor faulty;
  faulty.setShaderName("Blotch");
  layer.addActor(&faulty);
  LogCapture log;
  layer.render();
  // The message is checked in two pieces, which leaves out the directory before the file name. The
  // second piece fixes a position inside GxLayer2D.cpp, so edits that move the check there must be
  // followed here.
  EXPECT_TRUE(log.containsFragment("OpenGL error 0x0500 in GxLayer2D::render ("));
  EXPECT_TRUE(log.containsFragment("GxLayer2D.cpp:232)"));
  // The actor asked for "Blotch"; render has to put the default back, or the next user of the
  // manager would inherit the actor's shader.
  EXPECT_EQ(GraphicsManager::getInstance()->getCurrentShader()->getName(), KivWString("Default"));
}

TEST_F(GxLayer2DTest, Etc1WithAlphaDrawsThroughItsAlphaPlane) {
  // Every block (134, 68, 2) opaque; the alpha plane's left half 0, right 255.
  GxTextureETC1 t(GxTextureETC1::kWithAlpha, 8, 8, false, true);
  // An ETC1 block is 8 bytes and covers 4 by 4 texels, hence the step of 8.
  for (uint32_t i = 0; i < t.getDataSize(); i += 8) {
    const uint8_t block[8] = {0x80, 0x40, 0x00, 0x02, 0, 0, 0, 0};
    std::memcpy(t.getPixels() + i, block, 8);
  }
  // The plane is filled as 4 by 4 for an 8 by 8 texture, half the size in both directions. Columns
  // 0 and 1 are transparent, so the border falls at half the quad's width.
  for (uint32_t y = 0; y < 4; ++y)
    for (uint32_t x = 0; x < 4; ++x) t.getAlphaPlane()[y * 4 + x] = x < 2 ? 0 : 255;
  t.upload();
  GLTestContext::clear({0, 0, 255, 255});
  GxLayer2D layer;
  QuadActor quad(&t, 0, -1);
  quad.setScale({32, 32});  // 8 by 8 texels to 256 by 256 pixels
  layer.addActor(&quad);
  GraphicsManager::getInstance()->setShader("ETC1A_Default");
  quad.setShaderName("ETC1A_Default");
  layer.render();
  // The quad is 256 pixels wide, so the alpha border is at x = 128. The probes at 200 and 20 keep
  // well away from it, where filtering could mix the two halves.
  EXPECT_TRUE(rgbaNear(gl.pixel(200, 128), {134, 68, 2, 255}, 1));
  EXPECT_EQ(gl.pixel(20, 128), (Rgba{0, 0, 255, 255}));
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  // Texture binds act on the active unit. If another unit stayed active after the alpha plane was
  // used, later binds meant for unit 0 would go astray.
  EXPECT_EQ(active, GL_TEXTURE0);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GxLayer2DTest, ColourCombineModesOfTheDefaultShader) {
  GxTexture t(4, 4, false, true);
  const uint8_t grey[4] = {100, 100, 100, 255};
  t.fill(grey);
  t.upload();
  struct Case {
    uint8_t mode;
    Rgba expected;
  };
  // Actor colour (200, 50, 0): 0 tints, 1 adds, 2 replaces the colour.
  const Case cases[] = {{0, {78, 20, 0, 255}}, {1, {255, 150, 100, 255}}, {2, {200, 50, 0, 255}}};
  for (const Case& c : cases) {
    GLTestContext::clear({0, 0, 0, 255});
    GxLayer2D layer;
    QuadActor quad(&t, 0, -1);
    quad.setScale({16, 16});
    const uint8_t colour[4] = {200, 50, 0, 255};
    quad.setColor(colour);
    quad.setColorBlend(c.mode);
    layer.addActor(&quad);
    layer.render();
    EXPECT_TRUE(rgbaNear(gl.pixel(32, 32), c.expected, 1)) << int(c.mode);
  }
}

TEST_F(GxLayer2DTest, CameraViewMatrixAndItsInverseMapScreenAndWorld) {
  GxLayer2D layer;
  GxCamera3D camera = layer.getCamera();
  camera.data()->zoom = 2.0f;
  camera.data()->offsetX = 10;
  camera.data()->offsetY = 20;
  Matrix2D view, inverse;
  // The start values differ from the expected 0, 0, 1024 and 768, so the checks prove that
  // getViewMatrix wrote all four outputs.
  int32_t x = -1, y = -1;
  uint32_t w = 0, h = 0;
  camera.getViewMatrix(view, x, y, w, h);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(w, 1024u);
  EXPECT_EQ(h, 768u);
  // translate(10, 768 - 20) * scale(2, 2)
  const Vector2 p = view.transformPoint({5, 5});
  EXPECT_FLOAT_EQ(p.x, 20.0f);
  EXPECT_FLOAT_EQ(p.y, 758.0f);
  // Undoes the two steps in reverse: (20 - 10) / 2 = 5 and (758 - 748) / 2 = 5.
  camera.getInverseViewMatrix(inverse, x, y, w, h);
  const Vector2 back = inverse.transformPoint(p);
  EXPECT_NEAR(back.x, 5.0f, 1e-4f);
  EXPECT_NEAR(back.y, 5.0f, 1e-4f);
  EXPECT_FLOAT_EQ(camera.getZoom(), 2.0f);
  // A fresh camera data is perspective until a layer sets its orthographic one.
  GxCamera3DData fresh;
  EXPECT_EQ(fresh.projectionType, 0u);
  EXPECT_FLOAT_EQ(fresh.aspect, 1024.0f / 768.0f);
  // The last element tells the two kinds apart: an orthographic matrix has 1 there, while a
  // perspective one takes w from the depth and has 0.
  const Matrix3D perspective = fresh.getProjection(false);
  EXPECT_FLOAT_EQ(perspective.m[15], 0.0f);  // a projective matrix, not the orthographic one
}

TEST_F(GxLayer2DTest, TheFontShaderTakesColourFromTheActorAndCoverageFromTheTexture) {
  GxTexture coverage(4, 4, false, true);
  const uint8_t half[4] = {10, 20, 30, 128};  // the texture's colour is not used
  coverage.fill(half);
  coverage.upload();
  GLTestContext::clear({0, 0, 0, 255});
  GxLayer2D layer;
  QuadActor quad(&coverage, 0, -1);
  quad.setScale({16, 16});
  // With the default shader and mode 0 the texture's red of 10 would tint the actor's 200 down to
  // about 8, far from the 100 expected below.
  quad.setShaderName("DefaultFont");
  const uint8_t colour[4] = {200, 50, 0, 255};
  quad.setColor(colour);
  quad.setColorBlend(0);
  layer.addActor(&quad);
  // In numbers a is 0.502: red 200 * 0.502 = 100, green 50 * 0.502 = 25, and alpha 255 * (0.252 +
  // 0.498) = 191.
  layer.render();
  // Blended over opaque black with alpha a = 128/255: colour * a, alpha a * a + (1 - a).
  EXPECT_TRUE(rgbaNear(gl.pixel(32, 32), {100, 25, 0, 191}, 1));
}
