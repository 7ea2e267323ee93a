// The wrapping layout with DejaVu Sans Mono 16: where lines break and where
// each line starts, read from the glyph quads a draw queues and compared with
// the same characters drawn one by one from the expected pens.
#include "FTLayout.h"

#include <cwctype>
#include <memory>

#include "FontFixture.h"

namespace {

class FTLayoutTest : public FontTest {
 protected:
  void SetUp() override {
    FontTest::SetUp();
    font.reset(makeFont(mono, 16));
    a = font->Advance("a");
    ink = [this](const char* c) {
      const FTBBox box = font->BBox(c, 1);
      return float(box.Upper().X() - box.Lower().X());
    };
  }

  struct Line {
    std::string drawn;  // the characters the line draws (a break's space included)
    float x;            // where its pen starts
    float gap = 0;      // added before each word after white space (justify)
  };
  // The quads of the expected lines, each drawn character by character.
  std::vector<Quad> expected(const std::vector<Line>& lines) {
    return quadsOf([&] {
      for (size_t i = 0; i < lines.size(); ++i) {
        FTPoint pen(lines[i].x, -double(i) * font->LineHeight());
        const std::string& s = lines[i].drawn;
        for (size_t c = 0; c < s.size(); ++c) {
          if (c > 0 && !std::iswspace(s[c]) && std::iswspace(s[c - 1])) pen.X(pen.X() + lines[i].gap);
          pen = font->Render(s.c_str() + c, 1, pen);
        }
      }
    });
  }

  std::unique_ptr<FTTextureFont> font;
  float a = 0;
  std::function<float(const char*)> ink;
};

TEST_F(FTLayoutTest, LinesBreakAndAlignAsTheTableSays) {
  const float L1 = 7.5f * a;  // "aaa bbb" fits, "aaa bbb c" does not
  const float L2 = 4 * a + 0.1f;
  const float last = 2 * a + ink("c");  // the width of a last line "ccc"
  struct Row {
    const char* name;
    std::string text;
    float lineLength;
    int alignment;
    std::vector<Line> lines;
  };
  const std::vector<Row> rows = {
      {"break at the last white space",
       "aaa bbb ccc",
       L1,
       FTSimpleLayout::ALIGN_LEFT,
       {{"aaa bbb ", 0}, {"ccc", 0}}},
      {"an overlong word breaks before the overflowing character",
       "abcdefghij",
       L2,
       FTSimpleLayout::ALIGN_LEFT,
       {{"abcd", 0}, {"efgh", 0}, {"ij", 0}}},
      {"a newline breaks and is not drawn",
       "ab\ncd",
       100,
       FTSimpleLayout::ALIGN_LEFT,
       {{"ab", 0}, {"cd", 0}}},
      {"a blank line", "a\n\nb", 100, FTSimpleLayout::ALIGN_LEFT, {{"a", 0}, {"", 0}, {"b", 0}}},
      {"a newline opens the text", "\nab", 100, FTSimpleLayout::ALIGN_LEFT, {{"", 0}, {"ab", 0}}},
      {"a first glyph wider than the line", "WW", 0.5f * a, FTSimpleLayout::ALIGN_LEFT, {{"W", 0}, {"W", 0}}},
      {"centre: half the remaining width",
       "aaa bbb ccc",
       L1,
       FTSimpleLayout::ALIGN_CENTER,
       {{"aaa bbb ", (L1 - 7 * a) / 2}, {"ccc", (L1 - last) / 2}}},
      {"right: all of it",
       "aaa bbb ccc",
       L1,
       FTSimpleLayout::ALIGN_RIGHT,
       {{"aaa bbb ", L1 - 7 * a}, {"ccc", L1 - last}}},
      {"justify spreads over the white space, the last line left",
       "aa bb cc dd",
       8.5f * a,
       FTSimpleLayout::ALIGN_JUSTIFY,
       {{"aa bb cc ", 0, 0.25f * a}, {"dd", 0}}},
  };
  for (const Row& row : rows) {
    FTSimpleLayout layout;
    layout.SetFont(font.get());
    layout.SetLineLength(row.lineLength);
    layout.SetAlignment(row.alignment);
    const std::vector<Quad> got = quadsOf([&] { layout.Render(row.text.c_str()); });
    const std::vector<Quad> want = expected(row.lines);
    ASSERT_EQ(got.size(), want.size()) << row.name;
    for (size_t i = 0; i < got.size(); ++i)
      for (int k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], want[i][k], 1e-3f) << row.name << " quad " << i;
    // The 16-bit text lays out the same.
    const std::u16string wide(row.text.begin(), row.text.end());
    EXPECT_EQ(quadsOf([&] { layout.Render(wide.c_str()); }), got) << row.name;
  }
}

TEST_F(FTLayoutTest, TheBoxCoversEveryLineAndLineSpacingScalesTheStep) {
  FTSimpleLayout layout;
  layout.SetFont(font.get());
  layout.SetLineLength(7.5f * a);
  const FTBBox one = layout.BBox("aaa bbb");
  const FTBBox two = layout.BBox("aaa bbb ccc");
  EXPECT_NEAR(two.Lower().Y(), one.Lower().Y() - font->LineHeight(), 1e-3);
  EXPECT_NEAR(two.Upper().X(), one.Upper().X(), 1e-3);
  layout.SetLineSpacing(2.0f);
  EXPECT_NEAR(layout.BBox("aaa bbb ccc").Lower().Y(), one.Lower().Y() - 2 * font->LineHeight(), 1e-3);
  // An empty text: the zero box; no font: nothing at all.
  EXPECT_EQ(layout.BBox("").Upper(), FTPoint());
  FTSimpleLayout none;
  EXPECT_FALSE(none.BBox("abc").IsValid());
  EXPECT_TRUE(quadsOf([&] { none.Render("abc"); }).empty());
  EXPECT_EQ(layout.Error(), 0);
}

}  // namespace
