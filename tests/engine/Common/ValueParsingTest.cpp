/*
 * Runs parseColour and parseVector2 over tables of texts, each time on an output filled with 9s,
 * so a component that the parser leaves unwritten shows up.
 */
#include <gtest/gtest.h>

#include <array>

#include "ValueParsing.h"

namespace {

TEST(ParseColour, Forms) {
  struct Case {
    const char* text;
    std::array<unsigned char, 4> rgba;
  };
  // A single number sets red, green and blue alike, and alpha is 255 unless a fourth number is
  // given. 300 is 256 + 44, so 44 remains.
  const Case cases[] = {
      {"255", {255, 255, 255, 255}},
      {"10,20,30", {10, 20, 30, 255}},
      {"10,20,30,40", {10, 20, 30, 40}},
      {"300,0,0", {44, 0, 0, 255}},  // the low 8 bits
      {"-1,0,0,0", {255, 0, 0, 0}},
      {"7", {7, 7, 7, 255}},
      {"", {0, 0, 0, 255}},
      {nullptr, {0, 0, 0, 255}},
      // Unsupported forms stay in bounds.
      {"1,2", {1, 2, 0, 255}},
      {"1,2,3,4,5", {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    std::array<unsigned char, 4> out = {9, 9, 9, 9};
    EXPECT_EQ(parseColour(out.data(), c.text), out.data());
    EXPECT_EQ(out, c.rgba) << (c.text ? c.text : "(null)");
  }
}

TEST(ParseVector2, Forms) {
  struct Case {
    const char* text;
    float x, y;
  };
  // A number without a comma sets both x and y, but ",4" has an empty first part, so x is 0.
  const Case cases[] = {
      {"1.5,-2.25", 1.5f, -2.25f},
      {"3", 3, 3},
      {"-0.5", -0.5f, -0.5f},
      {"0,0", 0, 0},
      {"12x.5,7", 12.5f, 7},  // the wide-string reading skips to the point
      {",4", 0, 4},
      {nullptr, 0, 0},
  };
  for (const auto& c : cases) {
    Vector2 out(9, 9);
    EXPECT_EQ(&parseVector2(out, c.text), &out);
    EXPECT_FLOAT_EQ(out.x, c.x) << (c.text ? c.text : "(null)");
    EXPECT_FLOAT_EQ(out.y, c.y) << (c.text ? c.text : "(null)");
  }
}

}  // namespace
