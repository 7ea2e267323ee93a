// The screen furniture's arithmetic: stopwatch frames, timer normalisation,
// the time-remaining intervals, the random picks, the delayed click, the
// glow colour and the effect-layer fade.
#include "HudRules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <random>
#include <vector>

#include "Random.h"

namespace {

using namespace HudRules;

TEST(HudRulesTest, StopwatchFrames) {
  struct Case {
    bool hard;
    float timeLeft;
    int hour, minute;
    float longHand, shortHand;
  } cases[] = {
      {true, 600.0f, 0, 0, 0.0f, 1500.0f},     // step 50: the top when time runs out
      {true, 65.4f, 0, 0, 1620.0f, 1740.0f},   // 3534.6 s elapsed: 58 min 54 s
      {true, 0.0f, 0, 0, 0.0f, 0.0f},          // a whole hour gone
      {true, 3599.5f, 0, 0, 0.0f, 0.0f},       // half a second elapsed
      {true, -30.0f, 0, 0, 900.0f, 0.0f},      // past the end: 3630 s, one turn and 30 s
      {false, 10.0f, 3, 30, 900.0f, 510.0f},   // 3:30: step 17
      {false, 10.0f, 15, 30, 900.0f, 510.0f},  // the afternoon reads the same
      {false, 10.0f, 0, 0, 0.0f, 0.0f},       {false, 10.0f, 11, 59, 1770.0f, 1770.0f},
      {false, 10.0f, 12, 12, 360.0f, 30.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hard << " " << c.timeLeft << " " << c.hour << ":" << c.minute);
    const HandFrames frames = stopwatchFrames(c.hard, c.timeLeft, c.hour, c.minute);
    EXPECT_EQ(frames.longHand, c.longHand);
    EXPECT_EQ(frames.shortHand, c.shortHand);
  }
}

TEST(HudRulesTest, TimerNormalisation) {
  struct Case {
    bool hard;
    float limit, left;
    float wantLimit, wantLeft;
  } cases[] = {
      {true, 0.0f, 3600.0f, 600.0f, 600.0f},
      {true, 0.0f, 432000.0f, 600.0f, 600.0f},  // a normal game turned hard
      {true, 300.0f, 3599.999f, 300.0f, 3599.999f},
      {true, 600.0f, 120.0f, 600.0f, 120.0f},
      {false, 0.0f, 0.0f, 432000.0f, 432000.0f},
      {false, 600.0f, 3600.0f, 432000.0f, 432000.0f},
      {false, 0.0f, 3600.5f, 0.0f, 3600.5f},
      {false, 432000.0f, 431000.0f, 432000.0f, 431000.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.hard << " " << c.left);
    float limit = c.limit, left = c.left;
    normaliseTimer(c.hard, limit, left);
    EXPECT_EQ(limit, c.wantLimit);
    EXPECT_EQ(left, c.wantLeft);
  }
}

TEST(HudRulesTest, SecondsAndIntervals) {
  EXPECT_EQ(roundSeconds(65.4f), 65);
  EXPECT_EQ(roundSeconds(65.5f), 66);
  EXPECT_EQ(roundSeconds(-0.4f), 0);
  EXPECT_EQ(roundSeconds(NAN), 0);
  EXPECT_EQ(roundSeconds(1e20f), INT_MAX);
  EXPECT_EQ(wholePart(-1e20), INT_MIN);
  struct Case {
    int s, interval;
    bool on;
  } cases[] = {{7, -1, true},  {30, 10, true},  {25, 10, false},
               {30, 0, false}, {30, -5, false}, {0, -2, false}};
  for (const Case& c : cases) EXPECT_EQ(onInterval(c.s, c.interval), c.on) << c.s << " " << c.interval;
}

// Seconds 35 down to 0 with the given settings: "n" normal, "r" red, "-".
std::string flights(int show, int redStart, int red, int from = 35) {
  std::string out;
  int last = -1;
  for (int s = from; s >= 0; --s) {
    const Fly fly = timeRemainingFly(s, show, redStart, red, last);
    out += fly == Fly::Normal ? 'n' : fly == Fly::Red ? 'r' : '-';
  }
  return out;
}

TEST(HudRulesTest, TimeRemainingFlights) {
  //                 35   30   25   20   15   10   5   0
  EXPECT_EQ(flights(10, 30, 5), "-----n----r----n----r----n----r-----");
  // The construction values: every second flies, none red.
  EXPECT_EQ(flights(-1, -1, -1, 3), "nnn-");
  // Never: 0 and negative intervals.
  EXPECT_EQ(flights(0, 30, 0), std::string(36, '-'));
  EXPECT_EQ(flights(-3, 30, -1, 3), "rrr-");
  // A second already flown is not flown again.
  int last = 20;
  EXPECT_EQ(timeRemainingFly(20, 10, 30, 5, last), Fly::None);
}

// The pick of a seed against the standard generator's words: the low bits,
// redrawn while out of range.
int expectedPick(uint32_t seed, uint32_t mask, uint32_t limit, int* draws) {
  std::mt19937 words(seed);
  *draws = 0;
  for (;;) {
    ++*draws;
    const uint32_t bits = words() & mask;
    if (bits < limit) return static_cast<int>(bits);
  }
}

TEST(HudRulesTest, RandomPicksRedrawOutOfRangeBits) {
  int redrawnClicks = 0, redrawnNegatives = 0;
  std::vector<int> seen(5, 0);
  for (uint32_t seed = 1; seed <= 64; ++seed) {
    int draws = 0;
    Random click(seed);
    const int c = pickClick(click);
    EXPECT_EQ(c, expectedPick(seed, 7, 5, &draws)) << seed;
    redrawnClicks += draws > 1;
    ++seen[c];
    Random negative(seed);
    EXPECT_EQ(pickNegativeClick(negative), expectedPick(seed, 3, 3, &draws)) << seed;
    redrawnNegatives += draws > 1;
  }
  EXPECT_GT(redrawnClicks, 0);
  EXPECT_GT(redrawnNegatives, 0);
  for (int n : seen) EXPECT_GT(n, 0);
}

struct Frame {
  bool press;
  bool suppress;
  bool click;
};

// Frames of 0.1 s; returns at which frames a click sounded.
void runClicks(const std::vector<Frame>& frames) {
  float cooldown = 0.0f;
  for (size_t i = 0; i < frames.size(); ++i)
    EXPECT_EQ(clickStep(cooldown, 0.1f, frames[i].press, frames[i].suppress), frames[i].click)
        << "frame " << i;
}

TEST(HudRulesTest, TheClickComesAFifthOfASecondAfterThePress) {
  // Presses at 0 and 0.1 s: one click, at 0.2 s.
  runClicks({{true, false, false}, {true, false, false}, {false, false, true}, {false, false, false}});
  // A suppressed press cancels the click still waiting.
  runClicks({{true, false, false}, {true, true, false}, {false, false, false}, {false, false, false}});
  // A press in the frame the click sounds starts the next one.
  runClicks({{true, false, false},
             {false, false, false},
             {true, false, true},
             {false, false, false},
             {false, false, true}});
}

TEST(HudRulesTest, GlowColour) {
  struct Case {
    float flicker, intensity;
    uint8_t rgba[4];
  } cases[] = {{0.5f, 1.0f, {52, 44, 25, 255}},
               {0.5f, 4.0f, {210, 176, 102, 255}},
               {0.0f, 0.0f, {0, 0, 0, 255}},
               {1.0f, 2.0f, {96, 73, 48, 255}},
               {0.0f, 100.0f, {255, 255, 255, 255}}};
  for (const Case& c : cases) {
    uint8_t out[4];
    glowColour(c.flicker, c.intensity, out);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.rgba[i]) << c.flicker << " " << c.intensity << " " << i;
  }
}

TEST(HudRulesTest, EffectFade) {
  struct Case {
    float opacity, target, rate, quality;
    bool applied;
    float wantOpacity, wantTarget, wantRate;
  } cases[] = {
      {1.0f, 1.0f, 2.0f, 0.6f, true, 0.8f, 1.0f, 2.0f},   // low quality: out at 2 per second
      {0.1f, 1.0f, 0.0f, 0.6f, true, 0.0f, 1.0f, 2.0f},   // not below 0; a rate of 0 becomes 2
      {0.0f, 0.0f, 0.0f, 0.6f, true, 0.0f, 0.0f, 2.0f},   // still set every frame
      {0.0f, 1.0f, 2.0f, 1.0f, true, 0.2f, 1.0f, 2.0f},   // in towards the target
      {0.9f, 1.0f, 2.0f, 1.0f, true, 1.0f, 1.0f, 2.0f},   // without passing it
      {0.5f, 0.0f, 1.0f, 0.75f, true, 0.4f, 0.0f, 1.0f},  // out
      {0.5f, 0.0f, -1.0f, 1.0f, true, 0.4f, 0.0f, -1.0f},
      {0.3f, 1.0f, 0.0f, 1.0f, true, 0.3f, 0.3f, 0.0f},   // no rate: the target gives way
      {1.0f, 1.0f, 2.0f, 1.0f, false, 1.0f, 1.0f, 2.0f},  // at rest
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.opacity << " -> " << c.target << " rate " << c.rate << " q "
                                    << c.quality);
    float opacity = c.opacity, target = c.target, rate = c.rate;
    EXPECT_EQ(effectFadeStep(opacity, target, rate, c.quality, 0.1f), c.applied);
    EXPECT_NEAR(opacity, c.wantOpacity, 1e-6f);
    EXPECT_EQ(target, c.wantTarget);
    EXPECT_EQ(rate, c.wantRate);
  }
}

}  // namespace
