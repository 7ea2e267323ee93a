/*
 * Pins down the edge behaviour of the free string and memory helpers: ASCII case folding,
 * comparison, search, bounded copies, number parsing, token lists and raw memory calls. Most tests
 * run a table of inputs against exact results. Null arguments are checked too: some helpers raise
 * an assert whose message is captured, others quietly return a default.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "StringUtils.h"
#include "TestAssert.h"

namespace {

TEST(StringUtils, CaseAndWhitespace) {
  EXPECT_EQ(toLowerASCII('Q'), 'q');
  // '[' directly follows 'Z' in ASCII, so this catches a range check that is one too wide.
  EXPECT_EQ(toLowerASCII('['), '[');
  EXPECT_EQ(toUpperASCII('z'), 'Z');
  EXPECT_EQ(toUpperASCII(static_cast<char>(0xE9)), static_cast<char>(0xE9));
  for (char c : {'\t', '\n', '\r', ' '}) EXPECT_TRUE(isWhitespace(c));
  // Narrower than the C library's isspace, which also accepts vertical tab and form feed.
  for (char c : {'\v', '\f', 'a', '\0'}) EXPECT_FALSE(isWhitespace(c));
}

TEST(StringUtils, Compare) {
  struct Case {
    const char* a;
    const char* b;
    int result;
  };
  // An array of its own gives equal text at a different address, so the 0 must come from comparing
  // characters, not pointers.
  char copy[] = "same";
  // Results are exactly -1, 0 or 1, not a byte difference. Case counts: 'a' is 97 and 'B' is 66,
  // giving 1. The byte 0x80 sorts below 'a', as a signed char would (-128 against 97).
  const Case cases[] = {{"a", "B", 1},     {"same", copy, 0}, {"ab", "abc", -1},
                        {"\x80", "a", -1}, {"", "", 0},       {"b", "a", 1}};
  for (const auto& c : cases) EXPECT_EQ(stringCompare(c.a, c.b), c.result) << c.a << " vs " << c.b;
  const char* same = "x";
  EXPECT_EQ(stringCompare(same, same), 0);
  AssertRecorder asserts;
  // Null sorts before any text, on either side. Each of the two calls asserts once and still
  // returns.
  EXPECT_EQ(stringCompare(nullptr, "x"), -1);
  EXPECT_EQ(stringCompare("x", nullptr), 1);
  EXPECT_EQ(asserts.count(), 2u);
  EXPECT_TRUE(asserts.saw("NULL source string passed to stringCompare"));
}

TEST(StringUtils, Find) {
  struct Case {
    const char* needle;
    const char* text;
    unsigned start;
    int count;
    bool caseSensitive;
    int result;
  };
  // count limits how much text is searched, -1 meaning up to the end: "c" in "abc" is missed with
  // 2 and found with 3. The result counts from the start of the text, not from start, so "bc" from
  // 2 in "abcbc" gives 3. An empty needle matches at start. '[' and '{' differ only by the case
  // bit, yet must not match when case is ignored.
  const Case cases[] = {
      {"b", "ABC", 0, -1, false, 1},    {"b", "ABC", 0, -1, true, -1}, {"c", "abc", 0, 2, true, -1},
      {"c", "abc", 0, 3, true, 2},      {"", "abc", 2, -1, true, 2},   {"bc", "abcbc", 2, -1, true, 3},
      {"abcd", "abc", 0, -1, true, -1}, {"a", "abc", 5, -1, true, -1}, {"[", "{[", 0, -1, false, 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(stringFind(c.needle, c.text, c.start, c.count, c.caseSensitive), c.result)
        << c.needle << " in " << c.text;
  EXPECT_EQ(assertMessageOf([] { stringFind(nullptr, "a", 0, -1, true); }),
            "NULL source string passed to stringFind");
}

TEST(StringUtils, Copy) {
  char dst[8];
  std::memset(dst, 'z', sizeof dst);
  stringCopy(dst, "abc", 5);  // writes n + 1 = 6 bytes, zero-filled
  EXPECT_EQ(std::memcmp(dst, "abc\0\0\0zz", 8), 0);
  stringCopy(dst, "abcdefgh", 3);
  EXPECT_STREQ(dst, "abc");

  char small[4];
  // The buffer size wins over the requested 10 characters: three fit, plus the terminator.
  stringCopyChecked(small, sizeof small, "abcdef", 10);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(assertMessageOf([] { stringCopy(nullptr, "a", 1); }),
            "NULL destination string passed to stringCopy");
  EXPECT_EQ(assertMessageOf([&] { stringCopy(dst, nullptr, 1); }), "NULL source string passed to stringCopy");
}

TEST(StringUtils, Numbers) {
  struct IntCase {
    const char* text;
    int value;
  };
  // Parsing stops at the first character that is no digit, and leading blanks are not skipped, so
  // " 5" gives 0. One past the largest int wraps to the smallest, written as a subtraction because
  // 2147483648 does not fit an int literal.
  const IntCase ints[] = {
      {"-12x", -12}, {"+", 0}, {"", 0}, {nullptr, 0}, {"42", 42}, {"+7", 7}, {"2147483648", -2147483647 - 1},
      {" 5", 0}};
  for (const auto& c : ints) EXPECT_EQ(stringToInt(c.text), c.value) << (c.text ? c.text : "null");
  struct FloatCase {
    const char* text;
    float value;
  };
  const FloatCase floats[] = {{"1.25", 1.25f}, {"-0.5", -0.5f}, {"3", 3.0f},
                              {"2.5x7", 2.5f}, {nullptr, 0.0f}, {"-2.75", -2.75f}};
  for (const auto& c : floats) EXPECT_FLOAT_EQ(stringToFloat(c.text), c.value) << (c.text ? c.text : "null");
  EXPECT_TRUE(stringToBool("true"));
  EXPECT_TRUE(stringToBool("1"));
  EXPECT_FALSE(stringToBool("TRUE"));
  EXPECT_FALSE(stringToBool(nullptr));
}

TEST(StringUtils, LengthsListsAndWideCopies) {
  EXPECT_EQ(stringLength("four"), 4u);
  EXPECT_EQ(assertMessageOf([] { stringLength(nullptr); }), "NULL string passed to stringLength");
  // The closing nullptr marks the end of the list. The third argument of the search is what comes
  // back when nothing matches, as the 9 shows.
  const char* list[] = {"zero", "one", "two", nullptr};
  EXPECT_EQ(stringIndexInList("two", list, -1), 2);
  EXPECT_EQ(stringIndexInList("Two", list, -1), -1);
  EXPECT_EQ(stringIndexInList(nullptr, list, 9), 9);
  EXPECT_EQ(wStringLength(u"wide"), 4u);
  EXPECT_EQ(assertMessageOf([] { wStringLength(nullptr); }), "NULL string passed to wStringLength");
  char16_t dst[8] = {u'q', u'q', u'q', u'q', u'q', u'q', u'q', u'q'};
  // Three characters are copied and a terminator follows, so the buffer needs room for count + 1.
  // With a count of 0 only the terminator is written.
  wStringCopy(dst, u"abcdef", 3);
  EXPECT_EQ(std::u16string(dst), u"abc");
  wStringCopy(dst, u"abc", 0);
  EXPECT_EQ(dst[0], 0);
}

TEST(StringUtils, TokensOfASpaceSeparatedList) {
  const char* list = "GL_OES_a GL_OES_ab GL_EXT_c";
  EXPECT_TRUE(stringListHasToken(list, "GL_OES_a"));
  EXPECT_TRUE(stringListHasToken(list, "GL_OES_ab"));
  EXPECT_TRUE(stringListHasToken(list, "GL_EXT_c"));
  EXPECT_FALSE(stringListHasToken(list, "GL_OES"));  // a prefix of a token
  EXPECT_FALSE(stringListHasToken(list, "OES_a"));   // a suffix of a token
  EXPECT_FALSE(stringListHasToken(list, "GL_EXT_c "));
  EXPECT_FALSE(stringListHasToken(nullptr, "x"));
  EXPECT_FALSE(stringListHasToken(list, ""));
}

TEST(StringUtils, MemoryHelpers) {
  unsigned char a[13], b[13];
  for (int i = 0; i < 13; ++i) a[i] = static_cast<unsigned char>(i * 7);
  memoryCopy(b, a, 13);
  EXPECT_EQ(std::memcmp(a, b, 13), 0);
  // Fills b[1] to b[11] from an odd offset. The bytes on both sides, b[0] = 0 and b[12] = 84, must
  // survive.
  memorySet(b + 1, 0xAB, 11);
  EXPECT_EQ(b[0], 0);
  EXPECT_EQ(b[11], 0xAB);
  EXPECT_EQ(b[12], a[12]);
  EXPECT_EQ(assertMessageOf([&] { memoryCopy(nullptr, a, 1); }),
            "NULL destination buffer passed to memoryCopy");
  EXPECT_EQ(assertMessageOf([&] { memoryCopy(b, nullptr, 1); }), "NULL source buffer passed to memoryCopy");
  EXPECT_EQ(assertMessageOf([] { memorySet(nullptr, 0, 1); }), "NULL destination buffer passed to memorySet");
}

}  // namespace
