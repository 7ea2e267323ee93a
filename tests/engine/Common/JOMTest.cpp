/*
 * Drives the JOM parser, its tree of values and its writer, mostly by parsing a text, writing the
 * tree back and comparing the result with the expected text. Other tests build trees by hand, read
 * them through the converting getters, or measure JOM against a reference: strtod, printf's "%g",
 * std::to_chars and nlohmann's parser. Ownership runs through all of it: a tree from the static
 * parse() belongs to the caller, a JOM document keeps its own root, and strings from toJSON() and
 * getString() are deleted by the caller, which take() does.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "JOM.h"
#include "KivWString.h"

namespace {

// The temporary from KivWStringToChar lives until the returned std::string has copied its
// characters. The copy ends at the first 0 unit, so tests that care about such units use
// unitsOf().
std::string utf8Of(const KivWString& s) { return KivWStringToChar(s).c_str(); }

// Takes over a string the library returned: copies its text and deletes it. A null pointer becomes
// "<null>", so a test can tell "no string" from an empty one.
std::string take(KivWString* s) {
  if (!s) return "<null>";
  std::string text = utf8Of(*s);
  delete s;
  return text;
}

// Copies the UTF-16 units by length, without conversion, so surrogates and replacement characters
// can be compared one by one.
std::u16string unitsOf(const KivWString& s) { return std::u16string(s.view()); }

// Parses text from a buffer of exactly its size (so ASan sees any over-read)
// and writes the tree back, or answers "<fail>".
std::string roundTrip(const std::string& text) {
  // No terminating 0 follows the text here, so the parser has to stop by the length alone. For
  // empty text data() may be null, with length 0.
  std::vector<char> exact(text.begin(), text.end());
  JOM::StringReader reader(exact.data(), static_cast<uint32_t>(exact.size()));
  JOM::Object* root = nullptr;
  if (!JOM::parse(reader, root)) {
    // A failed parse has to leave the caller's pointer null, or the caller would have a partial
    // tree to free.
    EXPECT_EQ(root, nullptr);
    return "<fail>";
  }
  std::string out = take(root->toJSON());
  delete root;
  return out;
}

// One row of a table test. The input is a std::string, so it can hold a 0 byte if it is built with
// an explicit length.
struct Case {
  const char* name;
  std::string input;
  std::string written;
};

// Both halves of the contract are in one table: what the parser tolerates and what the writer
// makes of it. Members come back in key order, so the expected text often differs in order from
// the input. In the row with 0xC3 before a quote, that byte announces two bytes and takes the
// opening quote with it; the parser then meets a bare a where a name must start, and fails. The
// rows with an embedded 0 give the length 8, since a std::string made from the plain literal would
// end at the 0.
TEST(JOMParse, DocumentsAndTheirWrittenForm) {
  const std::vector<Case> cases = {
      {"bom and comments", "\xEF\xBB\xBF// line\n{ /* block **/ \"a\" : 1 // tail\n}", R"({"a":1})"},
      {"comment at the very end", "{\"a\":1}//", R"({"a":1})"},
      {"non-ASCII outside strings is skipped", "{\xC3\xA9\"a\":2}", R"({"a":2})"},
      {"a lead byte outside strings takes its whole sequence", "{\xE2\x82\xAC\"a\":2}", R"({"a":2})"},
      {"even an ASCII byte inside that sequence", "{\xC3\"a\":2}", "<fail>"},
      {"a sequence cut by the end", "{\xF0\x9F", "<fail>"},
      {"names outlive the objects in their values",
       R"({"b":{"d":{"f":1},"e":2},"a":3,"c":{"g":{"h":{"i":{"j":5}}},"k":6},"z":"s"})",
       R"({"a":3,"b":{"d":{"f":1},"e":2},"c":{"g":{"h":{"i":{"j":5}}},"k":6},"z":"s"})"},
      {"slash without comment fails", "{/x\"a\":1}", "<fail>"},
      {"unterminated block comment", "{/* \"a\":1}", "<fail>"},
      {"array trailing comma", R"({"a":[1,2,]})", R"({"a":[1,2]})"},
      {"array leading comma", R"({"a":[,1,2]})", R"({"a":[1,2]})"},
      {"array of one comma", R"({"a":[,]})", R"({"a":[]})"},
      {"empty array", R"({"a":[ ]})", R"({"a":[]})"},
      {"missing element reads 0", R"({"a":[1,,2]})", R"({"a":[1,0,2]})"},
      {"array without comma", R"({"a":[1 2]})", "<fail>"},
      {"object trailing comma", R"({"a":1,})", "<fail>"},
      {"object leading comma", R"({,"a":1})", "<fail>"},
      {"missing member value reads 0", R"({"a":})", R"({"a":0})"},
      {"member without colon", R"({"a" 1})", "<fail>"},
      {"bare word", R"({"a":nul})", "<fail>"},
      {"capitalised literal", R"({"a":True})", "<fail>"},
      {"literals", R"({"n":null,"t":true,"f":false})", R"({"f":false,"n":null,"t":true})"},
      {"duplicate keeps first", R"({"a":1,"a":2})", R"({"a":1})"},
      {"names of every length and form side by side",
       "{\"a_name_of_more_than_fifteen_units\":1,\"s\":2,\"esc\\u0041ped\":3,\"caf\xC3\xA9\":4,"
       "\"fifteen_units__\":5,\"sixteen_units___\":6}",
       "{\"a_name_of_more_than_fifteen_units\":1,\"caf\xC3\xA9\":4,\"escAped\":3,\"fifteen_units__\":5,"
       "\"s\":2,\"sixteen_units___\":6}"},
      {"duplicate long name keeps first",
       R"({"a_name_of_more_than_fifteen_units":1,"a_name_of_more_than_fifteen_units":2,"b":[{"c":1,"c":2}]})",
       R"({"a_name_of_more_than_fifteen_units":1,"b":[{"c":1}]})"},
      {"key order, not insertion order", R"({"z":1,"aa":2,"b":3})", R"({"aa":2,"b":3,"z":1})"},
      {"nested", R"({"o":{"k":[{"x":[]}]}})", R"({"o":{"k":[{"x":[]}]}})"},
      {"escapes written back", R"({"s":"\"\\\/\b\f\n\r\t"})", R"({"s":"\"\\\/\b\f\n\r\t"})"},
      {"unknown escape dropped", R"({"s":"a\qb"})", R"({"s":"ab"})"},
      {"bad hex escape fails", R"({"s":"\u12G4"})", "<fail>"},
      {"hex escape", R"({"s":"\u0041\u00e9"})", "{\"s\":\"A\xC3\xA9\"}"},
      {"escaped 0 written escaped", R"({"s":"a\u0000b"})", R"({"s":"a\u0000b"})"},
      {"other control characters as \\u00XX", R"({"s":"\u0001\u0012\u001f\u001B "})",
       R"({"s":"\u0001\u0012\u001F\u001B "})"},
      {"raw control character written escaped", "{\"s\":\"\x12\"}", R"({"s":"\u0012"})"},
      {"text after the object is not read", R"({"a":1} trailing [garbage)", R"({"a":1})"},
      {"not an object", R"([1,2])", "<fail>"},
      {"empty input", "", "<fail>"},
      {"unterminated string", R"({"a":"abc)", "<fail>"},
      {"truncated array", R"({"a":[1,2)", "<fail>"},
      {"truncated object", R"({"a":1)", "<fail>"},
      {"cut-off UTF-8 sequence at the end", "{\"a\":\"\xE2\x82", "<fail>"},
      {"cut-off UTF-8 sequence after a backslash", "{\"a\":\"\\\xF0", "<fail>"},
      {"embedded 0 ends the text", std::string("{\"a\":1}\0", 8), R"({"a":1})"},
      {"0 inside the object ends the text", std::string("{\"a\":1\0}", 8), "<fail>"},
  };
  for (const auto& c : cases) EXPECT_EQ(roundTrip(c.input), c.written) << c.name;
}

// The number token is consumed whole even where strtod stops early: 1.2.3 reads as 1.2, and the
// rest does not fail the document. If strtod can read nothing, as in +-5, the value is 0. An
// overflow becomes infinity, which the writer spells 1e999 so that it overflows to infinity again
// when read.
TEST(JOMParse, NumbersReadLikeStrtodInTheCLocaleAndRoundTrip) {
  const std::vector<Case> cases = {
      {"integer", "12", "12"},
      {"seven digits keep their value", "1234567", "1234567"},
      {"large counter", "3000000001", "3000000001"},
      {"%g text kept when exact: million", "1000000", "1e+06"},
      {"%g text kept when exact: half", "0.5", "0.5"},
      {"tenth", "0.1", "0.1"},
      {"not %g-exact", "0.30000000000000004", "0.30000000000000004"},
      {"negative", "-2.25", "-2.25"},
      {"exponent", "1.5E300", "1.5e+300"},
      {"leading plus", "+5", "5"},
      {"plus minus", "+-5", "0"},
      {"double minus", "--1", "0"},
      {"two points", "1.2.3", "1.2"},
      {"dangling exponent", "7e", "7"},
      {"overflow", "1e999", "1e999"},
      {"negative overflow", "-1e999", "-1e999"},
      {"underflow", "1e-999", "0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(roundTrip("{\"n\":" + c.input + "}"), "{\"n\":" + c.written + "}") << c.name;
    // What is written reads back to the same double.
    JOM first, second;
    const std::string doc = "{\"n\":" + c.input + "}";
    ASSERT_TRUE(first.parse(doc.c_str(), static_cast<uint32_t>(doc.size()))) << c.name;
    const std::string written = take(first.toJSON());
    ASSERT_TRUE(second.parse(written.c_str(), static_cast<uint32_t>(written.size()))) << c.name;
    // getValue() is compared, not getNumber(), because the latter is tested as a float and would
    // hide differences in the low digits. Infinity equals itself, so the overflow rows pass this
    // check too.
    const double a = first.getRoot()->member(KivWString("n"))->getValue();
    const double b = second.getRoot()->member(KivWString("n"))->getValue();
    EXPECT_EQ(a, b) << c.name;
  }
}

// The writer's rule on many doubles: "%g" text when it reads back exactly,
// else the shortest text that does (C locale, as the tests run).
TEST(JOMWrite, NumbersAreGTextWhenExactElseShortest) {
  // The fixed seed makes each run test the same values, so a failure can be repeated.
  std::mt19937_64 rng(5);
  // Values at the edges of the rule: "%g" changes to an exponent between 999999 and 1e6 and
  // between 1e-4 and 1e-5. 5e-324 is the smallest subnormal, 2.2250738585072014e-308 the smallest
  // normal and 1.7976931348623157e308 the largest finite double.
  std::vector<double> values = {0.0,
                                -0.0,
                                1,
                                0.5,
                                1e6,
                                999999,
                                1e-5,
                                1e-4,
                                123456,
                                1234567,
                                1e21,
                                1e100,
                                1e-300,
                                5e-324,
                                2.2250738585072014e-308,
                                1.7976931348623157e308,
                                3e9,
                                -2.25};
  // Each turn adds up to three kinds of value: a random bit pattern, which covers the whole
  // exponent range, a float widened to double, and a whole number from -10000000 to 9999999.
  for (int i = 0; i < 20000; ++i) {
    uint64_t bits = rng();
    double v;
    std::memcpy(&v, &bits, sizeof v);
    // Infinities and NaN have spellings of their own, tested elsewhere. NaN would also break the
    // comparison below, as it never equals itself.
    if (std::isfinite(v)) values.push_back(v);
    // Going through float gives doubles whose short text is not exact. The float nearest 0.1
    // widens to 0.10000000149011612, where "%g" gives 0.1, which reads back as another double.
    values.push_back(
        static_cast<double>(static_cast<float>(static_cast<double>(rng() % 2000000) / 1000.0 - 1000.0)));
    // The cast to a signed type comes before the subtraction; in the generator's unsigned type a
    // small value minus 10000000 would wrap to a huge one.
    values.push_back(static_cast<double>(static_cast<int64_t>(rng() % 20000000) - 10000000));
  }
  for (double v : values) {
    char ours[40], g[64], shortest[64];
    JOM::formatNumber(v, ours);
    std::snprintf(g, sizeof g, "%g", v);
    // to_chars writes no terminating 0, so one byte of the buffer is kept back for the 0 stored at
    // r.ptr.
    const auto r = std::to_chars(shortest, shortest + 63, v);
    *r.ptr = 0;
    // For 1000000 "%g" gives 1e+06, which reads back exactly and is kept. For 1234567 it gives
    // 1.23457e+06, which is 1234570, so the shortest text 1234567 is expected. Negative zero
    // equals zero here and keeps the "-0" of "%g".
    const std::string expected = std::strtod(g, nullptr) == v ? g : shortest;
    // The message shows the value in hexadecimal floating point, which identifies the double
    // without rounding.
    ASSERT_EQ(std::string(ours), expected) << std::hexfloat << v;
  }
}

// A value of 127 ones is about 1.1e126, well inside the range of a double, so the length of the
// token alone decides the outcome.
TEST(JOMParse, NumberTokenIsCutAt127Characters) {
  const std::string digits(127, '1');
  EXPECT_NE(roundTrip("{\"n\":" + digits + "}"), "<fail>");
  // The 128th digit is left over where a comma or brace must follow.
  EXPECT_EQ(roundTrip("{\"n\":" + digits + "1}"), "<fail>");
}

TEST(JOMParse, StringsKeepUtf16UnitsAndSurrogatePairs) {
  JOM doc;
  const std::string text =
      "{\"e\":\"\xC3\xA9\",\"g\":\"\xF0\x9F\x98\x80\",\"l\":\"\\u00e9\",\"u\":\"\\u00E9\","
      "\"p\":\"\\ud83d\\ude00\",\"bad\":\"\xC3(\xC0\x80\"}";
  ASSERT_TRUE(doc.parse(text.c_str(), static_cast<uint32_t>(text.size())));
  auto units = [&](const char* name) { return unitsOf(*doc.getRoot()->member(KivWString(name))->getText()); };
  EXPECT_EQ(units("e"), u"\u00E9");
  EXPECT_EQ(units("l"), units("u"));  // lower- and upper-case hex give one unit
  EXPECT_EQ(units("g"), std::u16string({0xD83D, 0xDE00}));
  EXPECT_EQ(units("p"), units("g"));
  // A lead byte takes its sequence length whatever follows: "(" goes with it.
  EXPECT_EQ(units("bad"), u"\uFFFD\uFFFD");  // no continuation byte; an overlong 0
  // Written back as units, the pair comes out as one 4-byte UTF-8 character.
  EXPECT_EQ(take(doc.getRoot()->member(KivWString("g"))->toJSON()), "\"\xF0\x9F\x98\x80\"");
}

// Names and string values read straight from the text carry the hash of
// their units, as any string built from them does (equality compares it).
TEST(JOMParse, ParsedNamesAndTextsCarryTheirHash) {
  JOM doc;
  const std::string text =
      "{\"plain\":\"text\",\"caf\xC3\xA9\":\"x\\u00e9\",\"e\\u0041\":\"a\\\"b\",\"\":\"\","
      "\"a_name_of_more_than_fifteen_units\":\"\xF0\x9F\x98\x80\","
      "\"long\":\"a plain text of more than thirty-one units\","
      "\"long escaped\":\"caf\xC3\xA9 \\\"quoted\\\" and more than thirty-one units\"}";
  ASSERT_TRUE(doc.parse(text.c_str(), static_cast<uint32_t>(text.size())));
  const JOM::Object* root = doc.getRoot();
  // Counted in the loop and checked after it, since a walk that ended early would otherwise pass
  // without having looked at all seven members.
  unsigned members = 0;
  for (auto* node = root->first(); node; node = root->next(node), ++members) {
    // Building the string anew from the units gives a hash to compare with, independent of how the
    // parser came by its own. Comparing the strings as well shows that parsed and built ones can
    // stand for each other as keys.
    const KivWString name(node->key.view().data(), node->key.length());
    EXPECT_EQ(node->key.hash(), name.hash()) << utf8Of(name);
    EXPECT_TRUE(node->key == name) << utf8Of(name);
    const KivWString* value = node->value->getText();
    ASSERT_NE(value, nullptr);
    const KivWString copy(value->view().data(), value->length());
    EXPECT_EQ(value->hash(), copy.hash()) << utf8Of(name);
    EXPECT_TRUE(*value == copy) << utf8Of(name);
  }
  EXPECT_EQ(members, 7u);
  EXPECT_EQ(unitsOf(*root->member(KivWString("plain"))->getText()), u"text");
  EXPECT_EQ(unitsOf(*root->member(KivWString("eA"))->getText()), u"a\"b");
  EXPECT_EQ(unitsOf(*root->member(KivWString("long escaped"))->getText()),
            u"caf\u00e9 \"quoted\" and more than thirty-one units");

  // A parsed text replaced by one of the caller's, which the value then owns.
  auto* plain = static_cast<JOM::ValueString*>(root->member(KivWString("plain")));
  // The value takes over the new string, so the test does not delete it.
  plain->setText(new KivWString("other"));
  EXPECT_EQ(unitsOf(*plain->text()), u"other");
  // Null is allowed and leaves a string value without text.
  plain->setText(nullptr);
  EXPECT_EQ(plain->text(), nullptr);
}

TEST(JOMParse, NestingDepthIsLimited) {
  // Puts the given number of arrays, one inside the other, in member a of the root object;
  // nested(2) is {"a":[[]]}.
  auto nested = [](int depth) {
    return "{\"a\":" + std::string(static_cast<size_t>(depth), '[') +
           std::string(static_cast<size_t>(depth), ']') + "}";
  };
  // Exactly kMaxDepth arrays inside the root object are still accepted and one more is refused, so
  // the limit itself is a legal depth.
  EXPECT_NE(roundTrip(nested(JOM::kMaxDepth)), "<fail>");
  EXPECT_EQ(roundTrip(nested(JOM::kMaxDepth + 1)), "<fail>");
  // Far beyond the limit: a failure, not a stack overflow.
  EXPECT_EQ(roundTrip("{\"a\":" + std::string(200000, '[')), "<fail>");
  EXPECT_EQ(roundTrip("{\"a\":" + std::string(200000, '{')), "<fail>");
}

// A reader that is not a StringReader takes the generic road.
class ChunkReader : public JOM::Reader {
 public:
  explicit ChunkReader(std::string text) : m_text(std::move(text)) {}
  // Hands out one character per call, so that each name, escape, literal and comment is split over
  // several calls. Null means the end of the text. The pointers stay valid between calls because
  // the reader owns its copy and never changes it.
  const char* next(unsigned int* length) override {
    if (m_pos >= m_text.size()) return nullptr;
    *length = 1;
    return &m_text[m_pos++];
  }

 private:
  std::string m_text;
  size_t m_pos = 0;
};

// The text mixes a missing element, an escape, a comment and a literal, each of which the parser
// has to carry across chunks. The result is compared with what the StringReader path writes for
// the same text.
TEST(JOMParse, AnyReaderGivesTheSameTree) {
  const std::string text = R"({"a":[1,,{"b":"x\ny"}],/*c*/"d":true})";
  ChunkReader reader(text);
  JOM::Object* root = nullptr;
  ASSERT_TRUE(JOM::parse(reader, root));
  EXPECT_EQ(take(root->toJSON()), roundTrip(text));
  delete root;
}

// After a failed parse the document has no root at all, not an empty one, yet its getters still
// answer with null, false or 0 and toJSON() writes "{}". The same document can then parse again.
TEST(JOMDocument, FailedParseLeavesNoRootAndGettersKeepTheirDefaults) {
  JOM doc;
  ASSERT_NE(doc.getRoot(), nullptr);  // a new document has an empty root
  EXPECT_FALSE(doc.parse("[1]", 3));
  EXPECT_EQ(doc.getRoot(), nullptr);
  const KivWString name("a");
  EXPECT_EQ(doc.getObject(name), nullptr);
  EXPECT_EQ(doc.getArray(name), nullptr);
  EXPECT_FALSE(doc.getBool(name));
  EXPECT_EQ(doc.getNumber(name), 0.0f);
  EXPECT_EQ(doc.getInt(name), 0);
  EXPECT_EQ(doc.getString(name), nullptr);
  EXPECT_EQ(take(doc.toJSON()), "{}");
  // A null text fails whatever length comes with it.
  EXPECT_FALSE(doc.parse(nullptr, 10));
  EXPECT_TRUE(doc.parse("{\"a\":3}", 7));
  EXPECT_EQ(doc.getInt(name), 3);
}

// The getters convert instead of demanding an exact type: a number may come from a string, and an
// array of one element stands for that element. What cannot be converted, and a member that is
// absent, gives the default of the getter.
TEST(JOMGetters, ObjectMembersReadLeniently) {
  JOM doc;
  const std::string text =
      R"({"numstr":"12.5","one":[3.7],"neg":-3.9,"big":1e20,"obj":{"x":1},"two":[1,2],)"
      R"("objs":[{"x":1},{"x":2}],"empty":[],"t":true,"tt":[true],"t2":[true,true],"tstr":"true",)"
      R"("s":"text","ss":["in"],"n":null})";
  ASSERT_TRUE(doc.parse(text.c_str(), static_cast<uint32_t>(text.size())));
  const JOM::Object& o = *doc.getRoot();
  auto k = [](const char* s) { return KivWString(s); };

  EXPECT_EQ(o.getInt(k("numstr")), 12);
  EXPECT_EQ(o.getInt(k("one")), 3);
  // Fractions are cut towards zero, so -3.9 gives -3, not -4.
  EXPECT_EQ(o.getInt(k("neg")), -3);
  // 1e20 does not fit an int32_t and is held at the upper limit.
  EXPECT_EQ(o.getInt(k("big")), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(o.getInt(k("obj")), 0);
  // An array of two elements is not unwrapped, unlike the one-element array above.
  EXPECT_EQ(o.getInt(k("two")), 0);
  EXPECT_EQ(o.getInt(k("absent")), 0);
  EXPECT_FLOAT_EQ(o.getNumber(k("numstr")), 12.5f);
  EXPECT_FLOAT_EQ(o.getNumber(k("one")), 3.7f);
  EXPECT_EQ(o.getNumber(k("t")), 0.0f);

  // Objects follow a looser rule than numbers: the first element of an array is taken even if more
  // follow, so objs gives the object whose x is 1.
  ASSERT_NE(o.getObject(k("objs")), nullptr);
  EXPECT_EQ(o.getObject(k("objs"))->getInt(k("x")), 1);
  EXPECT_EQ(o.getObject(k("empty")), nullptr);
  EXPECT_EQ(o.getObject(k("s")), nullptr);
  EXPECT_NE(o.getObject(k("obj")), nullptr);
  // The conversion goes one way only: an object is not wrapped into an array.
  EXPECT_EQ(o.getArray(k("obj")), nullptr);
  EXPECT_EQ(o.getArray(k("two"))->count(), 2u);

  // True comes from the literal or from an array holding just that literal; the string "true" does
  // not count.
  EXPECT_TRUE(o.getBool(k("t")));
  EXPECT_TRUE(o.getBool(k("tt")));
  EXPECT_FALSE(o.getBool(k("t2")));
  EXPECT_FALSE(o.getBool(k("tstr")));
  EXPECT_FALSE(o.getBool(k("absent")));

  EXPECT_EQ(take(o.getString(k("s"))), "text");
  EXPECT_EQ(take(o.getString(k("ss"))), "in");
  EXPECT_EQ(take(o.getString(k("neg"))), "-3.9");
  EXPECT_EQ(take(o.getString(k("t"))), "true");
  // A member holding null gives the text "null", while an absent member gives no string at all.
  // Numbers, objects and longer arrays come back as their JSON text.
  EXPECT_EQ(take(o.getString(k("n"))), "null");
  EXPECT_EQ(take(o.getString(k("obj"))), R"({"x":1})");
  EXPECT_EQ(take(o.getString(k("two"))), "[1,2]");
  EXPECT_EQ(take(o.getString(k("absent"))), "<null>");
}

TEST(JOMGetters, ArrayElementsReadLeniently) {
  JOM::Array array;
  array.add(new JOM::ValueNum(2.9));
  // A null pointer is a legal element. It reads as 0 or as no string, and toJSON() writes it as
  // null.
  array.add(nullptr);
  auto* single = new JOM::ValueArray;
  single->array()->add(new JOM::ValueString(new KivWString("7")));
  array.add(single);
  auto* pair = new JOM::ValueArray;
  pair->array()->add(new JOM::ValueNum(1));
  pair->array()->add(new JOM::ValueNum(2));
  array.add(pair);
  auto* objects = new JOM::ValueArray;
  objects->array()->add(new JOM::ValueObj);
  array.add(objects);

  EXPECT_EQ(array.getInt(0), 2);
  EXPECT_FLOAT_EQ(array.getNumber(0), 2.9f);
  EXPECT_EQ(array.getInt(1), 0);
  EXPECT_EQ(array.getNumber(1), 0.0f);
  EXPECT_EQ(take(array.getString(1)), "<null>");
  EXPECT_EQ(array.getInt(2), 7);
  EXPECT_EQ(take(array.getString(2)), "7");
  EXPECT_EQ(array.getInt(3), 0);
  // Arrays are stricter than objects here: an element [1,2] gives no string, while
  // Object::getString() returns its JSON text.
  EXPECT_EQ(take(array.getString(3)), "<null>");
  EXPECT_EQ(array.getArray(3), pair->array());
  // The same pointer is expected, so the getter hands out the object inside the tree and not a
  // copy; the caller must not delete it.
  EXPECT_EQ(array.getObject(4), objects->array()->getObject(0));
  EXPECT_NE(array.getObject(4), nullptr);
  // Element 3 is an array too, but its first element is a number, so there is no object to return.
  EXPECT_EQ(array.getObject(3), nullptr);
  EXPECT_EQ(take(array.toJSON()), R"([2.9,null,["7"],[1,2],[{}]])");
}

TEST(JOMWrite, ValuesWrittenByHand) {
  JOM::Object object;
  // A string value without text is written as "", although its toString() returns null, as checked
  // below.
  EXPECT_TRUE(object.add(KivWString("b"), new JOM::ValueString));
  // JSON has no spelling for NaN, so it is written as null.
  EXPECT_TRUE(object.add(KivWString("a"), new JOM::ValueNum(std::nan(""))));
  auto* refused = new JOM::ValueNum(1);
  EXPECT_FALSE(object.add(KivWString("a"), refused));
  // add() refuses a name that is already there and does not take the value over, so it still
  // belongs to the caller.
  delete refused;
  EXPECT_EQ(take(object.toJSON()), R"({"a":null,"b":""})");
  EXPECT_EQ(take(JOM::ValueString().toString()), "<null>");
  EXPECT_EQ(take(JOM::Value(JOM::TYPE_FALSE).toJSON()), "false");
  EXPECT_EQ(take(JOM::quoteString(KivWString("a/b\"c"))), R"("a\/b\"c")");
  object.clear();
  EXPECT_EQ(object.count(), 0u);
}

// Compares a JOM tree with nlohmann's reading of the same standard document.
void expectSame(const JOM::Value* ours, const nlohmann::json& theirs, const std::string& path);

// Compares the member counts and then looks up each of nlohmann's names in the JOM object. As
// names are unique on both sides, equal counts and no failed lookup mean the same set of names, so
// no search in the other direction is needed. A wrong count does not stop the walk, so the missing
// name is reported as well.
void expectSameObject(const JOM::Object* ours, const nlohmann::json& theirs, const std::string& path) {
  ASSERT_TRUE(theirs.is_object()) << path;
  ASSERT_NE(ours, nullptr) << path;
  EXPECT_EQ(ours->count(), theirs.size()) << path;
  for (const auto& [key, value] : theirs.items()) {
    const JOM::Value* member = ours->member(KivWString(key.c_str()));
    ASSERT_NE(member, nullptr) << path << "." << key;
    expectSame(member, value, path + "." + key);
  }
}

// Checks the type before the content in each case, since the accessors after it only make sense
// for that type. An ASSERT leaves just this call; the callers go on with the next member or
// element. The path, such as $.mesh.v[3], tells where in the document a mismatch lies.
void expectSame(const JOM::Value* ours, const nlohmann::json& theirs, const std::string& path) {
  ASSERT_NE(ours, nullptr) << path;
  switch (theirs.type()) {
    case nlohmann::json::value_t::null:
      EXPECT_EQ(ours->getType(), JOM::TYPE_NULL) << path;
      break;
    case nlohmann::json::value_t::boolean:
      EXPECT_EQ(ours->getType(), theirs.get<bool>() ? JOM::TYPE_TRUE : JOM::TYPE_FALSE) << path;
      break;
    case nlohmann::json::value_t::string:
      ASSERT_EQ(ours->getType(), JOM::TYPE_STRING) << path;
      EXPECT_EQ(utf8Of(*ours->getText()), theirs.get<std::string>()) << path;
      break;
    // nlohmann keeps three kinds of number, JOM a single one, so both sides are compared as
    // double. The two zeros are equal, so -0 passes whichever sign each side keeps.
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      ASSERT_EQ(ours->getType(), JOM::TYPE_NUMBER) << path;
      EXPECT_EQ(ours->getValue(), theirs.get<double>()) << path;
      break;
    case nlohmann::json::value_t::array: {
      ASSERT_EQ(ours->getType(), JOM::TYPE_ARRAY) << path;
      const JOM::Array* array = ours->getArray();
      // Has to stop on a mismatch, as the loop below uses one index for both arrays.
      ASSERT_EQ(array->count(), theirs.size()) << path;
      for (unsigned i = 0; i < array->count(); ++i)
        expectSame(array->at(i), theirs[i], path + "[" + std::to_string(i) + "]");
      break;
    }
    case nlohmann::json::value_t::object:
      ASSERT_EQ(ours->getType(), JOM::TYPE_OBJECT) << path;
      expectSameObject(ours->getObject(), theirs, path);
      break;
    default:
      ADD_FAILURE() << path;
  }
}

// Only standard JSON belongs in this list: nlohmann's parse() throws on JOM's extensions, such as
// comments or missing elements. The documents cover escapes, surrogate pairs, deep nesting, odd
// spacing and numbers at both ends of the double range.
TEST(JOMDifferential, StandardDocumentsReadLikeNlohmann) {
  const std::vector<std::string> documents = {
      R"({})",
      R"({"profile":{"name":"Ann\u00e9e","score":1234567,"level":12,"ratio":0.125,"done":[true,false,null]}})",
      R"({"mesh":{"v":[0.1,-2.5e-3,3e8,-0,1.7976931348623157e308,4.9e-324],"i":[0,1,2,2,3,0]}})",
      R"({"esc":"tab\tquote\"slash\/back\\\\ \u20ac \ud83d\ude00","deep":[[[[{"a":[[]]}]]]],"e":""})",
      "{ \"spaced\" :\n\t[ 1 , 2 ]\r\n, \"u\" : \"\xE6\x97\xA5\xE6\x9C\xAC\" }",
  };
  for (const auto& text : documents) {
    JOM doc;
    ASSERT_TRUE(doc.parse(text.c_str(), static_cast<uint32_t>(text.size()))) << text;
    expectSameObject(doc.getRoot(), nlohmann::json::parse(text), "$");
  }
}

}  // namespace
