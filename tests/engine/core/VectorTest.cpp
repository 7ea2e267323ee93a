/*
 * Checks the vector arithmetic and the fast inverse square root against results worked out by
 * hand. Besides plain values it covers the edges of floating point: rounding near equal
 * directions, NaN, the zero vector and negative input to the bit trick.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

#include "KivMath.h"
#include "Vector2.h"
#include "Vector3.h"

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

TEST(Vector2, AngleBetween) {
  struct Case {
    Vector2 a, b;
    float angle;
  };
  const Case cases[] = {
      {{1, 0}, {0, 2}, kPi / 2},
      {{1, 0}, {1, 0}, 0},  // equal unit vectors: exactly 0
      {{3, 4}, {6, 8}, 0},
      {{1, 0}, {-5, 0}, kPi},
      {{1, 1}, {1, -1}, kPi / 2},
      {{0.6f, 0.8f}, {0.6f, 0.8f}, 0},  // a dot product a rounding step above 1 is clamped
      {{1e-3f, 7}, {1e-3f, 7}, 0},
  };
  for (const auto& c : cases) {
    const float got = c.a.angleBetween(&c.b);
    EXPECT_FALSE(std::isnan(got)) << c.a.x << "," << c.a.y;
    // The loose tolerance suits an arc cosine, which is steep near 1: a cosine just 6e-8 too small
    // already gives an angle of about 3.5e-4.
    EXPECT_NEAR(got, c.angle, 1e-3f) << c.a.x << "," << c.a.y;
  }
  // Without a second vector: the direction angle.
  EXPECT_NEAR(Vector2(0, 1).angleBetween(nullptr), kPi / 2, 1e-6f);
  EXPECT_NEAR(Vector2(-1, 0).angleBetween(nullptr), kPi, 1e-6f);
  EXPECT_NEAR(Vector2(0, -1).angleBetween(nullptr), -kPi / 2, 1e-6f);
}

TEST(Vector2, ArithmeticAndNormalising) {
  EXPECT_EQ(Vector2(1, 2) + Vector2(3, 5), Vector2(4, 7));
  EXPECT_EQ(Vector2(1, 2) - Vector2(3, 5), Vector2(-2, -3));
  EXPECT_EQ(2.0f * Vector2(1, -2), Vector2(2, -4));
  EXPECT_EQ(Vector2(1, -2) / 2.0f, Vector2(0.5f, -1));
  Vector2 v(3, 4);
  EXPECT_EQ(v.length(), 5);
  EXPECT_EQ(v.normalised(), Vector2(0.6f, 0.8f));
  v.negate();
  v.normalise();
  EXPECT_EQ(v, Vector2(-0.6f, -0.8f));
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(Vector2(nan, 0) == Vector2(nan, 0));
  // The zero vector has no direction and normalising it does not give finite numbers, so callers
  // must rule out zero length first.
  EXPECT_FALSE(std::isfinite(Vector2().normalised().x));
}

TEST(Vector3, CrossAndLength) {
  EXPECT_EQ(Vector3::cross({1, 0, 0}, {0, 1, 0}), Vector3(0, 0, 1));
  EXPECT_EQ(Vector3::cross({0, 1, 0}, {1, 0, 0}), Vector3(0, 0, -1));
  // Worked out: 2*6 - 3*5 = -3, 3*4 - 1*6 = 6, 1*5 - 2*4 = -3. Swapping the operands flips each
  // sign, as the two cases above show.
  EXPECT_EQ(Vector3::cross({1, 2, 3}, {4, 5, 6}), Vector3(-3, 6, -3));
  EXPECT_EQ(Vector3(2, 3, 6).length(), 7);
  EXPECT_EQ(Vector3(0, 0, -4).normalised(), Vector3(0, 0, -1));
  EXPECT_EQ(Vector3(1, -2, 3).negated(), Vector3(-1, 2, -3));
  EXPECT_EQ(Vector3(5, 3, 1) - Vector3(1, 1, 1), Vector3(4, 2, 0));
}

TEST(FastInvSqrt, IsWithinAFifthOfAPercent) {
  for (float x : {4.0f, 1.0f, 2.0f, 0.01f, 12345.0f, 1e-20f, 3e30f}) {
    const float exact = 1.0f / std::sqrt(x);
    EXPECT_NEAR(fastInvSqrt(x), exact, exact * 0.002f) << x;
  }
  // Negative inputs have no meaningful answer, but the bit arithmetic must
  // stay defined (the first guess wraps as a 32-bit integer).
  EXPECT_EQ(fastInvSqrt(-0.0f), std::bit_cast<float>(0x5F3759DFu + 0x40000000u) * 1.5f);
  for (float x : {-0.1f, -1e-30f, -1.0f, -3e30f}) (void)fastInvSqrt(x);
}

}  // namespace
