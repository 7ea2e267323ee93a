// Particle effects drawn on the headless GL: one particle read back per
// blend and colour mode, and the quad batch's draw calls.
#include "GxActor2DEffect.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "GxImageResource.h"
#include "GxLayer2D.h"
#include "GxParticleSprite.h"
#include "GxParticleSystem.h"
#include "GxQuadBatch.h"
#include "GxTexture.h"

namespace {

// Draws particle effects and single sprites, then checks pixels, draw calls and GL errors. A test
// changes a few fields of the neutral record made here, loads its 128 bytes with a texture into an
// effect, advances the effect with update and renders it through a layer. Sprites queue their
// quads in GxQuadBatch, whose counters are static and run on between tests, so draws are counted
// as differences. Tests that render sprites without a layer must end the last run themselves with
// addQuad(nullptr).
GxParticleRecord quietRecord() {
  GxParticleRecord r{};
  r.blend = 2;
  r.lifetime = -1.0f;
  r.lifeMin = r.lifeMax = 100.0f;
  r.sizeStart = r.sizeEnd = 1.0f;
  for (int i = 0; i < 4; ++i) r.colourStart[i] = r.colourEnd[i] = 1.0f;
  return r;
}

class EffectDrawTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    loadDefaultShaders();
    const uint8_t white[4] = {255, 255, 255, 255};
    // Both textures are plain white, so a pixel depends only on the particle's colour and the
    // blending. The texels are filled in before the upload that sends them to GL.
    for (GxTexture* t : {&texture, &other}) {
      t->fill(white);
      t->createTexture();
      t->upload();
    }
  }
  // One particle, still, at the screen's centre.
  void loadOne(GxActor2DEffect& effect, GxParticleRecord r) {
    const int16_t blend = r.blend;
    r.emission = 0;
    uint8_t bytes[128];
    // load takes the raw bytes of a definition, so the record is copied in its memory layout.
    std::memcpy(bytes, &r, 128);
    ASSERT_TRUE(effect.getParticles()->load(bytes, 128, &texture, 1, 1, 30.0f));
    effect.setPosition({512.0f, 384.0f});
    effect.update(0.05f);  // the emitter reaches its place before any particle
    GxParticleSystem* system = effect.getParticles()->getSystem();
    // 20 per unit of time over a step of 0.05 gives exactly one particle. The rate goes back to 0
    // right after, so later updates add none.
    system->info().emission = 20;
    effect.update(0.05f);
    system->info().emission = 0;
    ASSERT_EQ(system->liveCount(), 1);
    EXPECT_EQ(effect.getParticles()->getSprite()->getBlend(), blend);
  }
  Rgba drawOn(GxActor2DEffect& effect, const Rgba& background) {
    GLTestContext::clear(background);
    GxLayer2D layer;
    layer.addActor(&effect);
    layer.render();
    // The effect belongs to the caller and outlives this local layer, so it is taken off first.
    layer.removeActor(&effect);
    return gl.pixel(512, 384);
  }

  GxTexture texture{16, 16, false, true};
  GxTexture other{16, 16, false, true};
};

TEST_F(EffectDrawTest, OneParticleReadBackPerBlendAndColourMode) {
  struct Case {
    const char* name;
    int16_t blend;
    float start[4];
    Rgba background;
    Rgba expected;
  };
  // An alpha of 0.5 becomes the byte 127. Over opaque black, white then gives 127, and the alpha
  // channel 127 * 127 / 255 + 128, about 191.
  const Case cases[] = {
      // Additive: background + white x alpha 127/255.
      {"additive white", 0, {1, 1, 1, 0.5f}, {100, 100, 100, 255}, {227, 227, 227, 255}},
      {"alpha-blended red", 2, {1, 0, 0, 1}, {0, 0, 255, 255}, {255, 0, 0, 255}},
      // r < 0: the sprite's own colour (white), only the alpha from the particle.
      {"alpha only", 2, {-1, 0, 0, 1}, {0, 0, 0, 255}, {255, 255, 255, 255}},
      {"alpha only, half", 2, {-1, 0, 0, 0.5f}, {0, 0, 0, 255}, {127, 127, 127, 191}},
      // Channels beyond 1 are clamped to a byte.
      {"colour 4.0", 2, {4, 4, 4, 1}, {0, 0, 0, 255}, {255, 255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxParticleRecord r = quietRecord();
    r.blend = c.blend;
    // Start and end are equal, so the particle's age has no influence on the colour.
    for (int i = 0; i < 4; ++i) r.colourStart[i] = r.colourEnd[i] = c.start[i];
    GxActor2DEffect effect;
    loadOne(effect, r);
    EXPECT_TRUE(rgbaNear(drawOn(effect, c.background), c.expected, 1));
    // The sprite keeps its own colour after the draw.
    EXPECT_EQ(effect.getParticles()->getSprite()->getColour(), 0xFFFFFFFFu);
  }
}

TEST_F(EffectDrawTest, AnInvisibleOrEmptyEffectDrawsNothing) {
  GxActor2DEffect empty;
  // An effect that never loaded anything must render without harm; the tolerance of 0 demands the
  // exact background.
  EXPECT_TRUE(rgbaNear(drawOn(empty, {10, 20, 30, 255}), {10, 20, 30, 255}, 0));
  GxActor2DEffect hidden;
  loadOne(hidden, quietRecord());
  hidden.setVisible(false);
  EXPECT_TRUE(rgbaNear(drawOn(hidden, {10, 20, 30, 255}), {10, 20, 30, 255}, 0));
}

TEST_F(EffectDrawTest, TheBatchDrawsOncePerRunOfTextureAndBlendUpTo128Quads) {
  GraphicsManager::getInstance()->setShader("Default");
  GxParticleSprite onTexture(&texture, 0, 0, 16, 16, 1, 30.0f);
  // As white as the first texture but a different object, which is enough to end a run.
  GxParticleSprite onOther(&other, 0, 0, 16, 16, 1, 30.0f);
  GxParticleSprite additive(&texture, 0, 0, 16, 16, 1, 30.0f);
  additive.setBlend(0);
  struct Case {
    const char* name;
    std::vector<GxParticleSprite*> quads;
    uint32_t draws;
  };
  // The sizes sit around the limit of 128 quads: 129 needs a second draw for the last quad, while
  // 256 fills two batches exactly and must not cause an empty third.
  std::vector<GxParticleSprite*> full(128, &onTexture), overFull(129, &onTexture), twoFull(256, &onTexture);
  const Case cases[] = {
      {"nothing", {}, 0},
      {"one", {&onTexture}, 1},
      {"same texture and blend", {&onTexture, &onTexture, &onTexture}, 1},
      {"texture change", {&onTexture, &onOther, &onTexture}, 3},
      {"blend change", {&onTexture, &additive}, 2},
      {"128 quads", full, 1},
      {"129 quads", overFull, 2},
      {"256 quads", twoFull, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const uint32_t before = GxQuadBatch::drawCount();
    for (GxParticleSprite* s : c.quads) s->render(100.0f, 100.0f, 0.0f, 1.0f);
    // A null quad adds nothing and draws what is still queued; without it the last run would be
    // missing from the count.
    GxQuadBatch::addQuad(nullptr);
    EXPECT_EQ(GxQuadBatch::drawCount() - before, c.draws);
    EXPECT_EQ(GxQuadBatch::queuedVertices(), 0);
  }
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(EffectDrawTest, TheManagersPendingQuadRunIsDrawnUnderItsOwnBlendingFirst) {
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->setShader("Default");
  Matrix3D screen;
  screen.ortho(0, 1024, 768, 0, -1, 1);
  gm->setMVPMatrix(screen);
  GLTestContext::clear({100, 100, 100, 255});
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gm->resetDrawCount();
  // The first of the last four values is the alpha, so this is white at 128 / 255.
  gm->drawTexturedQuad(&texture, 0, 0, -1, -1, 0, 0, 64, 64, nullptr, 128, 255, 255, 255);
  ASSERT_EQ(gm->getDrawCount(), 0u);  // pending in the manager's run
  GxParticleSprite additive(&texture, 0, 0, 16, 16, 1, 30.0f);
  additive.setBlend(0);
  // Needs additive blending, while the manager's quad still waits for the alpha blending set
  // above. That quad has to be drawn before the blend function changes.
  additive.render(500.0f, 500.0f, 0.0f, 1.0f);
  GxQuadBatch::addQuad(nullptr);
  EXPECT_EQ(gm->getDrawCount(), 2u);
  // Alpha-blended at half alpha over grey, not added.
  EXPECT_TRUE(rgbaNear(gl.pixel(32, 32), {177, 177, 177, 191}, 2));
}

TEST_F(EffectDrawTest, AHundredParticlesOfAnEffectAreOneDrawCall) {
  GxParticleRecord r = quietRecord();
  r.emission = 2000;
  r.speedMin = r.speedMax = 30.0f;
  r.spread = 6.0f;
  uint8_t bytes[128];
  std::memcpy(bytes, &r, 128);
  GxActor2DEffect effect;
  ASSERT_TRUE(effect.getParticles()->load(bytes, 128, &texture, 1, 1, 30.0f));
  effect.update(0.1f);
  // 100 is below the batch limit of 128, so one draw call can hold them all.
  ASSERT_EQ(effect.getParticles()->getSystem()->liveCount(), 100);
  const uint32_t before = GxQuadBatch::drawCount();
  drawOn(effect, {0, 0, 0, 255});
  EXPECT_EQ(GxQuadBatch::drawCount() - before, 1u);
}

}  // namespace

namespace {

// A file that cannot be opened gives an empty vector and no error, so the callers' assertions on
// the decoded or loaded result have to catch it. Binary mode keeps the bytes unchanged on every
// platform.
std::vector<uint8_t> demoFile(const std::string& name) {
  std::ifstream in(std::string(KIV_SOURCE_ROOT) + "/demo/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST_F(EffectDrawTest, EachDemoEffectDrawsWithTheDemoParticlePicture) {
  const std::vector<uint8_t> png = demoFile("Common/Gfx/Particle.png");
  std::unique_ptr<GxTexture> picture(GxImageResource::decode(png.data(), uint32_t(png.size()), "png"));
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->getImageWidth(), 32u);
  picture->createTexture();
  picture->upload();
  for (const char* name : {"Spark.psi", "Glow.psi", "Burst.psi", "Fade.psi"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> definition = demoFile(std::string("Common/Effects/") + name);
    GxActor2DEffect effect;
    ASSERT_TRUE(effect.getParticles()->load(definition.data(), int32_t(definition.size()), picture.get(), 1,
                                            1, 30.0f));
    effect.syncRotation();
    effect.setPosition({512.0f, 384.0f});
    // Ten steps give the emitter time to fill the picture before anything is measured.
    for (int i = 0; i < 10; ++i) effect.update(0.1f);
    ASSERT_GT(effect.getParticles()->getSystem()->liveCount(), 0);
    GLTestContext::clear({0, 0, 0, 255});
    GxLayer2D layer;
    layer.addActor(&effect);
    layer.render();
    layer.removeActor(&effect);
    // A block of 256 x 256 around the effect's position: 384 + 128 = 512 and 256 + 128 = 384.
    const std::vector<uint8_t> pixels = gl.readPixels(384, 256, 256, 256);
    size_t lit = 0;
    // Counts the pixels with any colour. Alpha is left out, as the clear already set it to 255
    // everywhere.
    for (size_t i = 0; i < pixels.size(); i += 4) lit += pixels[i] + pixels[i + 1] + pixels[i + 2] > 0;
    EXPECT_GT(lit, 20u);
    EXPECT_TRUE(GLTestContext::drainErrors().empty());
  }
}

}  // namespace
