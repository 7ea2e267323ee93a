// Render targets and the full-screen post-effect quad.
#include "GxRenderedTexture.h"

#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "GxLayer2D.h"
#include "GxPostEffect.h"
#include "ShaderGLSL.h"
#include "ShaderMap.h"

namespace {

class GxRenderedTextureTest : public GfxTest {};

// Reads the viewport back from GL itself, so the tests compare what bind and unbind really left
// set and not a copy kept by the engine.
std::array<GLint, 4> viewport() {
  std::array<GLint, 4> v{};
  glGetIntegerv(GL_VIEWPORT, v.data());
  return v;
}

// Draws its target through the shader "PassThrough".
class PassThroughEffect : public GxPostEffectGL {
 public:
  // The effect calls this while drawing its target, so the override alone swaps the shader and
  // leaves the quad as the base class makes it. The shader must be loaded first, as both tests
  // using it do.
  void selectShader() override { GraphicsManager::getInstance()->setShader("PassThrough"); }
};

}  // namespace

TEST_F(GxRenderedTextureTest, SizeViewportAndExtent) {
  GxRenderedTexture t(300, 200);
  // The texture is rounded up to powers of two, 300 to 512 and 200 to 256, while the target keeps
  // its asked size for the viewport.
  EXPECT_EQ(t.getTextureWidth(), 512u);
  EXPECT_EQ(t.getTextureHeight(), 256u);
  float uv[2];
  t.getUVExtent(uv);
  // The extent is the used share of the texture: 300 / 512 = 0.5859375 and 200 / 256 = 0.78125.
  // Sampling up to 1 would take in the unused margin.
  EXPECT_FLOAT_EQ(uv[0], 0.5859375f);
  EXPECT_FLOAT_EQ(uv[1], 0.78125f);
  t.bind();
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 300, 200}));
  GLint fbo = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  EXPECT_EQ(GLuint(fbo), t.getFramebuffer());
  EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
  t.unbind();
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
  EXPECT_EQ(fbo, 0);
  // Unbinding has to put back the full 1024 by 768 viewport as well as framebuffer 0, or later
  // screen drawing would stay squeezed into 300 by 200.
  EXPECT_EQ(viewport(), (std::array<GLint, 4>{0, 0, 1024, 768}));
  GxRenderedTexture screen(1024, 768);
  screen.getUVExtent(uv);
  // A width that is already a power of two gets no margin, so u reaches 1, while 768 sits in 1024
  // rows and v ends at 0.75.
  EXPECT_FLOAT_EQ(uv[0], 1.0f);
  EXPECT_FLOAT_EQ(uv[1], 0.75f);
}

TEST_F(GxRenderedTextureTest, BindClearsToTransparentBlack) {
  GxRenderedTexture t(16, 16);
  t.bind();
  // Leaves a visible colour in the target, so the transparent pixel read after the second bind can
  // come only from that bind's own clear.
  GLTestContext::clear({200, 100, 50, 255});
  t.unbind();
  t.bind();
  EXPECT_EQ(gl.pixelGL(8, 8), (Rgba{0, 0, 0, 0}));
  t.unbind();
}

TEST_F(GxRenderedTextureTest, TheListLinksNewestFirst) {
  auto* a = new GxRenderedTexture(4, 4);
  auto* b = new GxRenderedTexture(4, 4);
  auto* c = new GxRenderedTexture(4, 4);
  // This and the final null check assume that no other target is alive, since the list is shared
  // by all of them.
  EXPECT_EQ(GxRenderedTexture::listHead(), c);
  EXPECT_EQ(c->nextInList(), b);
  // The three deletions take a middle link, then the head, then the last one left, which are the
  // different ways an entry can be unlinked.
  delete b;  // the middle one
  EXPECT_EQ(c->nextInList(), a);
  delete c;  // the newest
  EXPECT_EQ(GxRenderedTexture::listHead(), a);
  EXPECT_EQ(a->nextInList(), nullptr);
  delete a;
  EXPECT_EQ(GxRenderedTexture::listHead(), nullptr);
}

TEST_F(GxRenderedTextureTest, PostEffectQuadKeepsTheTargetsOrientation) {
  loadDefaultShaders();
  ASSERT_NE(loadShaderForTest(std::string(KIV_TEST_FIXTURES) + "/shaders/PassThrough.shader"), nullptr);
  GxRenderedTexture target(1024, 768);
  target.bind();
  // Red over the target's top-left 100 by 100 (GL rows count from the
  // bottom, and nothing flips a target drawn with the unflipped camera).
  glEnable(GL_SCISSOR_TEST);
  // Scissor rows start at the bottom, so y = 668 with height 100 covers rows 668 to 767, the top
  // of the target.
  glScissor(0, 768 - 100, 100, 100);
  GLTestContext::clear({255, 0, 0, 255});
  glDisable(GL_SCISSOR_TEST);
  target.unbind();
  // Blue marks screen pixels the quad fails to cover; it must be gone at all three points read
  // below.
  GLTestContext::clear({0, 0, 255, 255});
  // Without blending the quad overwrites the screen, so the target's transparent texels arrive as
  // (0, 0, 0, 0) and don't let the blue through.
  glDisable(GL_BLEND);
  PassThroughEffect effect;
  effect.apply(&target);
  EXPECT_EQ(gl.pixel(50, 50), (Rgba{255, 0, 0, 255}));
  // A quad drawn upside down would put the red square here, in the bottom left corner.
  EXPECT_EQ(gl.pixel(50, 700), (Rgba{0, 0, 0, 0}));
  EXPECT_EQ(gl.pixel(900, 50), (Rgba{0, 0, 0, 0}));
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GxRenderedTextureTest, DrawWithoutATargetKeepsTheShader) {
  loadDefaultShaders();
  GxPostEffectGL effect;
  effect.draw(nullptr);
  // With no target the draw leaves before choosing a shader, so the one current after loading
  // stays. The second draw has a target and switches to the base effect's own shader, "Blotch".
  EXPECT_EQ(GraphicsManager::getInstance()->getCurrentShader()->getName(), "Default");
  GxRenderedTexture target(8, 8);
  effect.draw(&target);
  EXPECT_EQ(GraphicsManager::getInstance()->getCurrentShader()->getName(), "Blotch");
}

TEST_F(GxRenderedTextureTest, EveryTargetWorksAgainAfterANewContext) {
  GxRenderedTexture a(32, 32), b(300, 200);
  // Destroying the context takes the GL textures and framebuffers with it, while the two C++
  // objects live on. The rebuild must wait until the new context exists.
  gl.destroy();
  ASSERT_TRUE(gl.create());
  GxContextObject::rebuildAll();
  for (GxRenderedTexture* t : {&a, &b}) {
    t->bind();
    EXPECT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    GLTestContext::clear({1, 2, 3, 4});
    t->unbind();
    // Texel (4, 4) lies inside both the 32 by 32 and the 300 by 200 target, so one small read
    // serves for both.
    const auto texels = gl.readTexture(t->getTextureName(), 8, 8);
    EXPECT_EQ(GLTestContext::texel(texels, 8, 4, 4), (Rgba{1, 2, 3, 4}));
  }
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GxRenderedTextureTest, ALayerDrawnThroughAnEffectKeepsItsOrientation) {
  loadDefaultShaders();
  ASSERT_NE(loadShaderForTest(std::string(KIV_TEST_FIXTURES) + "/shaders/PassThrough.shader"), nullptr);
  GLTestContext::clear({0, 0, 255, 255});
  PassThroughEffect effect;
  GxLayer2D layer;
  layer.m_pPostEffect = &effect;
  GxActor2DRect rect;
  rect.setRect(0, 0, 100, 50);
  const uint8_t red[4] = {255, 0, 0, 255};
  rect.setColor(red);
  layer.addActor(&rect);
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->addLayer(&layer);
  gm->update(16);
  // The layer, its rectangle and the effect are locals, so the layer must leave the manager before
  // they go out of scope.
  gm->removeLayer(&layer);
  // The effect's quad is blended with the function the rectangle left (mode
  // 0): the rectangle shows where it was drawn, the target's transparent rest
  // leaves the frame's blue.
  EXPECT_EQ(gl.pixel(10, 10), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(gl.pixel(95, 45), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(gl.pixel(10, 60), (Rgba{0, 0, 255, 255}));
  // A flipped quad would show the 50 rows of the rectangle at 718 to 767, so blue at row 740 rules
  // that out.
  EXPECT_EQ(gl.pixel(10, 740), (Rgba{0, 0, 255, 255}));
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}
