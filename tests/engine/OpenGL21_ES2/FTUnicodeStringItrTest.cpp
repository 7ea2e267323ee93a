// The character iterator over UTF-8 and UTF-16 texts: what each sequence
// reads as, where the next character begins, and that nothing is read past
// the length or a 0 unit (the texts live in exact-size heap copies, so
// AddressSanitizer sees any over-read).
#include "FTUnicodeStringItr.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Reads UTF-8 and UTF-16 texts through the character iterator and compares the code points with
// expected lists. The table tests send each text through readAll, which walks a heap copy from
// start to end, while the last test moves an iterator by hand to check its positions and its look
// ahead. A negative length means the text ends at a 0 unit, so only then does the copy get one.
template <class T>
std::vector<uint32_t> readAll(const std::basic_string<T>& text, int len) {
  // An exact copy without a terminator when a length is given.
  const size_t n = text.size() + (len < 0 ? 1 : 0);
  // The copy holds the whole text even if len is shorter. For "abcdef" with length 2, reading too
  // far shows as extra codes; for a length equal to the text, it leaves the buffer.
  std::unique_ptr<T[]> copy(new T[n]);
  std::copy(text.begin(), text.end(), copy.get());
  if (len < 0) copy[text.size()] = 0;
  std::vector<uint32_t> codes;
  for (FTUnicodeStringItr<T> it(copy.get(), len); !it.atEnd(); ++it) codes.push_back(*it);
  return codes;
}

struct Utf8Case {
  const char* name;
  // A std::string, so that a text can contain 0 bytes; those cases pass the byte count to the
  // constructor.
  std::string bytes;
  int len;  // -1: terminated
  std::vector<uint32_t> codes;
};

TEST(FTUnicodeStringItr, Utf8SequencesReadByTheirLeadByte) {
  // A malformed sequence gives one 0xFFFD as a whole, not one per byte, and reading resumes after
  // it. Some literals are split because a hex escape would take a following "a" or "b" as another
  // digit.
  const std::vector<Utf8Case> cases = {
      {"one byte", "Az", -1, {'A', 'z'}},
      {"two bytes", "\xC3\xA9", -1, {0xE9}},
      {"three bytes", "\xE2\x82\xAC", -1, {0x20AC}},
      {"four bytes", "\xF0\x9F\x98\x80", -1, {0x1F600}},
      {"five bytes are never valid",
       "\xF8\x88\x80\x80\x80"
       "a",
       -1,
       {0xFFFD, 'a'}},
      {"six bytes are never valid",
       "\xFC\x84\x80\x80\x80\x80"
       "a",
       -1,
       {0xFFFD, 'a'}},
      {"a stray continuation byte stands for itself",
       "\x80"
       "a",
       -1,
       {0x80, 'a'}},
      {"above U+10FFFF", "\xF4\x90\x80\x80", -1, {0xFFFD}},
      {"a UTF-8 surrogate", "\xED\xA0\x80", -1, {0xFFFD}},
      {"an overlong zero",
       "\xC0\x80"
       "b",
       -1,
       {0xFFFD, 'b'}},
      {"cut by the end of the length", "a\xE2\x82", 3, {'a', 0xFFFD}},
      {"cut by a 0 byte", std::string("\xE2\x82\0b", 4), -1, {0xFFFD}},
      {"a 0 inside the length ends the text", std::string("ab\0cd", 5), 5, {'a', 'b'}},
      {"the length stops before the terminator", "abcdef", 2, {'a', 'b'}},
      {"four bytes cut after three", "\xF0\x9F\x98", 3, {0xFFFD}},
  };
  for (const Utf8Case& c : cases) EXPECT_EQ(readAll(c.bytes, c.len), c.codes) << c.name;
}

struct Utf16Case {
  const char* name;
  std::u16string units;
  int len;
  std::vector<uint32_t> codes;
};

TEST(FTUnicodeStringItr, Utf16PairsAndLoneSurrogates) {
  // The pair D83D DE00 reads as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A lone surrogate uses up
  // just its own unit, so the "a" behind it is still read. Lone ones are given as numbers because
  // a universal character name cannot denote a surrogate.
  const std::vector<Utf16Case> cases = {
      {"plain units", u"Hi\u00E9", -1, {'H', 'i', 0xE9}},
      {"a surrogate pair", u"\U0001F600!", -1, {0x1F600, '!'}},
      {"a lone high surrogate", std::u16string{0xD83D, 'a'}, -1, {0xFFFD, 'a'}},
      {"a lone low surrogate", std::u16string{0xDE00, 'a'}, -1, {0xFFFD, 'a'}},
      {"a pair cut by the length", std::u16string{0xD83D, 0xDE00}, 1, {0xFFFD}},
      {"a 0 inside the length", std::u16string{'a', 0, 'b'}, 3, {'a'}},
  };
  for (const Utf16Case& c : cases) EXPECT_EQ(readAll(c.units, c.len), c.codes) << c.name;
}

TEST(FTUnicodeStringItr, KnowsTheNextCharacterAndStaysAtTheEnd) {
  // "a" is at offset 0, the two-byte character at 1, "z" at 3 and the terminator at 4.
  const char text[] = "a\xC3\xA9z";
  FTUnicodeStringItr<char> it(text);
  EXPECT_EQ(*it, uint32_t('a'));
  // Looking ahead must not move the iterator: the increment that follows lands on offset 1, not 3.
  EXPECT_EQ(it.peekNext(), 0xE9u);
  ++it;
  EXPECT_EQ(it.position(), text + 1);
  EXPECT_EQ(it.nextPosition(), text + 3);
  ++it;
  EXPECT_EQ(*it, uint32_t('z'));
  EXPECT_EQ(it.peekNext(), 0u);
  ++it;
  ++it;  // past the end: still at the terminator
  EXPECT_TRUE(it.atEnd());
  EXPECT_EQ(it.position(), text + 4);

  // A null text is at its end from the start, and looking ahead gives 0 as at the end of a real
  // text.
  FTUnicodeStringItr<char16_t> none(nullptr);
  EXPECT_TRUE(none.atEnd());
  EXPECT_EQ(none.peekNext(), 0u);
}

}  // namespace
