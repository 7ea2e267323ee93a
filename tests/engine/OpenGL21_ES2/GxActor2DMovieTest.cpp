// The movie actor on the headless GL, with the real decoder over the demo
// movies and with a fake player: dropping missing and undecodable movies,
// the first-frame wait, the side-by-side alpha, the default rectangle, a
// growing picture, copies only of newer frames, a lost context, GL errors and
// many starts and stops.
#include "GxActor2DMovie.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CXvidDecoder.h"
#include "FakeClock.h"
#include "GLName.h"
#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "GxLayer2D.h"
#include "GxMovieTexture.h"
#include "GxTexture.h"
#include "LogCapture.h"

namespace {

std::string demoMovie(const char* name) { return std::string(KIV_SOURCE_ROOT) + "/demo/Movies/" + name; }

// A player whose frame the test sets; it never finishes on its own.
class FakePlayer : public GxMoviePlayer {
 public:
  bool deliver = false;
  bool finished = false;
  uint32_t width = 4, height = 2, stride = 4, readyTotal = 1;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(4 * 4 * 2, 0);

  bool isFinished() const override { return finished; }
  bool getInfo(GxMovieInfo& info) override {
    if (!deliver) return false;
    info.width = float(width), info.height = float(height), info.frameRate = 30, info.bytesPerPixel = 4;
    return true;
  }
  bool getFrame(GxMovieFrame& f) override {
    if (!deliver) return false;
    f.width = float(width), f.height = float(height), f.stride = stride, f.bytesPerPixel = 4;
    f.pixels = pixels.data();
    f.size = uint32_t(pixels.size());
    f.frameNumber = f.readyTotal = readyTotal;
    return true;
  }
};

FakePlayer* g_nextFake = nullptr;
GxMoviePlayer* fakeFactory(const char*) { return g_nextFake; }

class MovieActorTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    loadDefaultShaders();
  }
  void TearDown() override {
    GxActor2DMovie::setPlayerFactory(nullptr);
    GfxTest::TearDown();
  }
  void render(GxActor2DMovie& actor) {
    GxLayer2D layer;
    layer.addActor(&actor);
    layer.render();
    layer.removeActor(&actor);
  }
  // Renders until the texture has the size (or the time is up).
  bool renderUntil(GxActor2DMovie& actor, uint32_t width, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      render(actor);
      if (actor.getTexture() && actor.getTexture()->getImageWidth() == width) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }
  FakePlayer* installFake() {
    g_nextFake = new FakePlayer;
    GxActor2DMovie::setPlayerFactory(&fakeFactory);
    return g_nextFake;
  }
};

TEST_F(MovieActorTest, MissingAndUndecodableMoviesDrawNothingAndAreDroppedWithinTwoUpdates) {
  for (const std::string& file :
       {std::string("/nonexistent/Missing.m4v"), std::string(KIV_TEST_FIXTURES) + "/movies/Junk.m4v"}) {
    SCOPED_TRACE(file);
    GxActor2DMovie actor;
    actor.setFile(KivWString(file.c_str()));
    actor.play();
    ASSERT_NE(actor.getPlayer(), nullptr);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (actor.isPlaying() && std::chrono::steady_clock::now() < end)
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    GLTestContext::clear({9, 9, 9, 255});
    render(actor);
    EXPECT_EQ(actor.getTexture(), nullptr);
    EXPECT_TRUE(rgbaNear(gl.pixel(100, 100), {9, 9, 9, 255}, 0));
    actor.update(0.1f);
    actor.update(0.1f);
    EXPECT_EQ(actor.getPlayer(), nullptr);
  }
}

TEST_F(MovieActorTest, APlayerThatNeverDeliversEndsTheFirstFrameWait) {
  FakeClock clock;
  LogCapture log;
  installFake();
  GxActor2DMovie actor;
  actor.setFile("Movies/Never.m4v");
  actor.play();
  EXPECT_EQ(actor.getPlayer()->getRate(), 1.0f);
  EXPECT_TRUE(actor.isPlaying());
  render(actor);
  EXPECT_GE(clock.slept(), 2000u);
  EXPECT_LT(clock.slept(), 2200u);
  EXPECT_TRUE(log.contains(
      "ERROR: GxActor2DMovie: no frame of \"Movies/Never.m4v\" after 2000 ms; the movie is dropped."));
  EXPECT_FALSE(actor.isPlaying());
  log.clear();
  render(actor);  // once only
  EXPECT_FALSE(log.containsFragment("no frame"));
  actor.update(0.0f);
  actor.update(0.0f);
  EXPECT_EQ(actor.getPlayer(), nullptr);
}

TEST_F(MovieActorTest, OnlyANewerFrameOrALostContextIsCopiedAgain) {
  FakePlayer* fake = installFake();
  fake->deliver = true;
  fake->pixels[0] = 10;
  GxActor2DMovie actor;
  actor.setFile("Fake.m4v");
  actor.play();
  render(actor);
  ASSERT_NE(actor.getTexture(), nullptr);
  const uint8_t* texels = actor.getTexture()->getPixels();
  EXPECT_EQ(texels[0], 10);
  EXPECT_EQ(texels[3], 255);  // opaque whatever the decoder's alpha
  fake->pixels[0] = 20;       // same frame count: no copy
  render(actor);
  EXPECT_EQ(texels[0], 10);
  fake->readyTotal = 2;
  render(actor);
  EXPECT_EQ(texels[0], 20);
  fake->pixels[0] = 30;
  markGLContextLost();
  EXPECT_FALSE(actor.getTexture()->hasLiveTexture());
  render(actor);
  EXPECT_TRUE(actor.getTexture()->hasLiveTexture());
  EXPECT_EQ(texels[0], 30);
}

TEST_F(MovieActorTest, AGLErrorPendingAtRenderIsLoggedAndTheFrameDrawn) {
  LogCapture log;
  FakePlayer* fake = installFake();
  fake->deliver = true;
  GxActor2DMovie actor;
  actor.setFile("Fake.m4v");
  actor.play();
  glEnable(0x7FFF);  // unchecked on purpose: GL_INVALID_ENUM waits
  render(actor);
  EXPECT_TRUE(log.containsFragment("OpenGL error 0x0500 in GxActor2DMovie::render ("));
  EXPECT_TRUE(log.containsFragment("GxActor2DMovie.cpp:336)"));
  EXPECT_NE(actor.getTexture(), nullptr);
}

TEST_F(MovieActorTest, ASideBySideMovieGetsItsAlphaFromTheRightHalf) {
  GxActor2DMovie actor;
  actor.setFile(KivWString(demoMovie("Sbs1280.m4v").c_str()));
  actor.play();
  render(actor);
  GxTexture* texture = actor.getTexture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->getImageWidth(), 640u);
  EXPECT_EQ(texture->getImageHeight(), 256u);
  const std::vector<uint8_t> texels = gl.readTexture(texture->getTextureName(), 1024, 256);
  ASSERT_FALSE(texels.empty());
  struct Probe {
    int x, y;
    Rgba expected;
  };
  const Probe probes[] = {
      {80, 64, {200, 60, 30, 255}},  {240, 64, {200, 60, 30, 255}}, {480, 64, {200, 60, 30, 64}},
      {80, 192, {30, 200, 60, 255}}, {560, 192, {30, 200, 60, 64}},
  };
  for (const Probe& p : probes) {
    EXPECT_TRUE(rgbaNear(GLTestContext::texel(texels, 1024, p.x, p.y), p.expected, 8)) << p.x << "," << p.y;
  }
}

TEST_F(MovieActorTest, TheDefaultRectangleDrawsA640MovieOverTheWholeScreen) {
  GxActor2DMovie actor;
  actor.setFile(KivWString(demoMovie("Movie640.m4v").c_str()));
  actor.play();
  actor.getPlayer()->setRate(0.0f);  // hold the first picture
  GLTestContext::clear({0, 0, 0, 255});
  render(actor);
  // The background everywhere but the square, which starts at the left edge
  // and moves 8 pixels a frame, all scaled by 1.6 (rows 358..410).
  for (auto xy : {std::pair{1000, 740}, std::pair{1020, 20}, std::pair{500, 100}, std::pair{600, 700}})
    EXPECT_TRUE(rgbaNear(gl.pixel(xy.first, xy.second), {40, 120, 200, 255}, 8))
        << xy.first << "," << xy.second;
  EXPECT_TRUE(rgbaNear(gl.pixel(40, 384), {240, 240, 240, 255}, 8));
  EXPECT_TRUE(rgbaNear(gl.pixel(120, 384), {40, 120, 200, 255}, 8));
}

TEST_F(MovieActorTest, AGrowingPictureRemakesTheTexture) {
  GxActor2DMovie actor;
  actor.setFile(KivWString(demoMovie("Grow.m4v").c_str()));
  actor.play();
  ASSERT_TRUE(renderUntil(actor, 320));
  EXPECT_EQ(actor.getTexture()->getImageHeight(), 240u);
  ASSERT_TRUE(renderUntil(actor, 640));
  EXPECT_EQ(actor.getTexture()->getImageHeight(), 480u);
  EXPECT_EQ(actor.getTexture()->getTextureWidth(), 1024u);
}

TEST_F(MovieActorTest, PlayAndStopManyTimes) {
  GxActor2DMovie actor;
  actor.setFile(KivWString(demoMovie("Small.m4v").c_str()));
  for (int i = 0; i < 100; ++i) {
    actor.play();
    actor.play();  // an existing player is not touched
    if (i % 10 == 0) render(actor);
    actor.stop();
    EXPECT_FALSE(actor.isPlaying());
  }
  actor.play();
  render(actor);
  actor.reset();
  EXPECT_EQ(actor.getPlayer(), nullptr);
  EXPECT_EQ(actor.getTexture(), nullptr);
}

TEST_F(MovieActorTest, PlayWithoutAFileOnlyResumesTheRate) {
  FakePlayer* fake = installFake();
  GxActor2DMovie actor;
  actor.play();
  EXPECT_EQ(actor.getPlayer(), nullptr);
  actor.setFile("Fake.m4v");
  actor.play();
  fake->setRate(0.0f);
  actor.setFile("");
  actor.play();
  EXPECT_EQ(fake->getRate(), 1.0f);
}

TEST_F(MovieActorTest, AMovieTextureDrawsUntilItsMovieIsStopped) {
  FakePlayer* fake = installFake();
  fake->deliver = true;
  GxMovieTexture movie("Fake.m4v", 300, 300);
  EXPECT_EQ(movie.getImageWidth(), 0u);
  movie.startMovie();
  Matrix3D viewProjection;
  movie.drawMovieFrame(viewProjection);
  ASSERT_NE(movie.getMovieActor(), nullptr);
  EXPECT_NE(movie.getMovieActor()->getTexture(), nullptr);
  movie.stopMovie();
  EXPECT_EQ(movie.getMovieActor(), nullptr);
  movie.drawMovieFrame(viewProjection);  // nothing once stopped
  movie.startMovie();
  EXPECT_EQ(movie.getMovieActor(), nullptr);
}

}  // namespace
