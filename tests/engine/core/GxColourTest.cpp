/*
 * Pins the rounding of colour modulation, the byte order of packing and the scaling to floats.
 */
#include <gtest/gtest.h>

#include "GxColour.h"

namespace {

TEST(GxColour, ModulateShiftsByEight) {
  struct Case {
    GxColour a, b, result;
  };
  // Each channel is a * b >> 8, so even full white loses a step: 255 * 255 = 65025, which shifts
  // down to 254.
  const Case cases[] = {
      {{255, 255, 255, 255}, {255, 128, 0, 255}, {254, 127, 0, 254}},
      {{0, 1, 2, 255}, {255, 255, 255, 1}, {0, 0, 1, 0}},
      {{128, 128, 128, 128}, {128, 2, 254, 255}, {64, 1, 127, 127}},
  };
  for (const auto& c : cases) {
    GxColour got = c.a;
    got.modulate(c.b);
    EXPECT_EQ(got, c.result);
  }
}

TEST(GxColour, PacksAndConvertsToFloats) {
  EXPECT_EQ(GxColour(1, 2, 3, 4).toRGBA32(), 0x01020304u);
  EXPECT_EQ(GxColour(255, 0, 128, 255).toRGBA32(), 0xFF0080FFu);
  float out[4];
  colourToFloats(GxColour(255, 0, 51, 128), out);
  EXPECT_EQ(out[0], 1.0f);
  EXPECT_EQ(out[1], 0.0f);
  EXPECT_FLOAT_EQ(out[2], 0.2f);
  EXPECT_FLOAT_EQ(out[3], 128.0f / 255.0f);
}

}  // namespace
