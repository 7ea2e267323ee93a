// Movie actors: the file from "resource", playing once the layer loads its
// actors' resources, still decoding while the layer is parked, stopped by
// reset, destroyed while playing; the written attributes.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "GxActor2DMovie.h"
#include "GxLayer2D.h"
#include "GxMoviePlayer.h"
#include "MemorySerializer.h"
#include "TestAssert.h"
#include "UIActorMovie.h"
#include "UILayer.h"
#include "UITestSupport.h"

namespace {

// The path starts at the KIV_SOURCE_ROOT macro, so the working directory of the test run plays no
// part in finding the clip.
std::string smallMovie() { return std::string(KIV_SOURCE_ROOT) + "/demo/Movies/Small.m4v"; }

// A player that never decodes: only its life and rate are watched.
class IdlePlayer : public GxMoviePlayer {
 public:
  bool isFinished() const override { return false; }
};
// The file name is ignored, so a test using this factory can name a movie that need not exist. The
// tests never delete the player that is returned here.
GxMoviePlayer* idleFactory(const char*) { return new IdlePlayer; }

class UIActorMovieTest : public ::testing::Test {
 protected:
  // The factory is set through a static call and would outlive the test that set it. Putting it
  // back to null here, even after a failed ASSERT, keeps the idle player away from the tests that
  // need real decoding.
  void TearDown() override { GxActor2DMovie::setPlayerFactory(nullptr); }
  UIActorMovie* addMovie(UILayer& layer, const std::string& file) {
    auto* movie = new UIActorMovie;
    // EXPECT is used rather than ASSERT because a fatal assertion only compiles in a function
    // returning void, and this one returns the actor.
    EXPECT_TRUE(movie->setAttribute(uiAttribute("resource", file.c_str())));
    EXPECT_TRUE(layer.addActor(movie, KivWString("movie")));
    return movie;
  }
  // The frames the player made ready so far (0 without a player or frame).
  static uint32_t framesReady(UIActorMovie* movie) {
    GxMoviePlayer* player = movie->getMovieActor()->getPlayer();
    GxMovieFrame frame;
    // No player yet and a player without a frame both read as 0, so callers can poll this from the
    // start without telling the two apart.
    return player && player->getFrame(frame) ? frame.readyTotal : 0;
  }
};

TEST_F(UIActorMovieTest, PlaysWhenTheLayerLoadsKeepsPlayingWhileParkedAndStopsOnReset) {
  GxActor2DMovie::setPlayerFactory(&idleFactory);
  UILayer layer;
  UIActorMovie* movie = addMovie(layer, "Movies/Idle.m4v");
  GxActor2DMovie* actor = movie->getMovieActor();
  EXPECT_EQ(narrow(actor->getFile()), "Movies/Idle.m4v");
  EXPECT_TRUE(layer.getLayer2D()->contains(actor));
  // Setting the file and joining the layer creates no player. It appears only with onAdded below.
  EXPECT_EQ(actor->getPlayer(), nullptr);
  layer.onAdded(nullptr);
  ASSERT_NE(actor->getPlayer(), nullptr);
  EXPECT_EQ(actor->getPlayer()->getRate(), 1.0f);
  GxMoviePlayer* player = actor->getPlayer();
  layer.onParking(nullptr);
  // Comparing the pointer, not just testing it for null, shows that parking keeps the same player
  // rather than dropping it and making another.
  EXPECT_EQ(actor->getPlayer(), player);
  layer.onUnparked(nullptr);
  EXPECT_EQ(actor->getPlayer(), player);
  movie->reset();
  EXPECT_EQ(actor->getPlayer(), nullptr);
  EXPECT_FALSE(actor->isPlaying());
}

TEST_F(UIActorMovieTest, TheRealDecoderAdvancesWhileTheLayerIsParked) {
  UILayer layer;
  UIActorMovie* movie = addMovie(layer, smallMovie());
  layer.onAdded(nullptr);
  layer.onParking(nullptr);
  ASSERT_TRUE(movie->getMovieActor()->isPlaying());
  // Nothing draws or updates: the decoder thread alone moves on.
  uint32_t first = 0, later = 0;
  // The deadline only bounds a failing run. The loop ends as soon as a second, higher count is
  // seen.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < end && (first == 0 || later <= first)) {
    const uint32_t ready = framesReady(movie);
    // The first count above 0 becomes the baseline and later ones are compared with it. Readings
    // of 0, 0, 3, 3, 5 give first = 3, then later = 3, which keeps the loop going, then later = 5,
    // which ends it.
    if (first == 0)
      first = ready;
    else
      later = ready;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_GT(first, 0u);
  EXPECT_GT(later, first);
}

TEST_F(UIActorMovieTest, DestroyedWhilePlayingStopsItsDecoder) {
  for (int i = 0; i < 3; ++i) {
    UILayer layer;
    UIActorMovie* movie = addMovie(layer, smallMovie());
    layer.onAdded(nullptr);
    ASSERT_TRUE(movie->getMovieActor()->isPlaying());
    // Waits of 0, 10 and 20 ms let the teardown meet the decoder at different points of its work.
    // In rounds 0 and 2 the movie is still in the layer when the layer is destroyed.
    std::this_thread::sleep_for(std::chrono::milliseconds(10 * i));
    if (i == 1) {
      delete movie;  // the actor alone, its layer stays
      // An empty list shows that the deleted movie also took its drawable out of the layer, so the
      // layer's own destruction finds no dangling entry.
      EXPECT_EQ(layer.getLayer2D()->getActors().count(), 0u);
    }
  }
}

TEST_F(UIActorMovieTest, AttributesTypeAndWrittenForm) {
  UIActorMovie movie;
  movie.setId(KivWString("intro"));
  EXPECT_STREQ(movie.getClassName(), "UIActorMovie");
  EXPECT_EQ(movie.getActorType(), 5);
  EXPECT_EQ(movie.getGxActor(), movie.getMovieActor());
  MemorySerializer bare;
  movie.writeAttributes(bare);
  EXPECT_EQ(bare.xml().find("resource"), std::string::npos);
  movie.setAttribute(uiAttribute("resource", "Movies/Small.m4v"));
  MemorySerializer w;
  movie.serialize(w);
  const std::string xml = w.xml();
  // rfind with position 0 can only match at the start, so this is a prefix test. The attributes
  // between this prefix and the tail below are left unchecked.
  EXPECT_EQ(xml.rfind("<UIActor> class=\"UIActorMovie\" id=\"intro\" position=", 0), 0u) << xml;
  const std::string tail = " enabled=\"true\" resource=\"Movies/Small.m4v\"</>";
  // This has to be fatal: with a shorter text the unsigned subtraction below would wrap and substr
  // would throw.
  ASSERT_GE(xml.size(), tail.size());
  EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail);
  // Colour follows on update; visibility reaches the drawable.
  const uint8_t colour[4] = {1, 2, 3, 4};
  movie.setColor(colour);
  movie.update(0.0f);
  EXPECT_EQ(movie.getMovieActor()->getColor()[2], 3);
  movie.setVisible(false);
  EXPECT_FALSE(movie.getMovieActor()->isVisible());
  const UIAttribute* none = nullptr;
  EXPECT_EQ(assertMessageOf([&] { movie.setAttribute(none); }),
            "NULL pointer passet to UIActorMovie::setAttribute");
}

}  // namespace
