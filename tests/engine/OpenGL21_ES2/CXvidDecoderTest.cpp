// The movie decoder over the demo movies and damaged streams: stream info,
// frame counts (the end-of-stream flush included), the ring's newest frame,
// the playback rate, larger pictures mid-stream, failures and stopping.
#include "CXvidDecoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "TestAssert.h"

namespace {

// Checks the movie decoder by playing small files in two ways. With pacing and the decoder's
// thread both off, a test calls step() itself until it returns false, so frame counts and states
// come out the same on each run. With the thread on, frames appear in their own time, so a test
// polls with waitFor or sleeps before it looks. Pacing is turned off before open(), while the rate
// is set after it and starts at 0, which shows the first frame and then holds it.
std::string demoMovie(const char* name) { return std::string(KIV_SOURCE_ROOT) + "/demo/Movies/" + name; }
std::string fixtureMovie(const char* name) { return std::string(KIV_TEST_FIXTURES) + "/movies/" + name; }

// Polls until the condition holds or the time is up.
template <class Condition>
bool waitFor(Condition condition, int ms = 5000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  // One last check after the deadline, so a condition that came true during the final sleep still
  // counts.
  return condition();
}

// What one full run left behind. While infoKnown is false, info was never filled in and its values
// mean nothing.
struct Played {
  bool opened = false;
  bool infoKnown = false;
  GxMovieInfo info;
  uint32_t readyTotal = 0;
  int finalState = -1;
  bool finished = false;
};

// Opens the file with the thread off and pacing off, steps it on this thread
// to the end and records what it made.
Played stepToEnd(const std::string& path) {
  Played p;
  CXvidDecoder decoder;
  decoder.setPacing(false);
  p.opened = decoder.open(path.c_str(), false);
  int steps = 0;
  // The step limit turns a decoder that never ends into a failed check on finalState instead of a
  // hung test.
  while (decoder.step() && ++steps < 100000) {
    GxMovieInfo info;
    // Each successful read replaces the one before, so the last one is kept. Grow.m4v starts with
    // 320 wide frames, yet its case expects 640 x 480.
    if (decoder.getInfo(info)) p.infoKnown = true, p.info = info;
  }
  p.readyTotal = decoder.readyTotal();
  p.finalState = decoder.state();
  p.finished = decoder.isFinished();
  return p;
}

TEST(CXvidDecoder, DemoMoviesGiveTheirSizeRateAndEveryFrame) {
  struct Case {
    const char* file;
    float width, height;
    uint32_t frames;
  };
  const Case cases[] = {
      {"Small.m4v", 320, 240, 30}, {"Movie640.m4v", 640, 480, 30}, {"Sbs1280.m4v", 1280, 256, 30},
      {"Grow.m4v", 640, 480, 30},  {"BFrames.m4v", 320, 240, 30},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Played p = stepToEnd(demoMovie(c.file));
    EXPECT_TRUE(p.opened);
    // An assertion, because the comparisons below would otherwise read an info that was never
    // filled in.
    ASSERT_TRUE(p.infoKnown);
    EXPECT_EQ(p.info.width, c.width);
    EXPECT_EQ(p.info.height, c.height);
    EXPECT_EQ(p.info.frameRate, 30.0f);
    EXPECT_EQ(p.info.bytesPerPixel, 4u);
    EXPECT_EQ(p.readyTotal, c.frames);
    EXPECT_EQ(p.finalState, CXvidDecoder::kDone);
    EXPECT_TRUE(p.finished);
  }
}

TEST(CXvidDecoder, DamagedAndShortStreamsEndTheDecoder) {
  struct Case {
    const char* file;
    bool infoKnown;
    // A range, because a cut stream need not give an exact count: Cut.m4v passes with 1 to 29
    // frames, while equal bounds demand exactly 0 or 2 for the others.
    uint32_t minFrames, maxFrames;
  };
  const Case cases[] = {{"Junk.m4v", false, 0, 0}, {"Cut.m4v", true, 1, 29}, {"TwoFrames.m4v", true, 2, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const Played p = stepToEnd(fixtureMovie(c.file));
    // Opening succeeds even for junk. The damage shows only later, as missing info and missing
    // frames, and the decoder must still end in kDone.
    EXPECT_TRUE(p.opened);
    EXPECT_EQ(p.infoKnown, c.infoKnown);
    EXPECT_GE(p.readyTotal, c.minFrames);
    EXPECT_LE(p.readyTotal, c.maxFrames);
    EXPECT_EQ(p.finalState, CXvidDecoder::kDone);
    EXPECT_TRUE(p.finished);
  }
}

TEST(CXvidDecoder, MissingFileOrNoNameReportsFinishedWithoutAThread) {
  // The cast gives both list elements the type const char*; a bare nullptr would keep the loop's
  // list type from being deduced.
  for (const char* name : {"/nonexistent/Missing.m4v", static_cast<const char*>(nullptr)}) {
    CXvidDecoder decoder;
    EXPECT_FALSE(decoder.open(name));
    EXPECT_TRUE(decoder.isFinished());
    EXPECT_FALSE(decoder.hasThread());
    GxMovieInfo info;
    GxMovieFrame frame;
    EXPECT_FALSE(decoder.getInfo(info));
    EXPECT_FALSE(decoder.getFrame(frame));
  }
}

TEST(CXvidDecoder, GetFrameTwiceGivesTheSameFrame) {
  CXvidDecoder decoder;  // rate 0: the first frame comes, the clock stands
  ASSERT_TRUE(decoder.open(demoMovie("Small.m4v").c_str()));
  GxMovieFrame first, second;
  ASSERT_TRUE(waitFor([&] { return decoder.getFrame(first); }));
  ASSERT_TRUE(decoder.getFrame(second));
  EXPECT_EQ(first.pixels, second.pixels);
  EXPECT_EQ(first.frameNumber, second.frameNumber);
  // The stride counts pixels, not bytes, and is wider than the picture: a 320 pixel row takes 512.
  // With 4 bytes a pixel and 240 rows, the size is 512 * 4 * 240 = 491520 bytes.
  EXPECT_EQ(first.stride, 512u);
  EXPECT_EQ(first.size, 512u * 4u * 240u);
  EXPECT_EQ(first.width, 320.0f);
  // The moving square's first picture: background at the left edge.
  const uint8_t* p = first.pixels + (120 * 512 + 200) * 4;
  // Rows are stepped by the stride, so column 200 of row 120 lies at byte (120 * 512 + 200) * 4 =
  // 246560. The codec is lossy, hence the tolerance of 8.
  EXPECT_NEAR(p[0], 40, 8);
  EXPECT_NEAR(p[1], 120, 8);
  EXPECT_NEAR(p[2], 200, 8);
}

TEST(CXvidDecoder, RateZeroHoldsTheFrameAndRateOneResumes) {
  CXvidDecoder decoder;
  ASSERT_TRUE(decoder.open(demoMovie("Small.m4v").c_str()));
  GxMovieFrame frame;
  ASSERT_TRUE(waitFor([&] { return decoder.getFrame(frame); }));
  const uint32_t held = frame.frameNumber;
  // At 30 fps a running clock would move on about nine frames in this time, so an unchanged number
  // shows that it stands.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ASSERT_TRUE(decoder.getFrame(frame));
  EXPECT_EQ(frame.frameNumber, held);
  decoder.setRate(1.0f);
  EXPECT_TRUE(waitFor([&] { return decoder.getFrame(frame) && frame.frameNumber > held + 3; }));
  EXPECT_TRUE(waitFor([&] { return decoder.isFinished(); }));
}

TEST(CXvidDecoder, TheEndOfStreamFlushDeliversTheHeldBackFrames) {
  CXvidDecoder decoder;
  decoder.setPacing(false);
  ASSERT_TRUE(decoder.open(demoMovie("BFrames.m4v").c_str(), false));
  // Stops as soon as the state leaves kDecode, before any flush step is made, so the counts on
  // both sides of the change can be compared.
  while (decoder.state() == CXvidDecoder::kDecode && decoder.step()) {
  }
  ASSERT_EQ(decoder.state(), CXvidDecoder::kFlush);
  const uint32_t beforeFlush = decoder.readyTotal();
  GxMovieFrame frame;
  ASSERT_TRUE(decoder.getFrame(frame));
  const uint32_t decodedBefore = frame.frameNumber;
  while (decoder.step()) {
  }
  // B-frames are decoded after a later picture they refer to, so the decoder holds pictures back.
  // A count below 30 here proves that the flush delivered the rest.
  EXPECT_LT(beforeFlush, 30u);
  EXPECT_EQ(decoder.readyTotal(), 30u);
  // The frame number counts decoded pictures: it stands still in the flush.
  ASSERT_TRUE(decoder.getFrame(frame));
  EXPECT_EQ(frame.frameNumber, decodedBefore);
  EXPECT_EQ(frame.readyTotal, 30u);
}

// A movie nobody looks at while it plays (its layer parked) still ends on
// its last picture: the calls at the end that make no picture must not give
// up the newest frame of a full ring.
TEST(CXvidDecoder, AnUnreadMovieEndsOnItsLastPicture) {
  for (const char* name : {"Movie640.m4v", "BFrames.m4v"}) {
    SCOPED_TRACE(name);
    std::vector<uint8_t> last;
    {
      CXvidDecoder reader;
      reader.setPacing(false);
      ASSERT_TRUE(reader.open(demoMovie(name).c_str(), false));
      GxMovieFrame frame;
      while (reader.step()) {
        // Copied, since the reader and its pixels are gone at the end of this block, before the
        // comparison. Reading after each step leaves the last picture in the copy.
        if (reader.getFrame(frame)) last.assign(frame.pixels, frame.pixels + frame.size);
      }
    }
    CXvidDecoder unread;
    unread.setPacing(false);
    ASSERT_TRUE(unread.open(demoMovie(name).c_str(), false));
    while (unread.step()) {
    }
    GxMovieFrame frame;
    ASSERT_TRUE(unread.getFrame(frame));
    // Must hold before the comparison below, which reads last.size() bytes from frame.pixels
    // without knowing where they end.
    ASSERT_EQ(frame.size, last.size());
    EXPECT_TRUE(std::equal(last.begin(), last.end(), frame.pixels));
  }
}

TEST(CXvidDecoder, GrowingPictureReallocatesTheRing) {
  CXvidDecoder decoder;
  decoder.setPacing(false);
  ASSERT_TRUE(decoder.open(demoMovie("Grow.m4v").c_str(), false));
  GxMovieFrame frame;
  bool sawSmall = false, sawLarge = false;
  while (decoder.step()) {
    // A step does not always leave a frame to read, so such steps are passed over.
    if (!decoder.getFrame(frame)) continue;
    if (frame.width == 320.0f) {
      sawSmall = true;
      EXPECT_EQ(frame.size, 512u * 4u * 240u);
    }
    if (frame.width == 640.0f) {
      sawLarge = true;
      EXPECT_EQ(frame.stride, 1024u);
      // The larger picture needs 1024 * 4 * 480 = 1966080 bytes against 491520 before, so the old
      // buffers could not hold it.
      EXPECT_EQ(frame.size, 1024u * 4u * 480u);
    }
  }
  EXPECT_TRUE(sawSmall);
  EXPECT_TRUE(sawLarge);
}

TEST(CXvidDecoder, AWiderButSmallerPictureReallocatesTheRingToo) {
  CXvidDecoder decoder;
  decoder.setPacing(false);
  ASSERT_TRUE(decoder.open(fixtureMovie("Wider.m4v").c_str(), false));
  GxMovieFrame frame;
  bool sawWide = false;
  while (decoder.step()) {
    if (!decoder.getFrame(frame) || frame.width != 640.0f) continue;
    sawWide = true;
    EXPECT_EQ(frame.height, 96.0f);
    EXPECT_EQ(frame.stride, 1024u);
    // Only 393216 bytes, less than a 320 x 240 frame takes with its stride of 512. Byte size alone
    // therefore does not tell whether the ring suits a picture; the stride matters too.
    EXPECT_EQ(frame.size, 1024u * 4u * 96u);
  }
  EXPECT_TRUE(sawWide);
  EXPECT_EQ(decoder.readyTotal(), 8u);
}

TEST(CXvidDecoder, APauseDoesNotCountAtTheRateThatFollowsIt) {
  CXvidDecoder decoder;
  ASSERT_TRUE(decoder.open(demoMovie("Small.m4v").c_str()));
  decoder.setRate(1.0f);
  GxMovieFrame frame;
  ASSERT_TRUE(waitFor([&] { return decoder.getFrame(frame) && frame.frameNumber >= 3; }));
  decoder.setRate(0.0f);
  // Gives a frame already under way when the rate changed time to arrive, so that it is not missed
  // in the held number.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  ASSERT_TRUE(decoder.getFrame(frame));
  const uint32_t held = frame.frameNumber;
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  decoder.setRate(1.0f);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  ASSERT_TRUE(decoder.getFrame(frame));
  // 60 ms at 30 fps is two frames; counting the pause would give some 18.
  EXPECT_LE(frame.frameNumber, held + 8);
}

TEST(CXvidDecoder, StartAndStopManyTimesNeitherHangsNorLeaks) {
  for (int i = 0; i < 100; ++i) {
    // The caller owns the decoder. The remainders vary the file, rate, delay and explicit stop;
    // their pattern repeats after 60 rounds, so 100 rounds run through it completely. In the
    // rounds without stop(), deleting the decoder has to end the thread by itself.
    CXvidDecoder* decoder = GxMoviePlayer::create(demoMovie(i % 2 ? "Small.m4v" : "BFrames.m4v").c_str());
    decoder->setRate(i % 3 ? 1.0f : 0.0f);
    if (i % 4 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (i % 5 == 0) decoder->stop();
    delete decoder;
  }
}

TEST(CXvidDecoder, StopJoinsTheThreadWhileThePacingWaits) {
  CXvidDecoder decoder;
  ASSERT_TRUE(decoder.open(demoMovie("Small.m4v").c_str()));
  EXPECT_TRUE(decoder.hasThread());
  GxMovieFrame frame;
  ASSERT_TRUE(waitFor([&] { return decoder.getFrame(frame); }));
  decoder.stop();  // rate 0: the thread waits until woken
  // Checked without polling, because stop() must not return before the thread has ended.
  EXPECT_FALSE(decoder.hasThread());
  EXPECT_TRUE(decoder.isFinished());
  // A stopped decoder gives no frame, although one could be read just before.
  EXPECT_FALSE(decoder.getFrame(frame));
}

}  // namespace
