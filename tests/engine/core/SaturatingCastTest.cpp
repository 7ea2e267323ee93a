/*
 * Checks a float-to-integer cast that truncates towards zero, clamps values outside the target
 * type to its nearest limit, and turns NaN into 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SaturatingCast.h"

TEST(SaturatingCast, TruncatesInRangeAndSaturatesOutside) {
  EXPECT_EQ(saturatingCast<int32_t>(2.9f), 2);
  EXPECT_EQ(saturatingCast<int32_t>(-2.9f), -2);
  EXPECT_EQ(saturatingCast<int32_t>(3e9f), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(saturatingCast<int32_t>(-3e9), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(saturatingCast<int32_t>(std::nanf("")), 0);
  EXPECT_EQ(saturatingCast<uint16_t>(-5.0f), 0);
  EXPECT_EQ(saturatingCast<uint16_t>(70000.0f), 65535);
  EXPECT_EQ(saturatingCast<int64_t>(INFINITY), std::numeric_limits<int64_t>::max());
  // 255.5 exceeds the limit of 255, yet truncating and clamping agree.
  EXPECT_EQ(saturatingCast<uint8_t>(255.5), 255);
}
