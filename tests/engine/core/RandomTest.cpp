/*
 * Checks the random generator draw by draw against std::mt19937, then checks the float and range
 * values derived from it. Equal seeds must give equal sequences, so a missing or extra draw shifts
 * everything after it and shows up.
 */
#include <gtest/gtest.h>

#include <random>

#include "FakeClock.h"
#include "Random.h"

namespace {

TEST(Random, MatchesStdMt19937) {
  // The seeds include 0 and the largest 32-bit value. The state has 624 words, so 1500 draws pass
  // the regenerations at 624 and 1248.
  for (uint32_t seed : {0u, 1u, 14u, 5489u, 0xDEADBEEFu, 0xFFFFFFFFu}) {
    Random ours(seed);
    std::mt19937 oracle(seed);
    // Past two regenerations of the state.
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(ours.next(), oracle()) << "seed " << seed << " draw " << i;
  }
  Random r(5489);
  EXPECT_EQ(r.nextUInt(), 3499211612u);
}

TEST(Random, UnseededUsesTheDefaultSeedAndReseedRestarts) {
  Random unseeded, seeded(5489);
  for (int i = 0; i < 700; ++i) ASSERT_EQ(unseeded.next(), seeded.next());
  unseeded.seed(77);
  std::mt19937 oracle(77);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(unseeded.next(), oracle());
}

TEST(Random, FloatsUseTheLow16BitsWithBothEnds) {
  Random r(99);
  std::mt19937 oracle(99);
  for (int i = 0; i < 200000; ++i) {
    // One float consumes exactly one draw, and 65535 maps to 1.0, so the upper end is included.
    const uint32_t low = oracle() & 0xFFFFu;
    const float f = r.nextFloat();
    ASSERT_EQ(f, low * (1.0f / 65535.0f));
    ASSERT_LE(f, 1.0f);
    ASSERT_GE(f, 0.0f);
    if (low == 0xFFFF) {
      ASSERT_EQ(f, 1.0f);
    }
    if (low == 0) {
      ASSERT_EQ(f, 0.0f);
    }
  }
}

TEST(Random, Range) {
  Random r(3);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(r.range(2, 2), 2);
  float lo = 5, hi = 1;
  for (int i = 0; i < 200000; ++i) {
    // Bounds may be given in descending order; results still lie between 1 and 5.
    const float v = r.range(5, 1);
    ASSERT_GE(v, 1);
    ASSERT_LE(v, 5);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_EQ(lo, 1);  // both ends are reachable exactly
  EXPECT_EQ(hi, 5);
}

TEST(Random, SharedGeneratorIsSeededFromTheClock) {
  // The clock must be faked before the shared instance is first created, because the seed is taken
  // then and never again.
  FakeClock clock(123456);
  Random* shared = Random::getInstance();
  EXPECT_EQ(Random::getInstance(), shared);
  clock.advance(1000);  // created once; later calls do not reseed
  std::mt19937 oracle(123456);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Random::getInstance()->next(), oracle());
}

}  // namespace
