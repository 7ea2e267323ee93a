/*
 * Checks the conversions between UTF-8, UTF-16 and code points, mainly on malformed input. The
 * tables pin down three things for each bad sequence: the value it gives, how many bytes or units
 * it uses up, and whether it is logged. Later tests tie the functions together: computed lengths
 * must match what the conversions produce, and code points must survive the trip to UTF-16 and
 * back.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "Utf8.h"

namespace {

TEST(Utf8, DecodeCharByLeadByte) {
  struct Case {
    std::string bytes;
    uint32_t codePoint;
    unsigned length;
    bool logged;
  };
  // A well-formed sequence joins its payload bits: C3 A9 gives 3 << 6 | 0x29 = 0xE9. A byte that
  // cannot lead a sequence stands for itself with length 1. A sequence cut short by the end or by
  // a 0 byte gives the replacement character and uses up only the bytes before the cut, so E2 82
  // has length 2. F4 90 80 80 would spell 0x110000, one past the limit.
  const Case cases[] = {
      {"A", 'A', 1, false},
      {"\xC3\xA9", 0xE9, 2, false},
      {"\xE2\x82\xAC", 0x20AC, 3, false},
      {"\xF0\x9F\x98\x80", 0x1F600, 4, false},
      {"\x80", 0x80, 1, true},
      {"\xBF", 0xBF, 1, true},
      {"\xF8\x80", 0xF8, 1, true},
      {"\xFF", 0xFF, 1, true},
      {"\xE2\x82", kUnicodeReplacement, 2, true},
      {"\xF0", kUnicodeReplacement, 1, true},
      {std::string("\xF0\x9F\0\x80", 4), kUnicodeReplacement, 2, true},
      {std::string("\0", 1), 0, 0, false},
      {"\xC1\x81", 'A', 2, false},                 // overlong forms decode as they spell...
      {"\xC0\x80", kUnicodeReplacement, 2, true},  // ...but never to a 0
      {"\xE0\x80\x80", kUnicodeReplacement, 3, true},
      {"\xF0\x80\x80\x80", kUnicodeReplacement, 4, true},
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4, false},
      {"\xF4\x90\x80\x80", kUnicodeReplacement, 4, true},  // beyond U+10FFFF: no pair spells it
      {"\xF7\xBF\xBF\xBF", kUnicodeReplacement, 4, true},
  };
  for (const auto& c : cases) {
    // An allocation of exactly the text's size, without a terminator, lets a memory checker catch
    // a read past the given length.
    std::unique_ptr<char[]> exact(new char[c.bytes.size()]);
    std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
    LogCapture log;
    // No case expects 99, so a length that is never written shows up.
    unsigned length = 99;
    EXPECT_EQ(utf8DecodeChar(exact.get(), c.bytes.size(), &length), c.codePoint) << c.bytes;
    EXPECT_EQ(length, c.length) << c.bytes;
    EXPECT_EQ(log.contains("Bad input?"), c.logged) << c.bytes;
  }
  unsigned length = 99;
  EXPECT_EQ(utf8DecodeChar("x", 0, &length), 0u);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(utf8DecodeChar("\xE2\x82", &length), kUnicodeReplacement);  // NUL-bounded form stops at the 0
  EXPECT_EQ(length, 2u);
}

TEST(Utf8, ATextLogsItsBadBytesOnce) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  // One bad sequence logs the plain message; several log one line with the first offset and the
  // count of the others. In the third text the first is at byte 2, then FF, FE and the pair C0 80
  // make 3 more. The literals are split because the c after \x80 would be read as another hex
  // digit.
  const Case cases[] = {
      {"plain \xC3\xA9", {}},
      {"ab\x80"
       "cd",
       {"Bad input?"}},
      {"ab\x80"
       "c\xFF\xFE\xC0\x80",
       {"Bad input? (first at byte 2, 3 more after it)"}},
      {std::string(900000, '\xFF'), {"Bad input? (first at byte 0, 899999 more after it)"}},
  };
  for (const auto& c : cases) {
    LogCapture log;
    // One unit per byte is room enough: four bytes make at most two units, and a bad byte makes
    // one.
    std::u16string out(c.bytes.size(), u'\0');
    utf8ToUtf16(c.bytes.data(), c.bytes.size(), out.data());
    EXPECT_EQ(log.messages(), c.lines) << c.bytes.substr(0, 16);
  }
}

TEST(Utf8, SequenceLengthNeverStepsOverATerminator) {
  struct Case {
    const char* text;
    unsigned length;
  };
  // The length comes from the lead byte but stops at a 0 byte, so E2 alone gives 1 and F0 9F gives
  // 2. F8 counts as 4 here, although utf8DecodeChar() uses up only 1 byte for it.
  const Case cases[] = {{"a", 1},
                        {"\x80", 1},
                        {"\xBF", 1},
                        {"\xC3\xA9", 2},
                        {"\xD0\x90", 2},
                        {"\xE2\x82\xAC", 3},
                        {"\xF0\x9F\x98\x80", 4},
                        {"\xF8\x80\x80\x80", 4},
                        {"\xE2", 1},
                        {"\xF0\x9F", 2},
                        {"", 1}};
  for (const auto& c : cases) EXPECT_EQ(utf8SequenceLength(c.text), c.length) << c.text;
}

TEST(Utf8, StringConversions) {
  // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
  // give DE00.
  EXPECT_EQ(utf8ToUtf16("h\xc3\xa9\xF0\x9F\x98\x80"), (std::u16string{u'h', 0xE9, 0xD83D, 0xDE00}));
  EXPECT_EQ(utf8ToUtf16(static_cast<const char*>(nullptr)), u"");
  EXPECT_EQ(utf8ToUtf16(std::string_view("ab\0cd", 5)), u"ab");  // a 0 byte ends the text
  {
    LogCapture quiet;
    // The four bytes form one sequence beyond the limit and give a single U+FFFD, not four.
    EXPECT_EQ(utf8ToUtf16("a\xF7\xBF\xBF\xBF"
                          "b"),
              u"a\ufffdb");
  }
  EXPECT_EQ(utf16ToUtf8(u"h\u00e9\U0001F600"), "h\xc3\xa9\xF0\x9F\x98\x80");
  EXPECT_EQ(utf16ToUtf8(static_cast<const char16_t*>(nullptr)), "");
  EXPECT_EQ(utf16ToUtf8(std::u16string{0xDE00, 0xD83D}), "\xEF\xBF\xBD\xEF\xBF\xBD");  // reversed halves
  EXPECT_EQ(utf16ToUtf8(std::u16string{u'a', 0xD83D}), "a\xEF\xBF\xBD");               // cut pair
  // Unlike the other direction, a 0 unit inside the given length is kept.
  EXPECT_EQ(utf16ToUtf8(std::u16string_view(u"a\0b", 3)), std::string("a\0b", 3));

  char out[8];
  // utf16UnitToUtf8() ends its bytes with a 0, so they can be compared as a C string. The
  // codePointToUtf8() results below are compared by length instead.
  EXPECT_EQ(utf16UnitToUtf8(0x41, out), 1u);
  EXPECT_STREQ(out, "A");
  EXPECT_EQ(utf16UnitToUtf8(0x7FF, out), 2u);
  EXPECT_STREQ(out, "\xDF\xBF");
  EXPECT_EQ(utf16UnitToUtf8(0xD800, out), 3u);
  EXPECT_STREQ(out, "\xEF\xBF\xBD");
  EXPECT_EQ(codePointToUtf8(0x10FFFF, out), 4u);
  EXPECT_EQ(std::string(out, 4), "\xF4\x8F\xBF\xBF");
  EXPECT_EQ(codePointToUtf8(0x110000, out), 3u);
  EXPECT_EQ(std::string(out, 3), "\xEF\xBF\xBD");
}

TEST(Utf8, Utf16DecodeChar) {
  struct Case {
    std::u16string units;
    uint32_t codePoint;
    unsigned consumed;
  };
  // A lone half uses up one unit only, so the 'a' after a cut pair is still decoded by the next
  // call.
  const Case cases[] = {{u"A", 'A', 1},
                        {u"\u00e9x", 0xE9, 1},
                        {u"\U0001F600", 0x1F600, 2},
                        {std::u16string{0xD83D}, kUnicodeReplacement, 1},  // pair cut by the end
                        {std::u16string{0xD83D, u'a'}, kUnicodeReplacement, 1},
                        {std::u16string{0xDE00, 0xD83D}, kUnicodeReplacement, 1}};
  for (const auto& c : cases) {
    unsigned consumed = 0;
    EXPECT_EQ(utf16DecodeChar(c.units.data(), c.units.size(), &consumed), c.codePoint);
    EXPECT_EQ(consumed, c.consumed);
  }
}

TEST(Utf8, LengthsMatchTheConversions) {
  const std::string samples[] = {"",
                                 "plain",
                                 "h\xc3\xa9llo",
                                 "\xF0\x9F\x98\x80x",
                                 "\xF0\x80\x80\x80",
                                 "\xF7\xBF\xBF\xBF",
                                 "\x80\xFF",
                                 "\xE2\x82",
                                 "\xF0\x9F\x98",
                                 "\xC3"};
  // The length functions have to count replacements as the conversions write them, or a buffer
  // sized by one would not fit the other. Neither count includes a terminator.
  for (const auto& s : samples) {
    LogCapture quiet;
    const std::u16string u = utf8ToUtf16(s);
    EXPECT_EQ(utf8ToUtf16Length(s.data(), s.size()), u.size()) << s;
    EXPECT_EQ(utf16ToUtf8Length(u.data(), u.size()), utf16ToUtf8(u).size()) << s;
  }
}

TEST(Utf8, EveryCodePointRoundTrips) {
  // Starts at 1 because a 0 ends the text. Every value below 0x3000 is tried, then each 61st; 61
  // shares no factor with 64, so the last six bits keep varying.
  for (uint32_t c = 1; c <= 0x10FFFF; c += (c < 0x3000 ? 1 : 61)) {
    // A surrogate has no UTF-8 form of its own and would come back as U+FFFD.
    if (isSurrogate(c)) continue;
    char bytes[5] = {};
    const unsigned n = codePointToUtf8(c, bytes);
    const std::u16string units = utf8ToUtf16(std::string_view(bytes, n));
    ASSERT_EQ(units.size(), c >= 0x10000 ? 2u : 1u) << c;
    ASSERT_EQ(utf16ToUtf8(units), std::string(bytes, n)) << c;
  }
}

}  // namespace
