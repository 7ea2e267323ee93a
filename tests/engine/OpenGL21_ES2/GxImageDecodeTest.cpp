// The decode dispatch over the picture fixtures: exact CPU copies (image in
// the top-left corner of the padded buffer, padding zero), the compressed
// kinds' sizes, refusals with their log lines, and cut or corrupted files
// of every format (run under ASan: nothing may read or write out of bounds).
#include "GxImageDecode.h"

#include <functional>
#include <memory>

#include "GLTestContext.h"
#include "GxImageResource.h"
#include "GxTexture.h"
#include "GxTextureLimit.h"
#include "ImageFixtures.h"
#include "LogCapture.h"
#include "TgaImage.h"

using namespace ImageFixtures;

namespace {

using Decoded = std::unique_ptr<GxTexture>;

// The returned pointer owns the raw texture that decode hands out, while the file bytes die on
// return, so tests may look only at what the texture itself holds. An unreadable file is reported
// here but still goes to the decoder with size 0; callers must check the result for null.
Decoded decodeFile(const std::string& path, const char* extension) {
  const std::vector<uint8_t> bytes = readFile(path);
  EXPECT_FALSE(bytes.empty()) << path;
  return Decoded(GxImageResource::decode(bytes.data(), uint32_t(bytes.size()), KivWString(extension)));
}

// Rows are as long as the padded texture, not the image: in a buffer 16 pixels wide, pixel 3,2
// starts at byte (2 * 16 + 3) * 4 = 140. Nothing checks the range or a missing pixel copy, so
// callers do that first.
Rgba pixelOf(GxTexture& t, int x, int y) {
  const uint8_t* p = t.getPixels() + (size_t(y) * t.getTextureWidth() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

// Every pixel of the padded buffer: expected(x, y) inside the image, 0 outside.
void expectPixels(GxTexture& t, int w, int h, const std::function<Rgba(int, int)>& expected,
                  const std::string& what) {
  // A fatal assertion leaves only this helper, and the calling test goes on with its next line.
  ASSERT_NE(t.getPixels(), nullptr) << what;
  int wrong = 0;
  // The loops run over the padded size so that stray bytes beside and below the image are caught
  // too. For 12 x 6 in 16 x 8 that is 72 image pixels and 56 that must be zero.
  for (int y = 0; y < int(t.getTextureHeight()); ++y)
    for (int x = 0; x < int(t.getTextureWidth()); ++x) {
      // The expectation is called only for coordinates inside the image, so the pattern functions
      // need no answer for the padding.
      const Rgba want = x < w && y < h ? expected(x, y) : Rgba{0, 0, 0, 0};
      // The counter moves only on a mismatch, and the first three are printed; a wholly wrong
      // picture does not flood the output.
      if (pixelOf(t, x, y) != want && wrong++ < 3)
        ADD_FAILURE() << what << " pixel " << x << "," << y << ": " << toString(pixelOf(t, x, y))
                      << " wanted " << toString(want);
    }
}

struct Case {
  const char* path;  // under demo/Common or the fixtures ("fx:")
  const char* extension;
  // Takes image coordinates counted from the top-left corner, whatever row order the file stores.
  std::function<Rgba(int, int)> expected;
  int width, height;  // image
};

// Searching backwards from position 0 can match only at the very start, so this is a prefix test.
// "fx:pattern.png" becomes the fixture pattern.png; a name without the prefix is looked up in the
// demo folder.
std::string pathOf(const char* name) {
  const std::string n(name);
  return n.rfind("fx:", 0) == 0 ? fixturePath(n.substr(3)) : demoPath(n);
}

class GxImageDecodeTest : public GLTest {};

}  // namespace

TEST_F(GxImageDecodeTest, EveryFormatGivesTheExactPictureInThePaddedBuffer) {
  auto withAlpha = [](int x, int y) { return pattern(x, y, true); };
  auto opaque = [](int x, int y) { return pattern(x, y, false); };
  auto palette200 = [](int x, int y) { return paletteEntry(indexAt(x, y), 200); };
  auto palette255 = [](int x, int y) { return paletteEntry(indexAt(x, y), 255); };
  // The last column, x = 11, gives 220, so the product stays within a byte.
  auto grey = [](int x, int) { return Rgba{uint8_t(x * 20), uint8_t(x * 20), uint8_t(x * 20), 255}; };
  // Column 0 must show the pattern's column 11, and column 11 its column 0.
  auto mirrored = [](int x, int y) { return pattern(kWidth - 1 - x, y, false); };
  // Different encodings of one picture share one expectation, so a format that shifts, flips or
  // swaps channels stands out against the others. The row with the extension "TGA" also covers
  // capital letters.
  const Case cases[] = {
      {"Gfx/Kivt/Rgba.png", "png", withAlpha, kWidth, kHeight},
      {"Gfx/Kivt/Palette.png", "png", palette200, kWidth, kHeight},
      {"Gfx/Kivt/Packed.png", "png", palette200, kWidth, kHeight},
      {"fx:pattern.png", "png", withAlpha, kWidth, kHeight},
      {"fx:pattern_rgb.png", "png", opaque, kWidth, kHeight},
      {"Gfx/J2k/Lossless.jp2", "jp2", withAlpha, kWidth, kHeight},
      {"Gfx/J2k/Stream.jp2", "jp2", opaque, kWidth, kHeight},
      {"Gfx/J2k/Grey.jp2", "jp2", grey, kWidth, kHeight},
      {"Gfx/Tga/Mapped.tga", "tga", palette255, kWidth, kHeight},
      {"Gfx/Tga/TrueColour.tga", "tga", opaque, kWidth, kHeight},
      {"Gfx/Tga/MappedRle.tga", "TGA", palette255, kWidth, kHeight},
      {"Gfx/Tga/TrueColourRle.tga", "tga", withAlpha, kWidth, kHeight},
      {"fx:tga_descriptor28.tga", "tga", withAlpha, kWidth, kHeight},
      {"fx:tga_mirrored.tga", "tga", mirrored, kWidth, kHeight},
      {"fx:ch32_1x1.bin", "bin",
       [](int, int) {
         return Rgba{10, 20, 30, 40};
       },
       1, 1},
      {"fx:ch32_under.tga", "tga",
       [](int, int) {
         // The same pixel as in the row before, this time reached through the tga extension.
         return Rgba{10, 20, 30, 40};
       },
       1, 1},
  };
  for (const Case& c : cases) {
    Decoded t = decodeFile(pathOf(c.path), c.extension);
    // Must be fatal, since the lines below dereference the texture; the remaining rows are then
    // not run.
    ASSERT_NE(t, nullptr) << c.path;
    EXPECT_EQ(t->getWidth(), uint32_t(c.width)) << c.path;
    // Sides are padded up to the next power of two: 12 becomes 16 and 6 becomes 8, while a side of
    // 1 is one already and stays.
    EXPECT_EQ(t->getTextureWidth(), c.width == 1 ? 1u : 16u) << c.path;
    EXPECT_EQ(t->getTextureHeight(), c.height == 1 ? 1u : 8u) << c.path;
    expectPixels(*t, c.width, c.height, c.expected, c.path);
  }
}

// The image size and offset are separate from the pixel size: the same file decodes to 12 x 6
// pixels but reports an image of 13 x 7. The offset of -1 shows that the value must stay signed on
// its way through.
TEST_F(GxImageDecodeTest, KivtHeadersGiveTheImageOffsetAndSize) {
  Decoded t = decodeFile(demoPath("Gfx/Kivt/Rgba.png"), "png");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->getImageOffsetX(), 2);
  EXPECT_EQ(t->getImageOffsetY(), -1);
  EXPECT_EQ(t->getImageWidth(), 13u);
  EXPECT_EQ(t->getImageHeight(), 7u);
}

TEST_F(GxImageDecodeTest, CompressedKivtBodiesFillTheirData) {
  Decoded pvr = decodeFile(fixturePath("pvrtc43.png"), "png");
  auto* p = dynamic_cast<GxTexturePVR*>(pvr.get());
  // The cast gives null both for a refused file and for a texture of another class, so this one
  // check covers both.
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getTextureWidth(), 128u);
  EXPECT_EQ(p->getDataSize(), 4096u);
  // The body is a ramp that starts again every 256 bytes, so byte 300 must be 44. A block that is
  // shifted or cut short shows at its first wrong index.
  for (int i = 0; i < 4096; ++i) ASSERT_EQ(p->getPixels()[i], uint8_t(i % 256)) << i;

  Decoded etc = decodeFile(fixturePath("etc1a.png"), "png");
  auto* e = dynamic_cast<GxTextureETC1*>(etc.get());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->getFormat(), 51);
  EXPECT_EQ(e->getAlphaSide(), 8u);
  // The alpha side of 8 makes a plane of 8 x 8 = 64 bytes, which bounds this loop.
  for (int i = 0; i < 64; ++i) ASSERT_EQ(e->getAlphaPlane()[i], 77) << i;
}

TEST_F(GxImageDecodeTest, RefusedDataGivesNoTextureAndOneLine) {
  struct Refusal {
    const char* file;
    const char* extension;
    const char* line;  // the decoder's line; null: none
  };
  // Several files miss their size by a single byte, which pins the comparison exactly: 12 x 6
  // pixels of 4 bytes need 288, and 287 is refused. The packed body errs the other way, with 1097
  // bytes for 1096, so too much data is refused as well.
  const Refusal refusals[] = {
      {"kivt_body_short.png", "png",
       "ERROR: KIVT texture refused: the body holds 287 of the 288 bytes its header needs"},
      {"kivt_row_length.png", "png", "ERROR: KIVT texture refused: row length 11 is below the width 12"},
      {"kivt_zero_side.png", "png", "ERROR: KIVT texture of 0 x 6 pixels refused: sides run from 1 to 8192"},
      {"kivt_palette_short.png", "png",
       "ERROR: KIVT texture refused: the body holds 1000 of the 1096 bytes its header needs"},
      {"kivt_packed_size.png", "png",
       "ERROR: KIVT texture refused: the packed body unpacks to 1097 bytes, not the 1096 its header needs"},
      {"pvrtc43_short.png", "png",
       "ERROR: KIVT texture refused: the body holds 4095 of the 4096 bytes its header needs"},
      {"etc1a_short.png", "png",
       "ERROR: KIVT texture refused: the body holds 191 of the 192 bytes its header needs"},
      {"ch32_15.bin", "bin", nullptr},
      {"ch32_not_padded.bin", "bin",
       "ERROR: CH32 texture refused: its sizes are out of range or not padded to powers of two"},
      {"png_cut.png", "png", nullptr},
      {"png_huge.png", "png", "ERROR: Picture of 100000 x 6 pixels refused: sides run from 1 to 8192"},
      {"jp2_cut.jp2", "jp2", "ERROR: JPEG-2000 picture refused: its header cannot be read"},
      {"tga_map255.tga", "tga", "ERROR: TGA picture refused (result 64)"},
      {"tga_width0.tga", "tga", "ERROR: TGA picture refused (result 8)"},
      {"tga_type3.tga", "tga", "ERROR: TGA picture refused (result 64)"},
      {"tga_interleaved.tga", "tga", "ERROR: TGA picture refused (result 64)"},
      {"tga_cut_rle.tga", "tga", "ERROR: TGA picture refused (result 8)"},
  };
  for (const Refusal& r : refusals) {
    // A new capture for each file, opened before the decode, keeps the line count below from
    // including earlier files.
    LogCapture log;
    Decoded t = decodeFile(fixturePath(r.file), r.extension);
    EXPECT_EQ(t, nullptr) << r.file;
    const auto lines = log.messages();
    if (r.line) {
      // The count is fatal because the next line reads the first element.
      ASSERT_EQ(lines.size(), 1u) << r.file;
      EXPECT_EQ(lines[0], r.line) << r.file;
    } else {
      EXPECT_TRUE(lines.empty()) << r.file << ": " << (lines.empty() ? "" : lines[0]);
    }
  }
}

// Runs the TGA decoder without the dispatch around it. The codes are the numbers that the refusal
// lines above print as "result"; the one file here that decodes gives 1.
TEST_F(GxImageDecodeTest, TgaDecoderResultCodes) {
  struct Code {
    const char* file;
    int result;
  };
  for (const Code& c :
       {Code{"tga_map255.tga", 64}, Code{"tga_width0.tga", 8}, Code{"tga_type3.tga", 64},
        Code{"tga_interleaved.tga", 64}, Code{"tga_cut_rle.tga", 8}, Code{"tga_descriptor28.tga", 1}}) {
    const std::vector<uint8_t> bytes = readFile(fixturePath(c.file));
    // A new object for each file, so no result can depend on the picture decoded before it.
    TgaImage image;
    EXPECT_EQ(image.decode(bytes.data(), uint32_t(bytes.size())), c.result) << c.file;
  }
  TgaImage none;
  EXPECT_EQ(none.decode(nullptr, 0), 2);
}

// The size goes to standard output and not to the log messages. The package load test of the image
// resources relies on this line: when it is absent, no TGA was decoded.
TEST_F(GxImageDecodeTest, TheTgaDecoderWritesItsSizeLine) {
  LogCapture log;
  Decoded t = decodeFile(demoPath("Gfx/Tga/TrueColourRle.tga"), "tga");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(log.stdoutText(), "(12 x 6 x 32)\n");
}

TEST_F(GxImageDecodeTest, SidesAboveTheGLsLimitAreRefusedBeforeATextureExists) {
  // With a limit of 8, the 12 x 6 pictures fail by their width alone, as the height of 6 would
  // pass.
  const GxTextureLimit::QueryFn previous = GxTextureLimit::setQuery([]() -> uint32_t { return 8; });
  LogCapture log;
  // The checks up to the restore are all non-fatal, so a failure cannot leave the limit of 8 in
  // force for later tests.
  EXPECT_EQ(decodeFile(fixturePath("pattern.png"), "png"), nullptr);
  EXPECT_EQ(decodeFile(demoPath("Gfx/Tga/TrueColour.tga"), "tga"), nullptr);
  EXPECT_EQ(decodeFile(demoPath("Gfx/J2k/Lossless.jp2"), "jp2"), nullptr);
  EXPECT_EQ(decodeFile(demoPath("Gfx/Kivt/Rgba.png"), "png"), nullptr);
  EXPECT_TRUE(log.contains("ERROR: Picture of 12 x 6 pixels refused: sides run from 1 to 8"));
  EXPECT_TRUE(log.contains("ERROR: KIVT texture of 12 x 6 pixels refused: sides run from 1 to 8"));
  EXPECT_TRUE(log.contains("ERROR: JPEG-2000 picture of 12 x 6 pixels refused: sides run from 1 to 8"));
  EXPECT_TRUE(log.contains("ERROR: TGA picture of 12 x 6 pixels refused: sides run from 1 to 8"));
  GxTextureLimit::setQuery(previous);
  // Asks again after the restore, which shows that the 8 is not remembered once the query has
  // changed.
  EXPECT_EQ(GxTextureLimit::maxSide(), 8192u);  // Mesa's limit is larger
}

// Every prefix and every single-byte corruption of the header area of each
// format: a texture or none, never an out-of-bounds access.
TEST_F(GxImageDecodeTest, CutAndCorruptedFilesOfEveryFormatAreSurvived) {
  struct Source {
    std::string path;
    const char* extension;
    bool cutsRefused;  // every proper prefix is refused (libpng and OpenJPEG
                       // decode what they can of a cut file)
  };
  const Source sources[] = {
      {demoPath("Gfx/Kivt/Rgba.png"), "png", true},     {demoPath("Gfx/Kivt/Packed.png"), "png", true},
      {fixturePath("ch32_1x1.bin"), "bin", true},       {fixturePath("pattern.png"), "png", false},
      {demoPath("Gfx/J2k/Lossless.jp2"), "jp2", false}, {demoPath("Gfx/J2k/Stream.jp2"), "jp2", false},
      {demoPath("Gfx/Tga/Mapped.tga"), "tga", true},    {demoPath("Gfx/Tga/TrueColourRle.tga"), "tga", true},
      {fixturePath("etc1a.png"), "png", true},
  };
  for (const Source& s : sources) {
    const std::vector<uint8_t> bytes = readFile(s.path);
    ASSERT_FALSE(bytes.empty()) << s.path;
    // Starts at an empty prefix and stops one byte short of the full file, so only proper prefixes
    // are tried.
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
      LogCapture log;
      // The prefix is copied into a block of its own. Read from the whole file's buffer, a step
      // past the cut would land in valid memory and ASan would not see it.
      std::vector<uint8_t> prefix(bytes.begin(), bytes.begin() + long(cut));
      Decoded t(GxImageResource::decode(prefix.data(), uint32_t(prefix.size()), KivWString(s.extension)));
      if (s.cutsRefused) EXPECT_EQ(t, nullptr) << s.path << " cut at " << cut;
      // A cut file may fail at several stages, but it must not log more than one line.
      EXPECT_LE(log.messages().size(), 1u) << s.path << " cut at " << cut;
    }
    // Stops at 40 bytes or at the end of a shorter file. Each byte becomes 0, then 255, then
    // itself with the top bit flipped, which drives size fields to zero, very large or negative
    // values.
    for (size_t at = 0; at < bytes.size() && at < 40; ++at)
      for (uint8_t value : {uint8_t(0x00), uint8_t(0xFF), uint8_t(bytes[at] ^ 0x80)}) {
        // Starts from the intact bytes each time, so exactly one position is altered per decode.
        std::vector<uint8_t> corrupt = bytes;
        corrupt[at] = value;
        LogCapture log;
        // Either outcome is accepted, since a changed byte may still leave a valid picture; the
        // pointer frees a texture if there is one.
        Decoded t(GxImageResource::decode(corrupt.data(), uint32_t(corrupt.size()), KivWString(s.extension)));
        EXPECT_LE(log.messages().size(), 1u) << s.path << " byte " << at;
      }
  }
}
