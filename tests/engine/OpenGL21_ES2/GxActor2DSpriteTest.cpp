// The sprite actor: animations from a resource, setAnim, the nine-grid's
// sizes and a stretched button read back, and hit tests down to the alpha
// of single pixels.
#include "GxActor2DSprite.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "GxActor2DMovie.h"
#include "GxAnim2DSprite.h"
#include "GxLayer2D.h"
#include "GxMoviePlayer.h"
#include "GxMovieTexture.h"
#include "GxTexture.h"
#include "TestAssert.h"

namespace {

// A resource of one animation "A" with one cell over the whole texture.
std::unique_ptr<GxSpriteResource> oneCell(GxTexture* t) { return std::make_unique<GxSpriteResource>(t); }

void setAlpha(GxTexture& t, uint32_t x, uint32_t y, uint8_t a) {
  t.getPixels()[(y * t.getTextureWidth() + x) * 4 + 3] = a;
}

}  // namespace

TEST(GxActor2DSprite, AnimationsFromTheResourceAndSetAnim) {
  GxSpriteResource res;  // animations built in code
  auto* walk = new GxSpriteResource::ResAnim;
  auto* idle = new GxSpriteResource::ResAnim;
  GxTexture t(16, 16, false, true);
  for (GxSpriteResource::ResAnim* a : {walk, idle}) {
    for (int i = 0; i < 3; ++i) {
      GxSpriteResource::ResCell c;
      c.texture = &t;
      c.width = uint16_t(4 + i), c.height = 4;
      c.refpixel = {float(i), 1};
      a->addCell(c);
    }
    a->computeCellStarts();
  }
  walk->setFrame(2.0f);
  walk->setUpdateRate(2.0f);
  const_cast<GxSpriteResource::AnimMap&>(res.getAnimations()).insert(walk, "walk");
  const_cast<GxSpriteResource::AnimMap&>(res.getAnimations()).insert(idle, "idle");

  GxActor2DSprite actor;
  EXPECT_EQ(actor.getCurrentAnim(), nullptr);
  EXPECT_EQ(actor.getFrameSize().x, 0.0f);
  EXPECT_FALSE(actor.hitTest(1, 1, 0, {0, 0}));
  actor.setSpriteResource(&res);
  ASSERT_EQ(actor.getAnims().count(), 2u);
  GxAnim2DSprite* current = actor.getCurrentAnim();
  EXPECT_EQ(current->getResAnim(), idle);  // the first in key order
  EXPECT_EQ(current->getFrameCount(), 3.0f);
  actor.setAnim("walk");
  EXPECT_EQ(actor.getCurrentAnim()->getResAnim(), walk);
  EXPECT_EQ(actor.getCurrentAnim()->getUpdateRate(), 2.0f);  // copied
  EXPECT_EQ(actor.getCurrentAnim()->getFrame(), 0.0f);       // restarted
  actor.update(1.0f / 30.0f);                                // two frames at rate 2
  EXPECT_EQ(actor.getCurrentAnim()->getFrame(), 2.0f);
  EXPECT_EQ(actor.getFrameSize().x, 6.0f);
  EXPECT_EQ(actor.getRefPixel().x, 2.0f);
  EXPECT_EQ(actor.getCurrentTexture(), &t);
  EXPECT_EQ(actor.getDrawnTexture(), &t);
  actor.setAnim("walk");  // its own name restarts it
  EXPECT_EQ(actor.getCurrentAnim()->getFrame(), 0.0f);
  actor.setAnim("nothing");
  EXPECT_EQ(actor.getCurrentAnim()->getResAnim(), walk);
  actor.getCurrentAnim()->setFrame(7.0f);  // past the end: no cell
  EXPECT_EQ(actor.getCurrentTexture(), nullptr);
  EXPECT_EQ(actor.getFrameSize().x, 0.0f);

  actor.getCurrentAnim()->setResAnim(nullptr);
  EXPECT_EQ(assertMessageOf([&] { actor.getFrameSize(); }),
            "m_pResAnim is NULL in GxActor2DSprite::render()");
  EXPECT_EQ(assertMessageOf([] { GxAnim2DSprite orphan(nullptr); }), "NULL Actor2DSprite specified");

  actor.reset();
  EXPECT_EQ(actor.getCurrentAnim(), nullptr);
  EXPECT_EQ(actor.getSpriteResource(), nullptr);
}

TEST(GxActor2DSprite, NineGridSizes) {
  GxTexture t(64, 32, false, true);
  auto res = oneCell(&t);
  GxActor2DSprite actor;
  actor.setSpriteResource(res.get());
  struct Case {
    int l, t, r, b, w, h;
    float sizeX, sizeY;
  };
  const Case cases[] = {
      {8, 8, 8, 8, 200, 100, 200, 100},
      {-5, -5, -5, -5, 50, 40, 50, 40},  // negative insets count as 0
      {8, 8, 8, 8, 10, 10, 16, 16},      // a total below the insets: inner 0
  };
  for (const Case& c : cases) {
    actor.setGrid9Insets(c.l, c.t, c.r, c.b, c.w, c.h);
    EXPECT_EQ(actor.getFrameSize().x, c.sizeX);
    EXPECT_EQ(actor.getFrameSize().y, c.sizeY);
  }
  actor.setGrid9Insets(8, 8, 8, 8, 200, 100);
  actor.setGrid9Size(100, 50);
  EXPECT_EQ(actor.getFrameSize().x, 100.0f);
  actor.disableGrid9();
  EXPECT_EQ(actor.getFrameSize().x, 64.0f);
}

TEST(GxActor2DSprite, HitTestTable) {
  // 20 x 10 with alpha 0 everywhere but pixel (5, 5) (alpha 25) and (6, 5)
  // (alpha 26); the last pixel of the texture is opaque.
  GxTexture t(20, 10, false, true);
  setAlpha(t, 5, 5, 25);
  setAlpha(t, 6, 5, 26);
  setAlpha(t, t.getTextureWidth() - 1, t.getTextureHeight() - 1, 255);
  auto res = oneCell(&t);
  GxActor2DSprite actor;
  actor.setSpriteResource(res.get());
  actor.setPosition({100, 50});
  actor.update(0);
  struct Case {
    float x, y, threshold;
    Vector2 padding;
    bool hit;
  };
  const Case cases[] = {
      {100, 50, 0, {0, 0}, true},     {120, 60, 0, {0, 0}, true},     {120.5f, 60, 0, {0, 0}, false},
      {99.5f, 55, 0, {0, 0}, false},  {105, 55, 0.1f, {0, 0}, false}, {106, 55, 0.1f, {0, 0}, true},
      {103, 53, 0.1f, {2, 2}, false}, {104, 53, 0.1f, {2, 2}, true},  // 25 probes around (6, 5)
      {110, 55, 0.1f, {0, 0}, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(actor.hitTest(c.x, c.y, c.threshold, c.padding), c.hit)
        << c.x << "," << c.y << " " << c.threshold;

  // Far outside the texture's rows the probe index is held at the last
  // pixel: a point beyond the cell with a huge padding still probes it.
  GxTexture tall(4, 4, false, true);
  setAlpha(tall, 3, 3, 255);
  GxSpriteResource::ResAnim* a = res->findAnimation("def");
  a->cellAt(0).texture = &tall;
  a->cellAt(0).y = 60000;  // rows past the texture
  EXPECT_TRUE(actor.hitTest(101, 51, 0.5f, {0, 0}));

  // Without pixels or a mask every point inside hits.
  GxTexture bare(4, 4, false, false);
  a->cellAt(0).texture = &bare;
  a->cellAt(0).y = 0;
  EXPECT_TRUE(actor.hitTest(101, 51, 0.9f, {0, 0}));
  a->cellAt(0).texture = nullptr;
  EXPECT_FALSE(actor.hitTest(101, 51, 0, {0, 0}));
}

TEST(GxActor2DSprite, NineGridHitMapsBackToCellPixels) {
  // 64 x 32, column 32 opaque only: x 100 of a 200-wide grid with insets 8
  // probes column 8 + 92 x 48 / 184 = 32.
  GxTexture t(64, 32, false, true);
  for (uint32_t y = 0; y < 32; ++y) setAlpha(t, 32, y, 255);
  auto res = oneCell(&t);
  GxActor2DSprite actor;
  actor.setSpriteResource(res.get());
  actor.setGrid9Insets(8, 8, 8, 8, 200, 100);
  actor.update(0);
  EXPECT_TRUE(actor.hitTest(100, 50, 0.5f, {0, 0}));
  EXPECT_FALSE(actor.hitTest(96, 50, 0.5f, {0, 0}));
  EXPECT_FALSE(actor.hitTest(4, 4, 0.5f, {0, 0}));  // a corner stays 1:1
}

namespace {

class GxActor2DSpriteDrawTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    loadDefaultShaders();
  }
};

}  // namespace

TEST_F(GxActor2DSpriteDrawTest, AStretchedButtonKeepsItsCornersExact) {
  // 32 x 32: four 8 x 8 corners of their own colours, grey elsewhere.
  GxTexture t(32, 32, false, true);
  const Rgba corner[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  const Rgba grey{128, 128, 128, 255};
  for (uint32_t y = 0; y < 32; ++y) {
    for (uint32_t x = 0; x < 32; ++x) {
      const bool left = x < 8, right = x >= 24, top = y < 8, bottom = y >= 24;
      const Rgba& c = top && left       ? corner[0]
                      : top && right    ? corner[1]
                      : bottom && left  ? corner[2]
                      : bottom && right ? corner[3]
                                        : grey;
      std::memcpy(t.getPixels() + (y * t.getTextureWidth() + x) * 4, c.data(), 4);
    }
  }
  t.upload();
  auto res = oneCell(&t);
  GLTestContext::clear({0, 0, 0, 255});
  GxLayer2D layer;
  GxActor2DSprite actor;
  actor.setSpriteResource(res.get());
  actor.setGrid9Insets(8, 8, 8, 8, 300, 120);
  actor.setPosition({100, 200});
  layer.addActor(&actor);
  layer.update(0);
  layer.render();
  struct Probe {
    int x, y;
    Rgba colour;
  };
  const Probe probes[] = {
      {101, 201, corner[0]},      {106, 206, corner[0]},      {393, 201, corner[1]},
      {398, 206, corner[1]},      {101, 313, corner[2]},      {106, 318, corner[2]},
      {393, 313, corner[3]},      {398, 318, corner[3]},      {250, 260, grey},
      {110, 260, grey},           {250, 202, grey},           {98, 260, {0, 0, 0, 255}},
      {402, 260, {0, 0, 0, 255}}, {250, 322, {0, 0, 0, 255}},
  };
  for (const Probe& p : probes) EXPECT_EQ(gl.pixel(p.x, p.y), p.colour) << p.x << "," << p.y;
  EXPECT_TRUE(GLTestContext::drainErrors().empty());

  // Without the grid the cell is drawn 1:1.
  GLTestContext::clear({0, 0, 0, 255});
  actor.disableGrid9();
  layer.render();
  EXPECT_EQ(gl.pixel(130, 230), corner[3]);
  EXPECT_EQ(gl.pixel(134, 234), (Rgba{0, 0, 0, 255}));
}

namespace {

// A w x h texture of one colour.
std::unique_ptr<GxTexture> solid(uint32_t w, uint32_t h, const Rgba& c) {
  auto t = std::make_unique<GxTexture>(w, h, false, true);
  t->fill(c.data());
  t->upload();
  return t;
}

}  // namespace

TEST_F(GxActor2DSpriteDrawTest, BatchedQuadsReadBackAsOneDrawPerQuad) {
  GraphicsManager* gm = GraphicsManager::getInstance();
  const auto red = solid(16, 16, {255, 0, 0, 255});
  const auto blue = solid(16, 16, {0, 0, 255, 160});
  auto redSprite = oneCell(red.get());
  auto blueSprite = oneCell(blue.get());
  // A mixed scene: overlapping sprites of two textures, tints, blend modes
  // and colour-combine modes, with rectangles (which draw by themselves)
  // in between.
  std::vector<std::unique_ptr<GxActor2D>> actors;
  GxLayer2D layer;
  for (int i = 0; i < 60; ++i) {
    auto s = std::make_unique<GxActor2DSprite>();
    s->setSpriteResource(i % 3 == 0 ? blueSprite.get() : redSprite.get());
    s->setPosition({float(20 + (i % 10) * 9), float(20 + (i / 10) * 9)});
    s->setScale({1.0f + float(i % 4) * 0.25f, 1.0f});
    s->setRotation(float(i % 5) * 0.1f);
    const uint8_t tint[4] = {255, uint8_t(100 + i), 255, uint8_t(i % 7 == 0 ? 128 : 255)};
    if (i % 11 == 0) s->setColor(tint);
    s->setBlendMode(uint8_t(i % 13 == 0 ? 1 : 0));
    s->setColorBlend(uint8_t(i % 17 == 0 ? 1 : 0));
    layer.addActor(s.get());
    actors.push_back(std::move(s));
    if (i % 20 == 10) {
      auto r = std::make_unique<GxActor2DRect>();
      r->setRect(float(15 + i), 30, 20, 40);
      const uint8_t green[4] = {0, 255, 0, 200};
      r->setColor(green);
      layer.addActor(r.get());
      actors.push_back(std::move(r));
    }
  }
  layer.update(0);
  std::vector<uint8_t> pixels[2];
  uint32_t draws[2];
  for (int pass = 0; pass < 2; ++pass) {
    gm->setQuadBatching(pass == 0);
    GLTestContext::clear({10, 20, 30, 255});
    gm->resetDrawCount();
    layer.render();
    draws[pass] = gm->getDrawCount();
    pixels[pass] = gl.readPixels(0, 0, 256, 256);
  }
  gm->setQuadBatching(true);
  EXPECT_TRUE(pixels[0] == pixels[1]);
  EXPECT_EQ(draws[1], 60u);  // one per quad (the rectangles draw by themselves)
  EXPECT_LT(draws[0], draws[1]);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GxActor2DSpriteDrawTest, AThousandSameStateQuadsMakeOneDraw) {
  GraphicsManager* gm = GraphicsManager::getInstance();
  const auto sheet = solid(64, 64, {200, 100, 50, 255});
  auto res = oneCell(sheet.get());
  GxLayer2D layer;
  std::vector<std::unique_ptr<GxActor2DSprite>> sprites;
  for (int i = 0; i < 1000; ++i) {
    auto s = std::make_unique<GxActor2DSprite>();
    s->setSpriteResource(res.get());
    s->setPosition({float(i % 40 * 25), float(i / 40 * 30)});
    layer.addActor(s.get());
    sprites.push_back(std::move(s));
  }
  layer.update(0);
  GLTestContext::clear({0, 0, 0, 255});
  gm->resetDrawCount();
  layer.render();
  EXPECT_EQ(gm->getDrawCount(), 1u);
  EXPECT_EQ(gl.pixel(10, 10), (Rgba{200, 100, 50, 255}));
  EXPECT_EQ(gl.pixel(1000, 740), (Rgba{200, 100, 50, 255}));  // the last sprite
}

TEST_F(GxActor2DSpriteDrawTest, NineGridPiecesDrawnOnePerQuad) {
  GraphicsManager* gm = GraphicsManager::getInstance();
  const auto cell = solid(64, 32, {255, 255, 255, 255});
  auto res = oneCell(cell.get());
  GxLayer2D layer;
  GxActor2DSprite actor;
  actor.setSpriteResource(res.get());
  layer.addActor(&actor);
  layer.update(0);
  struct Case {
    int inset, w, h;
    uint32_t pieces;
    Rgba centre;  // at (100, 50)
  };
  const Case cases[] = {
      {8, 200, 100, 9, {255, 255, 255, 255}},
      {-5, 200, 100, 1, {255, 255, 255, 255}},  // insets 0: the centre alone
      {8, 10, 10, 9, {0, 0, 0, 255}},           // inner 0: the middle pieces cover nothing
  };
  const bool previous = gm->setQuadBatching(false);
  for (const Case& c : cases) {
    actor.setGrid9Insets(c.inset, c.inset, c.inset, c.inset, c.w, c.h);
    GLTestContext::clear({0, 0, 0, 255});
    gm->resetDrawCount();
    layer.render();
    EXPECT_EQ(gm->getDrawCount(), c.pieces) << c.inset << " " << c.w;
    EXPECT_EQ(gl.pixel(100, 50), c.centre) << c.inset << " " << c.w;
  }
  gm->setQuadBatching(previous);
  // 64 x 32 with insets 8 over 200 x 100: the stretched centre covers
  // (8, 8) to (192, 92).
  actor.setGrid9Insets(8, 8, 8, 8, 200, 100);
  const uint8_t grey[4] = {128, 128, 128, 255};
  cell->fill(grey);
  for (uint32_t y = 8; y < 24; ++y)
    for (uint32_t x = 8; x < 56; ++x)
      std::memcpy(cell->getPixels() + (y * cell->getTextureWidth() + x) * 4, "\xff\0\0\xff", 4);
  cell->upload();
  GLTestContext::clear({0, 0, 0, 255});
  layer.render();
  EXPECT_EQ(gl.pixel(30, 30), (Rgba{255, 0, 0, 255}));  // away from the filtered edges
  EXPECT_EQ(gl.pixel(170, 70), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(gl.pixel(6, 50), (Rgba{128, 128, 128, 255}));
  EXPECT_EQ(gl.pixel(194, 50), (Rgba{128, 128, 128, 255}));
  EXPECT_EQ(gl.pixel(100, 94), (Rgba{128, 128, 128, 255}));
  EXPECT_EQ(gl.pixel(100, 102), (Rgba{0, 0, 0, 255}));
}

namespace {

// A player that always has one 4 x 2 frame and never finishes.
class StillPlayer : public GxMoviePlayer {
 public:
  std::vector<uint8_t> pixels = std::vector<uint8_t>(4 * 4 * 2, 200);
  bool isFinished() const override { return false; }
  bool getInfo(GxMovieInfo& info) override {
    info.width = 4, info.height = 2, info.frameRate = 30, info.bytesPerPixel = 4;
    return true;
  }
  bool getFrame(GxMovieFrame& f) override {
    f.width = 4, f.height = 2, f.stride = 16, f.bytesPerPixel = 4;
    f.pixels = pixels.data();
    f.size = uint32_t(pixels.size());
    f.frameNumber = f.readyTotal = 1;
    return true;
  }
};
GxMoviePlayer* stillFactory(const char*) { return new StillPlayer; }

// One animation "Clip" whose only cell is a movie cell of texture.
void addMovieAnim(GxSpriteResource& res, GxMovieTexture* texture) {
  auto* clip = new GxSpriteResource::ResAnim;
  GxSpriteResource::ResCell c;
  c.texture = texture;
  c.x = c.y = 65535, c.width = c.height = 1, c.framesPerCell = -1;
  clip->addCell(c);
  clip->computeCellStarts();
  const_cast<GxSpriteResource::AnimMap&>(res.getAnimations()).insert(clip, "Clip");
}

}  // namespace

TEST_F(GxActor2DSpriteDrawTest, AMovieOnlyAnimationPlaysFromSetSpriteResourceUntilReplaced) {
  GraphicsManager* gm = GraphicsManager::getInstance();
  GxActor2DMovie::setPlayerFactory(&stillFactory);
  const auto sheet = solid(8, 8, {200, 100, 50, 255});
  GxMovieTexture movie("Fake.m4v", 300, 300);
  GxSpriteResource withMovie;
  addMovieAnim(withMovie, &movie);
  auto plain = oneCell(sheet.get());
  ASSERT_EQ(movie.getMovieActor()->getPlayer(), nullptr);

  GxActor2DSprite actor;
  GxLayer2D layer;
  layer.addActor(&actor);
  actor.setSpriteResource(&withMovie);
  ASSERT_NE(movie.getMovieActor(), nullptr);
  EXPECT_TRUE(movie.getMovieActor()->isPlaying());
  // The movie frame is the only draw: no quad of the pixel-less movie texture.
  layer.update(0);
  gm->resetDrawCount();
  layer.render();
  EXPECT_EQ(gm->getDrawCount(), 1u);

  // Replaced: the movie stops for good, also when the resource comes back.
  actor.setSpriteResource(plain.get());
  EXPECT_EQ(movie.getMovieActor(), nullptr);
  actor.setSpriteResource(&withMovie);
  EXPECT_EQ(movie.getMovieActor(), nullptr);
  gm->resetDrawCount();
  layer.render();
  EXPECT_EQ(gm->getDrawCount(), 0u);
  layer.removeActor(&actor);
  GxActor2DMovie::setPlayerFactory(nullptr);
}

TEST_F(GxActor2DSpriteDrawTest, ClearAnimsStopsOnlyMovieOnlyAnimations) {
  GxActor2DMovie::setPlayerFactory(&stillFactory);
  GxMovieTexture alone("Alone.m4v", 300, 300), shared("Shared.m4v", 300, 300);
  GxSpriteResource res;
  addMovieAnim(res, &alone);
  // A movie cell next to another cell is neither started nor stopped.
  auto* two = new GxSpriteResource::ResAnim;
  GxSpriteResource::ResCell c;
  c.texture = &shared, c.framesPerCell = -1;
  two->addCell(c);
  two->addCell(c);
  two->computeCellStarts();
  const_cast<GxSpriteResource::AnimMap&>(res.getAnimations()).insert(two, "Two");
  GxActor2DSprite actor;
  actor.setSpriteResource(&res);
  EXPECT_TRUE(alone.getMovieActor()->isPlaying());
  EXPECT_EQ(shared.getMovieActor()->getPlayer(), nullptr);
  actor.clearAnims();
  EXPECT_EQ(alone.getMovieActor(), nullptr);
  EXPECT_NE(shared.getMovieActor(), nullptr);
  GxActor2DMovie::setPlayerFactory(nullptr);
}
