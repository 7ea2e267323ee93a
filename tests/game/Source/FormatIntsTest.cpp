// The integer formatter of data texts: what it converts and what it copies
// as it stands.
#include "FormatInts.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Each row's ints are used up from left to right, and literal is the flag expected back: true
// where text is copied unconverted. In "%d %d" with {1}, the first conversion gives 1 and the
// second, left without a value, is copied.
TEST(FormatIntsTest, ConversionsFlagsAndLiterals) {
  struct Case {
    const char* format;
    std::vector<int> ints;
    const char* out;
    bool literal;
  } cases[] = {
      {"%d:%02d", {1, 5}, "1:05", false},
      {"%5.3d|", {7}, "  007|", false},
      {"%-4d|%+d|% d", {3, 4, 5}, "3   |+4| 5", false},
      {"%x %#x %u", {255, 255, -1}, "ff 0xff 4294967295", false},
      {"%i%%", {50}, "50%", false},
      {"%.0d|", {0}, "|", false},
      {"%d", {-2147483647 - 1}, "-2147483648", false},
      {"%s and %n", {1, 2}, "%s and %n", true},
      {"%d %d", {1}, "1 %d", true},
      {"%*d", {4, 5}, "%*d", true},
      {"%ld", {4}, "%ld", true},
      {"end %", {}, "end %", true},
      {"%0999d", {1}, nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    bool literal = false;
    const std::string out = formatInts(c.format, c.ints, &literal);
    // A null out marks the row checked by length alone: "%0999d" asks for 999 characters and comes
    // back with 255.
    if (c.out)
      EXPECT_EQ(out, c.out);
    else
      EXPECT_EQ(out.size(), 255u);  // widths are capped
    EXPECT_EQ(literal, c.literal);
  }
}

}  // namespace
