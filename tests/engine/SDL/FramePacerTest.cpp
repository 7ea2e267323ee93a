#include <gtest/gtest.h>

#include <vector>

#include "FakeClock.h"
#include "FramePacer.h"

namespace {

// Each row: how long passes take (ms) and the sleeps the pacer must ask for
// after them. A pass that ends early sleeps the rest of its frame; a pass
// that takes a frame or more never sleeps, and the time lost is not made up.
TEST(FramePacer, SleepsOnlyAfterAPassThatEndedEarly) {
  struct Case {
    const char* name;
    uint32_t startMs;
    std::vector<uint32_t> passMs;
    std::vector<uint32_t> sleepMs;
  };
  const Case cases[] = {
      {"idle passes: 17, 17, 16 ms frames", 1000, {0, 0, 0, 0}, {17, 17, 16, 17}},
      {"short passes", 1000, {5, 10, 15}, {12, 7, 1}},
      {"exactly a frame", 1000, {17, 17, 16}, {0, 0, 0}},
      {"behind: never sleeps", 1000, {30, 40, 18}, {0, 0, 0}},
      {"late, then early again: no burst", 1000, {50, 2, 2}, {0, 15, 14}},
      {"across the clock's wrap", 0xFFFFFFF8u, {3, 3}, {14, 14}},
  };
  for (const Case& c : cases) {
    FakeClock clock(c.startMs);
    FramePacer pacer(clock.now());
    std::vector<uint32_t> slept;
    for (uint32_t pass : c.passMs) {
      clock.advance(pass);
      const uint64_t before = clock.slept();
      paceAfterPass(pacer);  // the fake sleeper moves the clock on
      slept.push_back(static_cast<uint32_t>(clock.slept() - before));
    }
    EXPECT_EQ(slept, c.sleepMs) << c.name;
  }
}

// Sixty idle passes take one second of the clock: the loop runs at 60 Hz.
TEST(FramePacer, IdleLoopRunsAtSixtyPassesASecond) {
  FakeClock clock(5000);
  FramePacer pacer(clock.now());
  for (int i = 0; i < 60; ++i) paceAfterPass(pacer);
  EXPECT_EQ(clock.now(), 6000u);
}

}  // namespace
