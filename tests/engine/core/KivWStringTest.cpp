/*
 * Checks a UTF-16 string whose count includes the terminating 0, so empty text has count 1. The
 * string keeps a hash that must equal classNameHash of its UTF-8 form. Text comes in as UTF-8,
 * UTF-16 or wchar_t, is edited or appended to, and is then encoded again so that the kept hash can
 * be held against one worked out from scratch. Log captures and assertion recorders show what was
 * reported for bad input. Units can also be changed behind the string's back, and a later append
 * must notice that.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ClassHash.h"
#include "KivWString.h"
#include "LogCapture.h"
#include "Memory.h"
#include "MemorySerializer.h"
#include "TestAssert.h"

namespace {

std::u16string units(const KivWString& s) { return std::u16string(s.view()); }
// The converter is a temporary that dies with this statement, so its text is copied into the
// std::string first. c_str() is read up to a 0, so units after an embedded 0 are lost here.
std::string utf8(const KivWString& s) { return KivWStringToChar(s).c_str(); }
// An independent road to the expected hash: the units are encoded afresh and the bytes hashed,
// again up to the first 0.
uint32_t utf8Hash(const KivWString& s) { return classNameHash(KivWStringToChar(s).c_str()); }

TEST(KivWString, EveryEmptyStringIsTheSame) {
  KivWString cleared("something");
  cleared.clear();
  KivWString nulled("something");
  nulled = static_cast<const char*>(nullptr);
  // The casts choose the overload, since a bare nullptr would fit several pointer types. ("abc",
  // 0) shows that an explicit count of 0 wins over the text.
  const KivWString strings[] = {KivWString(),
                                KivWString(""),
                                KivWString(static_cast<const char*>(nullptr)),
                                KivWString(static_cast<const char16_t*>(nullptr)),
                                KivWString(u""),
                                KivWString("abc", 0),
                                KivWString(static_cast<const wchar_t*>(nullptr)),
                                cleared,
                                nulled};
  for (const auto& s : strings) {
    EXPECT_EQ(s.count(), 1u);
    EXPECT_EQ(s.hash(), 0u);
    EXPECT_EQ(s.length(), 0u);
    EXPECT_EQ(s[0], 0);
    EXPECT_TRUE(s == strings[0]);
    EXPECT_FALSE(s < strings[0] || s > strings[0]);
  }
}

TEST(KivWString, DecodesUtf8AndHashesItsSignedBytes) {
  const KivWString s("h\xc3\xa9llo");
  EXPECT_EQ(s.count(), 6u);
  EXPECT_EQ(units(s), u"h\u00e9llo");
  // 0xC3 and 0xA9 enter the hash as -61 and -87.
  uint32_t h = 0;
  for (int b : {int('h'), -61, -87, int('l'), int('l'), int('o')}) h = h * 31u + static_cast<uint32_t>(b);
  EXPECT_EQ(s.hash(), h);
  EXPECT_EQ(s.hash(), 2918612353u);
  EXPECT_EQ(s.hash(), classNameHash("h\xc3\xa9llo"));
  EXPECT_EQ(KivWString("KivWString").getClassID(), classNameHash("KivWString"));
  EXPECT_STREQ(KivWString().getClassName(), "KivWString");
}

TEST(KivWString, CharactersBeyondTheBasicPlaneRoundTrip) {
  const KivWString face("\xF0\x9F\x98\x80");
  // U+1F600 less 0x10000 is 0xF600: its upper ten bits, 0x3D, give 0xD83D and its lower ten,
  // 0x200, give 0xDE00.
  EXPECT_EQ(units(face), std::u16string({char16_t(0xD83D), char16_t(0xDE00)}));
  EXPECT_EQ(utf8(face), "\xF0\x9F\x98\x80");
  EXPECT_EQ(face.hash(), classNameHash("\xF0\x9F\x98\x80"));
  // A lone surrogate is written as U+FFFD, never dropped.
  const char16_t lone[] = {u'a', 0xD83D, u'b', 0xDE00, 0};
  EXPECT_EQ(utf8(KivWString(lone)),
            "a\xEF\xBF\xBD"
            "b\xEF\xBF\xBD");
  // One byte for a and one for b, three for each U+FFFD, and the terminator: 1 + 3 + 1 + 3 + 1 =
  // 9.
  EXPECT_EQ(KivWStringToChar(KivWString(lone)).count(), 9u);
  // Linux wchar_t text is UTF-32 and converts.
  EXPECT_EQ(units(KivWString(L"x\U0001F600\u00e9")),
            std::u16string({u'x', char16_t(0xD83D), char16_t(0xDE00), 0xE9}));
}

TEST(KivWString, BadAndTruncatedUtf8) {
  struct Case {
    std::string bytes;
    std::u16string expected;
    bool logged;
  };
  // Two kinds of damage are told apart. A stray byte such as 0xFF becomes the unit of the same
  // value, while a sequence cut short becomes U+FFFD. Overlong 0xC0 0xAF carries the bits 0 and
  // 0x2F, giving '/'. Read the same way, 0xC0 0x80 would give 0 and end the text early, so U+FFFD
  // takes its place.
  const Case cases[] = {
      {"\x80", u"\u0080", true},
      {"a\xFF"
       "b",
       u"a\u00ffb", true},
      {"\xC3", u"\ufffd", true},                        // cut by the end
      {"\xE2\x82", u"\ufffd", true},                    // cut by the end
      {"\xF0\x9F\x98", u"\ufffd", true},                // cut by the end
      {std::string("\xE2\0\x82", 3), u"\ufffd", true},  // cut by a 0 byte: nothing after it
      {"\xC3\xA9", u"\u00e9", false},
      {"\xC0\xAF", u"/", false},  // overlong forms decode as they spell
      {"a\xC0\x80"
       "b",
       u"a\ufffdb", true},  // except a 0: the text is not cut short
  };
  for (const auto& c : cases) {
    // An exactly sized heap copy, so that AddressSanitizer sees any over-read.
    std::unique_ptr<char[]> exact(new char[c.bytes.size()]);
    // No terminator is copied, so the constructor has to stop by the count alone.
    std::memcpy(exact.get(), c.bytes.data(), c.bytes.size());
    LogCapture log;
    const KivWString s(exact.get(), static_cast<unsigned>(c.bytes.size()));
    EXPECT_EQ(units(s), c.expected) << c.bytes;
    EXPECT_EQ(log.contains("Bad input?"), c.logged) << c.bytes;
    // The reference is the re-encoded units, not the input bytes: the stray byte 0x80 became
    // U+0080, whose UTF-8 form is 0xC2 0x80.
    EXPECT_EQ(s.hash(), utf8Hash(s));
  }
}

TEST(KivWString, OrderIsStrictAndLexicographic) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  // The first differing unit decides, and length matters when one text is a prefix of the other:
  // "Aa" sorts before "B", and "B" before "BB". U+00E9 sorts after 'z' because 0xE9 is above 0x7A.
  const Case cases[] = {
      {"b", "ab", 1},      {"ab", "b", -1},      {"a", "ab", -1},
      {"", "a", -1},       {"Aa", "BB", -1},     {"BB", "Aa", 1},
      {"Aa", "B", -1},     {"B", "BB", -1},      {"Hint_Ab", "Hint_BC", -1},
      {"same", "same", 0}, {"\xc3\xa9", "z", 1},
  };
  for (const auto& c : cases) {
    const KivWString a(c.a), b(c.b);
    EXPECT_EQ(a.compare(b), c.order) << c.a << " " << c.b;
    EXPECT_EQ(a < b, c.order < 0) << c.a << " " << c.b;
    EXPECT_EQ(a > b, c.order > 0) << c.a << " " << c.b;
    EXPECT_EQ(a == b, c.order == 0) << c.a << " " << c.b;
    EXPECT_EQ(a != b, c.order != 0) << c.a << " " << c.b;
  }
  // Both hash to 2112, yet the rows above expect them to differ, so equality may not stop at the
  // hash.
  EXPECT_EQ(KivWString("Aa").hash(), KivWString("BB").hash());
}

// Every mutator leaves the hash equal to classNameHash of the UTF-8 form, also
// when appending joins the halves of a surrogate pair.
TEST(KivWString, HashFollowsEveryMutator) {
  // Alone, each half encodes as the three bytes of U+FFFD; joined, they encode as four other
  // bytes. Appending the low half after the high one therefore changes bytes that the hash has
  // already taken in.
  const char16_t high[] = {0xD83D, 0};
  const char16_t low[] = {0xDE00, 0};
  const std::vector<KivWString> pieces = {
      "",    "a",    "h\xc3\xa9", "\xF0\x9F\x98\x80",  KivWString(high), KivWString(low),
      " x ", "12.5", ",",         "LONG piece of text"};
  std::mt19937 random(7);
  KivWString s;
  for (int step = 0; step < 3000; ++step) {
    const KivWString& piece = pieces[random() % pieces.size()];
    switch (random() % 14) {
      case 0:
        s += piece;
        break;
      case 1:
        s += KivWStringToChar(piece).c_str();
        break;
      case 2:
        s += 0.5f;
        break;
      case 3:
        s = s + piece;
        break;
      case 4:
        s = piece;
        break;
      case 5:
        s = KivWStringToChar(piece).c_str();
        break;
      case 6:
        // start runs from 0 to 4 and end from -2 to 17, which draws ends before the start, ends
        // past the text and the special -1.
        s = s.substring(static_cast<int>(random() % 5), static_cast<int>(random() % 20) - 2);
        break;
      case 7:
        s = s.toUpper();
        break;
      case 8:
        // The new unit can form a pair with a 0xDE00 behind it, so replacing one unit can change
        // how its neighbour is encoded.
        s.replaceChar(u'a', 0xD83D);
        break;
      case 9:
        s.reverse();
        break;
      case 10:
        s = s.trim();
        break;
      case 11:
        s = KivWStringToChar(piece).c_str() + s;
        break;
      case 12:
        // Source and target are the same string, whose buffer may have to grow during the append.
        s += s;
        break;
      case 13:
        // Keeps the doubling above from growing the text without limit. The case is drawn by
        // chance, so longer texts do occur for a while.
        if (s.length() > 300) s.clear();
        break;
    }
    // ASSERT ends the test at the first bad step, because later steps build on the same string.
    ASSERT_EQ(s.hash(), utf8Hash(s)) << "step " << step;
  }
}

// Appending carries the hash on from the appended string's own hash; after
// each row's appends it must equal the hash of a fresh string of the same
// units, whichever append road was taken (room in the buffer or growth, a
// string, UTF-8 text, the string itself, a stale or a refused piece).
TEST(KivWString, IncrementalHashEqualsAFreshOne) {
  const char16_t high[] = {0xD83D, 0};
  const char16_t low[] = {0xDE00, 0};
  const char16_t withZero[] = {u'x', 0, u'y'};
  struct Case {
    const char* name;
    std::vector<KivWString> pieces;
  };
  const std::string longAscii(700, 'k');  // past one growth step of 512 units
  // Pieces of 0 to 40 units, each of its own text: every length of a short
  // append into a buffer with room.
  std::vector<KivWString> shortPieces;
  for (int n = 0; n <= 40; ++n) {
    std::string text;
    // The first letter moves with the length: 1 gives "B", 2 gives "CD", 3 gives "DEF".
    for (int k = 0; k < n; ++k) text += char('A' + (n + k) % 26);
    shortPieces.push_back(KivWString(text.c_str()));
  }
  // When b takes n bytes in UTF-8, hash(a + b) is hash(a) * 31^n + hash(b): "ab" then "c" gives
  // 3105 * 31 + 99 = 96354. The rows that join two halves of a pair break this rule at the seam,
  // where two three-byte forms turn into one four-byte form. The row with a 0 inside breaks it
  // too, since bytes after the 0 do not count.
  const Case cases[] = {
      {"ascii", {"Hidden ", "object ", "", "scene"}},
      {"two-byte forms", {"sc\xc3\xa8ne ", "\xc3\xa9", "caf\xc3\xa9"}},
      {"three-byte forms", {"\xe2\x80\x94", " \xe2\x82\xac", "5"}},
      {"a pair in one piece", {"face ", "\xF0\x9F\x98\x80", " end"}},
      {"a pair joined across the seam", {"a", KivWString(high), KivWString(low), "b"}},
      {"a high half left alone at the end", {"a", KivWString(high)}},
      {"a low half alone at the start", {KivWString(low), "a"}},
      {"two high halves", {KivWString(high), KivWString(high), KivWString(low)}},
      {"a pair split between longer pieces",
       {"ab", KivWString(u"cd\xD83D", 3),
        KivWString(u"\xDE00"
                   u"ef",
                   3),
        "g"}},
      {"a high half at the end of a piece, text after it", {KivWString(u"x\xD83D", 2), "y", KivWString(low)}},
      {"units with a 0 inside", {"ab", KivWString(withZero, 3), "cd"}},
      {"growth", {"start ", longAscii.c_str(), "\xc3\xa9", longAscii.c_str()}},
      {"every short length", shortPieces},
  };
  for (const auto& c : cases) {
    KivWString appended, viaUtf8, viaPlus;
    std::u16string expected;
    for (const KivWString& piece : c.pieces) {
      appended += piece;
      // The trip through UTF-8 turns a lone half into U+FFFD and drops what follows an embedded 0.
      // viaUtf8 can therefore differ from expected, and is checked below against its own text.
      viaUtf8 += KivWStringToChar(piece).c_str();
      viaPlus = viaPlus + piece;
      // count() - 1 leaves out the terminator but keeps a 0 inside the piece, where a plain
      // pointer would end the text.
      expected += std::u16string(piece.data(), piece.count() - 1);
    }
    const KivWString fresh(expected.data(), static_cast<unsigned>(expected.size()));
    EXPECT_EQ(units(appended), expected) << c.name;
    EXPECT_EQ(appended.hash(), fresh.hash()) << c.name;
    EXPECT_EQ(appended.hash(), utf8Hash(fresh)) << c.name;
    EXPECT_EQ(viaPlus.hash(), fresh.hash()) << c.name;
    EXPECT_EQ(viaUtf8.hash(), utf8Hash(viaUtf8)) << c.name;
    EXPECT_TRUE(appended == fresh) << c.name;

    // The string doubled onto itself, then a piece after that.
    KivWString doubled(appended);
    // The right side must count as it stood before the append, although growing may move the units
    // and the append changes their number.
    doubled += doubled;
    doubled += c.pieces.front();
    const std::u16string twice = expected + expected + std::u16string(c.pieces.front().view());
    const KivWString freshDoubled(twice.data(), static_cast<unsigned>(twice.size()));
    EXPECT_EQ(doubled.hash(), freshDoubled.hash()) << c.name;

    // The built string as the appended side, whose hash scale the short
    // appends left to be worked out: behind a prefix, appended, then the
    // result appended again.
    const KivWString prefixed = KivWString("p") + appended;
    KivWString outer("q");
    outer += appended;
    outer += appended + c.pieces.front();
    KivWString last("z");
    last += outer;
    const std::u16string outerUnits = u"q" + expected + expected + std::u16string(c.pieces.front().view());
    const KivWString freshOuter(outerUnits.data(), static_cast<unsigned>(outerUnits.size()));
    const std::u16string lastUnits = u"z" + outerUnits;
    const KivWString freshLast(lastUnits.data(), static_cast<unsigned>(lastUnits.size()));
    EXPECT_EQ(prefixed.hash(), utf8Hash(prefixed)) << c.name;
    EXPECT_EQ(outer.hash(), freshOuter.hash()) << c.name;
    EXPECT_EQ(last.hash(), freshLast.hash()) << c.name;
  }

  // UTF-8 appended straight from the text decodes as the constructor does,
  // bad bytes logged.
  {
    LogCapture log;
    KivWString s("a");
    // 0xC3 announces a second byte that this text lacks, so it becomes U+FFFD.
    s += "\xC3";
    s += "\xF0\x9F\x98\x80";
    EXPECT_TRUE(log.contains("Bad input?"));
    EXPECT_EQ(units(s), u"a\ufffd\U0001F600");
    EXPECT_EQ(s.hash(), utf8Hash(s));
    // Plain ASCII after a first half of a pair left at the end.
    KivWString half(u"x\xD83D", 2);
    half += "y";
    half += "";
    EXPECT_EQ(units(half), u"x\xD83Dy");
    EXPECT_EQ(half.hash(), utf8Hash(half));
  }

  // A piece whose hash went stale by a raw edit is read unit by unit.
  KivWString stale("abc");
  stale[1] = u'z';
  KivWString s("x");
  s += stale;
  EXPECT_EQ(s.hash(), classNameHash("xazc"));
  s += "tail";
  EXPECT_EQ(s.hash(), classNameHash("xazctail"));

  // A refused growth leaves the string and its hash as they were.
  AssertRecorder recorder;
  KivWString held("held");
  const KivWString big(longAscii.c_str());
  // big is built before the failure is armed, so that the refused allocation is the growth inside
  // the append.
  Memory::injectFailures(Memory::HEAP_GENERAL, 0, 1);
  held += big;
  Memory::injectFailures(Memory::HEAP_GENERAL, 0, 0);
  EXPECT_EQ(units(held), u"held");
  EXPECT_EQ(held.hash(), classNameHash("held"));
  EXPECT_TRUE(recorder.saw("Buffer allocation failed"));
  held += "!";
  EXPECT_EQ(held.hash(), classNameHash("held!"));
}

TEST(KivWString, AppendingAfterRawEditsRecomputesTheHash) {
  KivWString s("abc");
  s[1] = 0;  // raw edit: the UTF-8 form now ends after "a"
  s += "d";
  EXPECT_EQ(s.hash(), classNameHash("a"));
  // The units are a, 0, c, d and the terminator, so the count is 5 although the hash covers "a"
  // alone. Equality therefore has to look beyond the hash here.
  EXPECT_EQ(s.count(), 5u);
  EXPECT_FALSE(s == KivWString("a"));

  // Units replaced through the array's own operations: the next append
  // rehashes them, never continues the old text's hash.
  KivArray<char16_t> raw;
  raw.add(u'q');
  // The 0 is added by hand because the string counts a terminator among its units.
  raw.add(0);
  KivWString assigned("abc");
  assigned.assign(raw);
  assigned += KivWString("d");
  EXPECT_EQ(units(assigned), u"qd");
  EXPECT_EQ(assigned.hash(), classNameHash("qd"));

  char16_t buffer[8] = {u'm', u'n', 0};
  KivWString attached("abc");
  // Room for 8 units with 3 in use: m, n and the terminator. The buffer is declared before the
  // string, so it outlives it.
  attached.attachExternal(buffer, 8, 3);
  attached += KivWString("o");
  EXPECT_EQ(units(attached), u"mno");
  EXPECT_EQ(attached.hash(), classNameHash("mno"));
}

TEST(KivWString, AppendCases) {
  KivWString s("ab");
  KivWString invalid;
  // setSize(0) takes away even the terminator, a state distinct from empty text, whose count is 1.
  invalid.setSize(0);
  s += invalid;  // count 0 changes nothing
  EXPECT_EQ(units(s), u"ab");
  s += s;
  EXPECT_EQ(units(s), u"abab");
  EXPECT_EQ(units("x" + s + "y" + 2.5f), u"xababy2.5");
  EXPECT_EQ(units(KivWString(u'Q')), u"Q");
  EXPECT_EQ(units(KivWString(u"abcdef", 3)), u"abc");
}

TEST(KivWString, InvalidStringRaisesPossibleOverflow) {
  KivWString s;
  s.setSize(0);
  // With count 0, taking one off for the terminator would wrap to 4294967295, hence the assertion.
  EXPECT_EQ(assertMessageOf([&] { s.length(); }), "possible overflow");
  EXPECT_EQ(assertMessageOf([&] { s.find("a"); }), "possible overflow");
  // With the recorder in place the same calls run on past the assertion and return their
  // fallbacks: 0, -1 and empty text.
  AssertRecorder recorder;
  EXPECT_EQ(s.length(), 0u);
  EXPECT_EQ(s.find("a"), -1);
  EXPECT_EQ(units(s.substring(0, 3)), u"");
}

TEST(KivWString, FromNumbers) {
  struct FloatCase {
    float value;
    unsigned decimals;
    const char* text;
  };
  // Decimals are cut, then trailing zeros and a bare point are dropped, so 3.0f gives "3". 1.05f
  // is stored as about 1.04999995, hence "1.04". -0.001f loses its digits but keeps its sign.
  // 2147483520 is the largest float below 2^31.
  const FloatCase floats[] = {
      {2.5f, 2, "2.5"},
      {3.0f, 2, "3"},
      {-0.25f, 2, "-0.25"},
      {2.0f, 2, "2"},
      {2.25f, 2, "2.25"},
      {2.0625f, 4, "2.0625"},
      {2.0625f, 3, "2.062"},  // truncated, never rounded
      {1.05f, 2, "1.04"},
      {7.75f, 0, "7"},
      {-0.001f, 2, "-0"},
      {0.5f, 12, "0.5"},  // more than 9 decimals count as 9
      {2147483520.0f, 1, "2147483520"},
      {3.0e9f, 2, "3000000000"},  // beyond 32 bits: the C library formats it
      {-1.0e10f, 2, "-10000000000"},
      {std::numeric_limits<float>::infinity(), 2, "inf"},
      {-std::numeric_limits<float>::infinity(), 2, "-inf"},
  };
  for (const auto& c : floats) EXPECT_EQ(utf8(KivWString::fromFloat(c.value, c.decimals)), c.text) << c.value;
  struct IntCase {
    int value;
    const char* text;
  };
  // INT_MIN has no positive counterpart in 32 bits, so its digits cannot come from a plainly
  // negated int.
  const IntCase ints[] = {
      {0, "0"}, {7, "7"}, {-45, "-45"}, {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"}};
  for (const auto& c : ints) {
    const KivWString s = KivWString::fromInt(c.value);
    EXPECT_EQ(utf8(s), c.text);
    EXPECT_EQ(s.hash(), classNameHash(c.text));
  }
  EXPECT_EQ(utf8(KivWString::fromUInt(0)), "0");
  EXPECT_EQ(utf8(KivWString::fromUInt(4294967295u)), "4294967295");
}

TEST(KivWString, ToNumbers) {
  struct Case {
    const char* text;
    int asInt;
    float asFloat;
  };
  // toInt stops at the first character that is no digit, while toFloat still looks for a point
  // after it, so "12x.5" gives 12 and 12.5. "-0.5" must take its sign from the text, as an integer
  // part of 0 cannot carry one. The integer part wraps at 32 bits: 4294967297 is 2^32 + 1 and
  // gives 1.
  const Case cases[] = {
      {"", 0, 0.0f},        {"-", 0, 0.0f},          {"+", 0, 0.0f},
      {"+12ab", 12, 12.0f}, {"-12", -12, -12.0f},    {" 5", 0, 0.0f},
      {"7", 7, 7.0f},       {"-1.25", -1, -1.25f},   {"1.25", 1, 1.25f},
      {"-0.5", 0, -0.5f},   {"12x.5", 12, 12.5f},    {".5", 0, 0.5f},
      {"+2.5", 2, 2.5f},    {"4294967297", 1, 1.0f}, {"-2147483648", INT_MIN, -2147483648.0f},
      {"3.5.5", 3, 3.5f},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(KivWString(c.text).toInt(), c.asInt) << c.text;
    EXPECT_EQ(KivWString(c.text).toFloat(), c.asFloat) << c.text;
  }
  // Digits beyond the ninth still count (a 32-bit power of ten would wrap).
  EXPECT_FLOAT_EQ(KivWString("0.00000000001").toFloat(), 1e-11f);
  // This many decimals would need a power of ten beyond even 64 bits, and the final 9 is too small
  // to move a float away from 1.
  EXPECT_FLOAT_EQ(KivWString("1.0000000000000000000000000000000009").toFloat(), 1.0f);
}

TEST(KivWString, Substring) {
  struct Case {
    int start, end;
    const char16_t* expected;
  };
  // end is exclusive, -1 stands for the end of the text, and an end past the text is cut back to
  // it. A negative start, or another end not above the start, gives an empty string.
  const Case cases[] = {{3, 1, u""}, {2, -1, u"rd"},  {0, 4, u"word"}, {-1, 2, u""}, {4, 4, u""},
                        {5, 6, u""}, {1, 10, u"ord"}, {0, 0, u""},     {1, 2, u"o"}};
  const KivWString word("word");
  for (const auto& c : cases) {
    const KivWString s = word.substring(c.start, c.end);
    EXPECT_EQ(units(s), c.expected) << c.start << "," << c.end;
    EXPECT_EQ(s.hash(), utf8Hash(s));
  }
}

TEST(KivWString, Split) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::u16string> pieces;
  };
  // Empty pieces before a separator are kept, but nothing is added after a final one: "a," gives
  // one piece and "," a single empty one. Empty text still gives one empty piece.
  const Case cases[] = {
      {"a,,b", ",", {u"a", u"", u"b"}},
      {",a", ",", {u"", u"a"}},
      {"a,", ",", {u"a"}},
      {"", ",", {u""}},
      {"a", ",", {u"a"}},
      {"a::b::", "::", {u"a", u"b"}},
      {",", ",", {u""}},
      {"a,b", "", {u"a,b"}},  // an empty separator does not loop
  };
  for (const auto& c : cases) {
    KivList<KivWString> pieces;
    // Shows that split appends to the list without clearing it.
    pieces.pushBack("kept");
    KivWString(c.text).split(c.separator, pieces);
    std::vector<std::u16string> got;
    for (const auto& p : pieces) got.emplace_back(p.view());
    std::vector<std::u16string> expected = {u"kept"};
    expected.insert(expected.end(), c.pieces.begin(), c.pieces.end());
    EXPECT_EQ(got, expected) << c.text;
  }
}

TEST(KivWString, Between) {
  const KivWString s("key=[value];[other]");
  EXPECT_EQ(units(s.between("[", "]")), u"value");
  EXPECT_EQ(units(s.between("=", ";")), u"[value]");
  EXPECT_EQ(assertMessageOf([&] { s.between("<", ">"); }), "Prefix not found\n");
  // The one '=' stands before the first ']', so the suffix must be sought behind the prefix for
  // this to fail.
  EXPECT_EQ(assertMessageOf([&] { s.between("]", "="); }), "Suffix not found\n");
  AssertRecorder recorder;
  EXPECT_EQ(units(s.between("<", ">")), u"");
  EXPECT_EQ(units(s.between("]", "=")), u"");
}

TEST(KivWString, Find) {
  struct Case {
    const char16_t* text;
    const char16_t* needle;
    unsigned start;
    int length;
    bool caseSensitive;
    int expected;
  };
  // length limits the stretch searched from start, and -1 lifts the limit: a length of 2 hides the
  // c in "abc", 3 finds it. An empty needle is found at start itself, up to the end of the text (3
  // here) but not beyond.
  const Case cases[] = {
      {u"file.png", u"PNG", 0, -1, false, 5},
      {u"file.png", u"PNG", 0, -1, true, -1},
      {u"\u0150NG", u"png", 0, -1, false, -1},  // U+0150 shares its low byte with 'P'
      {u"ABC", u"b", 0, -1, false, 1},
      {u"ABC", u"b", 0, -1, true, -1},
      {u"abc", u"c", 0, 2, true, -1},
      {u"abc", u"c", 0, 3, true, 2},
      {u"abcabc", u"bc", 2, -1, true, 4},
      {u"abc", u"", 2, -1, true, 2},
      {u"abc", u"", 3, -1, true, 3},
      {u"abc", u"", 5, -1, true, -1},
      {u"abc", u"c", 4000000000u, 2000000000, true, -1},  // start + length in 64 bits
      {u"abc", u"abcd", 0, -1, true, -1},
      {u"a\u00e9b", u"\u00c9", 0, -1, false, -1},  // only ASCII letters fold
  };
  for (const auto& c : cases)
    EXPECT_EQ(KivWString(c.text).find(c.needle, c.start, c.length, c.caseSensitive), c.expected)
        << std::string(KivWStringToChar(KivWString(c.text)).c_str()) << " " << c.start;

  const KivWString abc("abc");
  EXPECT_TRUE(abc.matchesAt("bc", 1));
  EXPECT_FALSE(abc.matchesAt("bc", 2));
  // An empty needle matches even past the end, unlike in find, which gives -1 there.
  EXPECT_TRUE(abc.matchesAt("", 7));
  // 0xFFFFFFFF + 1 wraps to 0 in 32 bits, so a bounds check on that sum would let this position
  // through.
  EXPECT_FALSE(abc.matchesAt("c", 0xFFFFFFFFu));
}

TEST(KivWString, Fields) {
  const KivWString s("a,b,,c");
  EXPECT_EQ(s.countFields(u','), 4u);
  const std::u16string fields[] = {u"a", u"b", u"", u"c", u"", u""};
  // Fields 2 and 4 both come back empty, though field 4 does not exist; countFields tells the two
  // cases apart.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(units(s.getField(i, u',')), fields[i]) << i;
  EXPECT_EQ(units(s.getField(-1, u',')), u"");
  EXPECT_EQ(KivWString().countFields(u','), 0u);
  EXPECT_EQ(units(KivWString().getField(0, u',')), u"");
  EXPECT_EQ(KivWString("x").countFields(u','), 1u);
}

TEST(KivWString, Transformations) {
  EXPECT_EQ(units(KivWString("MiXed \xc3\x89!").toLower()), u"mixed \u00c9!");
  EXPECT_EQ(units(KivWString("MiXed \xc3\xa9!").toUpper()), u"MIXED \u00e9!");
  EXPECT_EQ(units(KivWString("\t\r\n  two words \n").trim()), u"two words");
  EXPECT_EQ(units(KivWString(" \t\n ").trim()), u"");
  EXPECT_EQ(units(KivWString(u"\u00a0x\u3000").trim()), u"\u00a0x\u3000");  // only the four ASCII blanks
  KivWString s("a-b-c");
  s.replaceChar(u'-', u'+');
  EXPECT_EQ(units(s), u"a+b+c");
  EXPECT_EQ(s.hash(), classNameHash("a+b+c"));
  s.reverse();
  EXPECT_EQ(units(s), u"c+b+a");
  // The terminator has to stay last; reversed along with the text, it would come first and end the
  // string there.
  EXPECT_EQ(s[s.count() - 1], 0);
  EXPECT_EQ(s.hash(), classNameHash("c+b+a"));
}

TEST(KivWString, AccessAndCopyToBuffer) {
  const KivWString s("hello");
  EXPECT_EQ(s.length(), 5u);
  EXPECT_EQ(s.charAt(1), u'e');
  // Position 5 is the terminator and may be read; 6 equals the count and may not.
  EXPECT_EQ(s.charAt(5), 0);
  EXPECT_EQ(assertMessageOf([&] { s.charAt(6); }), "Out of bounds array access");
  char16_t buffer[8];
  // The filler makes a missing terminator show up. The buffer needs room for the limit plus one
  // unit, so 7 is the largest limit that fits in 8.
  std::memset(buffer, 0xAA, sizeof buffer);
  s.copyToBuffer(buffer, 3);
  EXPECT_EQ(std::u16string(buffer), u"hel");
  s.copyToBuffer(buffer, 0);
  EXPECT_EQ(buffer[0], 0);
  s.copyToBuffer(buffer, 7);
  EXPECT_EQ(std::u16string(buffer), u"hello");
}

TEST(KivWString, StreamsCountAndLittleEndianUnits) {
  const KivWString s("h\xc3\xa9");
  MemorySerializer out;
  // serialize writes or reads depending on the serializer, so it is called on a copy of the const
  // string.
  KivWString(s).serialize(out);
  // Count 3 as four bytes, then three units of two bytes each, terminator included: 10 bytes.
  EXPECT_EQ(out.data(), (std::vector<uint8_t>{3, 0, 0, 0, 'h', 0, 0xE9, 0, 0, 0}));
  MemorySerializer in(out.data());
  KivWString back("previous text");
  back.serialize(in);
  EXPECT_TRUE(back == s);
  EXPECT_EQ(back.hash(), s.hash());

  const KivWString face("\xF0\x9F\x98\x80 and more");
  MemorySerializer out2;
  KivWString(face).serialize(out2);
  MemorySerializer in2(out2.data());
  KivWString back2;
  back2.serialize(in2);
  EXPECT_TRUE(back2 == face);
}

TEST(KivWString, DamagedStreamsGiveValidStrings) {
  struct Case {
    std::vector<uint8_t> bytes;
    std::u16string expected;
    const char* logged;
  };
  // Units that arrive without a terminator are kept and gain one. A count too large to read is
  // refused and gives empty text, not the earlier "before".
  const Case cases[] = {
      {{2, 0, 0, 0, 'o', 0, 'k', 0}, u"ok", "Streamed string has no terminator"},
      {{0, 0, 0, 0}, u"", "Streamed string has no terminator"},
      {{0xFF, 0xFF, 0xFF, 0xFF}, u"", "Refusing to read an array of 4294967295 elements"},
  };
  for (const auto& c : cases) {
    LogCapture log;
    MemorySerializer in(c.bytes);
    KivWString s("before");
    s.serialize(in);
    EXPECT_EQ(units(s), c.expected);
    EXPECT_EQ(s[s.count() - 1], 0);
    EXPECT_EQ(s.hash(), utf8Hash(s));
    EXPECT_TRUE(log.contains(c.logged));
  }
}

}  // namespace
