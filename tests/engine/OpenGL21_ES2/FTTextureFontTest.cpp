// Texture fonts on the headless GL with the demo faces: metrics and kerning
// against FreeType itself, the atlas sizes, glyphs made by measuring, the
// pixels of a drawn glyph, and faces FreeType refuses.
#include "FTTextureFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <memory>

#include "FTLibrary.h"
#include "FontFixture.h"
#include "LogCapture.h"
#include "ShaderGLSL.h"

namespace {

class FTTextureFontTest : public FontTest {
 protected:
  // The face opened straight through FreeType at size points, 72 dpi.
  struct RawFace {
    FT_Face face = nullptr;
    RawFace(const std::vector<unsigned char>& bytes, unsigned size) {
      FT_New_Memory_Face(*FTLibrary::Instance().GetLibrary(), bytes.data(), FT_Long(bytes.size()), 0, &face);
      FT_Select_Charmap(face, FT_ENCODING_UNICODE);
      FT_Set_Char_Size(face, 0, size * 64, 72, 72);
    }
    ~RawFace() { FT_Done_Face(face); }
    float advance(unsigned code) const {
      FT_Load_Glyph(face, FT_Get_Char_Index(face, code), FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP);
      return float(face->glyph->advance.x) / 64.0f;
    }
    float kerning(unsigned left, unsigned right) const {
      FT_Vector k{};
      FT_Get_Kerning(face, FT_Get_Char_Index(face, left), FT_Get_Char_Index(face, right), FT_KERNING_UNFITTED,
                     &k);
      return float(k.x) / 64.0f;
    }
  };
};

TEST_F(FTTextureFontTest, AdvanceKerningAndMetricsAgreeWithFreeType) {
  std::unique_ptr<FTTextureFont> font(makeFont(sans, 24));
  ASSERT_EQ(font->Error(), 0);
  RawFace raw(sans, 24);
  EXPECT_FLOAT_EQ(font->Advance("A"), raw.advance('A'));
  EXPECT_FLOAT_EQ(font->Advance(u"V"), raw.advance('V'));
  // A and V kern towards each other: about -98/64 px at 24 pt.
  const float kern = raw.kerning('A', 'V');
  EXPECT_NEAR(kern, -98.0f / 64.0f, 0.1f);
  EXPECT_FLOAT_EQ(font->Advance("AV"), raw.advance('A') + kern + raw.advance('V'));
  EXPECT_FLOAT_EQ(font->Advance(u"AV"), font->Advance("AV"));
  // Codes past the precomputed 128 indices go to FreeType each time.
  EXPECT_FLOAT_EQ(font->Advance("\xC3\x89"
                                "V"),
                  raw.advance(0xC9) + raw.kerning(0xC9, 'V') + raw.advance('V'));
  EXPECT_FLOAT_EQ(font->Ascender(), float(raw.face->size->metrics.ascender) / 64.0f);
  EXPECT_FLOAT_EQ(font->Descender(), float(raw.face->size->metrics.descender) / 64.0f);
  const float height =
      float(raw.face->bbox.yMax - raw.face->bbox.yMin) * 24.0f / float(raw.face->units_per_EM);
  EXPECT_NEAR(font->LineHeight(), height, 1e-3f);
  EXPECT_EQ(font->FaceSize(), 24u);
}

TEST_F(FTTextureFontTest, TextsMeasureAsTheirCharactersAndSpacing) {
  std::unique_ptr<FTTextureFont> font(makeFont(sans, 24));
  const float a = font->Advance("a");
  // The last character adds no spacing and no kerning.
  EXPECT_FLOAT_EQ(font->Advance("aa", -1, FTPoint(2, 0)), 2 * a + 2);
  EXPECT_FLOAT_EQ(font->Advance("aaaa", 2), 2 * a);
  EXPECT_FLOAT_EQ(font->Advance(""), 0.0f);
  EXPECT_FLOAT_EQ(font->Advance(static_cast<const char*>(nullptr)), 0.0f);
  // A newline advances like a space; one that opens a measured text measures
  // as one.
  EXPECT_FLOAT_EQ(font->Advance("a\na"), font->Advance("a a"));
  const FTBBox newline = font->BBox("\na");
  const FTBBox space = font->BBox(" a");
  EXPECT_EQ(newline.Lower(), space.Lower());
  EXPECT_EQ(newline.Upper(), space.Upper());
  // Empty and absent texts: the zero box; drawing them leaves the pen.
  EXPECT_EQ(font->BBox("").Upper(), FTPoint());
  EXPECT_EQ(font->BBox(static_cast<const char16_t*>(nullptr)).Upper(), FTPoint());
  EXPECT_EQ(font->Render("", -1, FTPoint(5, 6)), FTPoint(5, 6));
  // A character above U+FFFF has no glyph: no advance, nothing drawn.
  EXPECT_FLOAT_EQ(font->Advance("a\xF0\x9F\x98\x80"), a);
  EXPECT_FLOAT_EQ(font->Advance(u"\U0001F600a"), a);
  EXPECT_TRUE(quadsOf([&] { font->Render(u"\U0001F600"); }).empty());
}

TEST_F(FTTextureFontTest, AtlasSizesFollowTheMaximumAndThePlan) {
  struct Case {
    int remaining, total, cellW, cellH, max;
    int width, height;
  };
  const Case cases[] = {
      {200, 200, 68, 41, 16384, 16384, 64},
      {200, 200, 68, 41, 2048, 2048, 512},
      {200, 200, 68, 41, 1024, 1024, 1024},
      // A used-up plan sizes for 32 glyphs.
      {0, 200, 68, 41, 16384, 4096, 64},
      {-3, 200, 68, 41, 1024, 1024, 256},
      // At least one glyph per row.
      {10, 10, 1000, 20, 1024, 1024, 256},
      // A cell (with its gaps) larger than any atlas: no atlas.
      {10, 10, 1019, 20, 1024, 0, 0},
      {10, 10, 20, 1019, 1024, 0, 0},
  };
  for (const Case& c : cases) {
    const FTAtlasSize size = ftAtlasSize(c.remaining, c.total, c.cellW, c.cellH, 3, c.max);
    EXPECT_EQ(size.width, c.width) << c.remaining << " " << c.cellW << "x" << c.cellH << " max " << c.max;
    EXPECT_EQ(size.height, c.height) << c.remaining << " " << c.cellW << "x" << c.cellH << " max " << c.max;
  }
  // The first atlas of DejaVu Sans at 24 pt (cells of about 68 x 41).
  struct Real {
    int max, width, height;
  };
  for (const Real& r : {Real{16384, 16384, 64}, Real{2048, 2048, 512}, Real{1024, 1024, 1024}}) {
    const int previous = FTTextureFont::setMaxTextureSizeLimit(r.max);
    std::unique_ptr<FTTextureFont> font(makeFont(sans, 24));
    font->BBox("A");
    EXPECT_EQ(font->AtlasWidth(), r.width) << r.max;
    EXPECT_EQ(font->AtlasHeight(), r.height) << r.max;
    FTTextureFont::setMaxTextureSizeLimit(previous);
  }
}

TEST_F(FTTextureFontTest, MeasuringMakesTheGlyphsAndGlyphsPastThePlanStillGetAtlases) {
  const int previous = FTTextureFont::setMaxTextureSizeLimit(128);
  std::unique_ptr<FTTextureFont> font(makeFont(mono, 16));
  EXPECT_EQ(font->AtlasCount(), 0u);
  font->BBox("A");
  ASSERT_EQ(font->AtlasCount(), 1u);
  EXPECT_EQ(font->AtlasWidth(), 128);
  // 260 different glyphs, past the 200 planned: Latin and Cyrillic letters.
  std::u16string text;
  for (char16_t c = 0x21; c < 0x7F; ++c) text += c;
  for (char16_t c = 0x400; text.size() < 260; ++c) text += c;
  font->BBox(text.c_str());
  EXPECT_GT(font->AtlasCount(), 2u);
  // The atlas made after the plan ran out is sized for 32 glyphs.
  EXPECT_EQ(font->AtlasWidth(), 128);
  for (char16_t c : text) {
    const char16_t one[2] = {c, 0};
    EXPECT_GT(font->Advance(one), 0.0f) << int(c);
  }
  EXPECT_EQ(font->Error(), 0);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
  EXPECT_EQ(FTTextureFont::setMaxTextureSizeLimit(previous), 128);
}

TEST_F(FTTextureFontTest, CellsTooLargeForAnyAtlasMakeNoGlyphsAndAreLoggedOnce) {
  const int previous = FTTextureFont::setMaxTextureSizeLimit(16);
  LogCapture log;
  std::unique_ptr<FTTextureFont> font(makeFont(sans, 24));
  EXPECT_FLOAT_EQ(font->Advance("ab"), 0.0f);
  EXPECT_EQ(font->Error(), 0x13);
  EXPECT_EQ(font->AtlasCount(), 0u);
  int lines = 0;
  for (const std::string& m : log.messages())
    if (m.find("do not fit a 16 pixel texture") != std::string::npos) ++lines;
  EXPECT_EQ(lines, 1);
  FTTextureFont::setMaxTextureSizeLimit(previous);
}

TEST_F(FTTextureFontTest, AnHDrawnWhiteOnBlackLightsOnlyItsBox) {
  std::unique_ptr<FTTextureFont> font(makeFont(sans, 48));
  const FTBBox box = font->BBox("H");
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->setShader("DefaultFont");
  GLTestContext::clear({0, 0, 0, 255});
  // Pixel coordinates with y up: the baseline at y = 100, x from 100.
  Matrix3D projection;
  projection.ortho(0, 1024, 0, 768, -1, 1);
  gm->setMVPMatrix(projection);
  gm->setColour(0xFFFFFFFF);
  GxGlyphBatch& batch = gm->getGlyphBatch();
  batch.begin(16);
  FTTextureGlyph::ResetActiveTexture();
  font->Render("H", -1, FTPoint(100, 100));
  batch.flush();
  const int x0 = 100 + int(box.Lower().X()), x1 = 100 + int(box.Upper().X());
  const int y0 = 100 + int(box.Lower().Y()), y1 = 100 + int(box.Upper().Y());
  // The stems are lit inside the box ...
  int lit = 0;
  for (int y = y0 + 2; y < y1 - 2; ++y)
    for (int x = x0 + 2; x < x1 - 2; ++x)
      if (gl.pixelGL(x, y)[0] > 200) ++lit;
  EXPECT_GT(lit, (x1 - x0) * (y1 - y0) / 5);
  // ... and nothing outside it.
  for (int y = y0 - 20; y < y1 + 20; ++y)
    for (int x = x0 - 20; x < x1 + 20; ++x)
      if (x < x0 - 1 || x > x1 + 1 || y < y0 - 1 || y > y1 + 1)
        ASSERT_EQ(gl.pixelGL(x, y)[0], 0) << x << "," << y;
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(FTTextureFontTest, ASpaceAdvancesWithAnEmptyQuad) {
  std::unique_ptr<FTTextureFont> font(makeFont(sans, 24));
  FTPoint pen;
  const std::vector<Quad> quads = quadsOf([&] { pen = font->Render(" ", -1, FTPoint(10, 20)); });
  ASSERT_EQ(quads.size(), 1u);
  EXPECT_EQ(quads[0][0], quads[0][2]);
  EXPECT_EQ(quads[0][1], quads[0][3]);
  EXPECT_FLOAT_EQ(pen.Xf(), 10 + font->Advance(" "));
  EXPECT_FLOAT_EQ(pen.Yf(), 20);
}

TEST_F(FTTextureFontTest, FacesFreeTypeRefusesGiveAFontThatYieldsNothing) {
  const std::vector<unsigned char> junk(4096, 0x5A);
  const std::vector<unsigned char> cut(sans.begin(), sans.begin() + 2000);
  for (const std::vector<unsigned char>* bytes : {&junk, &cut}) {
    FTTextureFont font(bytes->data(), bytes->size());
    EXPECT_NE(font.Error(), 0);
    EXPECT_FALSE(font.CharMap(FT_ENCODING_UNICODE));
    EXPECT_FALSE(font.FaceSize(24, 72));
    EXPECT_EQ(font.BBox("abc").Upper(), FTPoint());
    EXPECT_FLOAT_EQ(font.Advance(u"abc"), 0.0f);
    EXPECT_EQ(font.Render("abc", -1, FTPoint(3, 4)), FTPoint(3, 4));
    EXPECT_FLOAT_EQ(font.LineHeight(), 0.0f);
  }
  FTTextureFont none(nullptr, 0);
  EXPECT_NE(none.Error(), 0);
}

TEST_F(FTTextureFontTest, AFaceWithoutCharacterMapsHasNoGlyphs) {
  // The same face with its "cmap" table renamed in the table directory, and
  // its "post" table too (FreeType makes a map from its glyph names).
  std::vector<unsigned char> bytes = sans;
  const unsigned tables = unsigned(bytes[4]) << 8 | bytes[5];
  int renamed = 0;
  for (unsigned i = 0; i < tables; ++i) {
    unsigned char* tag = bytes.data() + 12 + 16 * i;
    if (std::memcmp(tag, "cmap", 4) == 0 || std::memcmp(tag, "post", 4) == 0) tag[0] = 'x', ++renamed;
  }
  ASSERT_EQ(renamed, 2);
  FTTextureFont font(bytes.data(), bytes.size());
  ASSERT_EQ(font.CharMapCount(), 0u);
  EXPECT_EQ(font.Error(), 0x96);
  EXPECT_FALSE(font.CharMap(FT_ENCODING_UNICODE));
  font.FaceSize(24, 72);
  EXPECT_FLOAT_EQ(font.Advance("abc"), 0.0f);
  EXPECT_TRUE(quadsOf([&] { font.Render("abc"); }).empty());
  EXPECT_EQ(font.AtlasCount(), 0u);
}

TEST_F(FTTextureFontTest, ResizingStartsTheGlyphsAndAtlasesOver) {
  std::unique_ptr<FTTextureFont> font(makeFont(sans, 24));
  const float small = font->Advance("W");
  EXPECT_EQ(font->AtlasCount(), 1u);
  const GLuint atlas = font->Atlas(0);
  ASSERT_TRUE(font->FaceSize(48, 72));
  EXPECT_EQ(font->AtlasCount(), 0u);
  EXPECT_FALSE(glIsTexture(atlas));
  EXPECT_NEAR(font->Advance("W"), 2 * small, 0.1f);
}

}  // namespace
