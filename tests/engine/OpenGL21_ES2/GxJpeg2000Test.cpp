// JPEG-2000 pictures made here with the encoder tool: signed and unsigned
// components of several precisions, subsampled components, sYCC, alpha
// components and colour spaces that are refused.
#include "GxJpeg2000.h"

#include <openjpeg.h>

#include <algorithm>
#include <memory>

#include "GLTestContext.h"
#include "GxTexture.h"
#include "J2kEncoder.h"
#include "LogCapture.h"

namespace {

using J2kEncoder::Component;

// The step applies to both directions, so a plane with step 2 holds a quarter of the samples: 4
// for a picture of 4 x 4.
Component plane(std::vector<int32_t> samples, uint32_t precision = 8, bool isSigned = false,
                uint32_t step = 1) {
  Component c;
  c.samples = std::move(samples);
  c.precision = precision;
  c.isSigned = isSigned;
  c.dx = c.dy = step;
  return c;
}

// Encodes in memory and decodes the result at once. The file bytes are gone on return, so the
// texture has to stand on its own.
std::unique_ptr<GxTexture> decode(const std::vector<Component>& planes, uint32_t w, uint32_t h, int space) {
  const std::vector<uint8_t> file = J2kEncoder::encodeComponents(planes, w, h, space, true);
  EXPECT_FALSE(file.empty());
  return std::unique_ptr<GxTexture>(createTextureFromJpeg2000(file.data(), uint32_t(file.size())));
}

// The row length is that of the padded texture, not of the picture.
Rgba at(GxTexture& t, int x, int y) {
  const uint8_t* p = t.getPixels() + (size_t(y) * t.getTextureWidth() + x) * 4;
  return {p[0], p[1], p[2], p[3]};
}

class GxJpeg2000Test : public GLTest {};

}  // namespace

TEST_F(GxJpeg2000Test, ComponentsAreShiftedToEightBitsAndSignedOnesOffset) {
  struct Case {
    uint32_t precision;
    bool isSigned;
    std::vector<int32_t> samples;  // 2 x 1 grey
    uint8_t first, second;
  };
  // Signed samples are first raised by half their range, then shifted to 8 bits. Unsigned 12-bit
  // 4095 >> 4 is 255; signed 12-bit 0 becomes 2048, then 128. Short samples are shifted up and not
  // stretched, so the 4-bit maximum of 15 gives 240, not 255.
  const Case cases[] = {
      {8, false, {0, 255}, 0, 255},  {8, true, {-128, 127}, 0, 255}, {12, false, {4095, 2048}, 255, 128},
      {4, false, {15, 8}, 240, 128}, {12, true, {-2048, 0}, 0, 128},
  };
  for (const Case& c : cases) {
    // The single grey component must fill red, green and blue, with alpha at 255.
    auto t = decode({plane(c.samples, c.precision, c.isSigned)}, 2, 1, OPJ_CLRSPC_GRAY);
    ASSERT_NE(t, nullptr) << c.precision;
    EXPECT_EQ(at(*t, 0, 0), (Rgba{c.first, c.first, c.first, 255})) << c.precision << " " << c.isSigned;
    EXPECT_EQ(at(*t, 1, 0), (Rgba{c.second, c.second, c.second, 255})) << c.precision << " " << c.isSigned;
  }
}

TEST_F(GxJpeg2000Test, SubsampledComponentsRepeatTheirSamples) {
  const std::vector<int32_t> full(16, 200);
  auto t = decode({plane(full), plane({10, 20, 30, 40}, 8, false, 2), plane(full)}, 4, 4, OPJ_CLRSPC_SRGB);
  ASSERT_NE(t, nullptr);
  // Each green sample covers a block of 2 x 2 pixels. At 3,2 the formula gives 10 * (1 + 2 + 1) =
  // 40, the last sample.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(at(*t, x, y), (Rgba{200, uint8_t(10 * (1 + (y / 2) * 2 + x / 2)), 200, 255}))
          << x << "," << y;
}

TEST_F(GxJpeg2000Test, SYccIsConvertedToRgb) {
  // Chroma of 128 is neutral, so the first pixel stays grey at 100. The second has Cr 100 above
  // neutral: red is 128 + 140.2, clamped to 255, green 128 - 71.4, stored as 57, and blue stays
  // 128.
  auto t = decode({plane({100, 128}), plane({128, 128}), plane({128, 228})}, 2, 1, OPJ_CLRSPC_SYCC);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(at(*t, 0, 0), (Rgba{100, 100, 100, 255}));
  EXPECT_EQ(at(*t, 1, 0), (Rgba{255, 57, 128, 255}));
}

TEST_F(GxJpeg2000Test, AlphaIsTheFourthOrTheFlaggedComponent) {
  // With four components the last is alpha even though none is flagged; with two, the flag marks
  // it.
  auto rgba = decode({plane({1}), plane({2}), plane({3}), plane({4})}, 1, 1, OPJ_CLRSPC_SRGB);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(at(*rgba, 0, 0), (Rgba{1, 2, 3, 4}));
  Component alpha = plane({77});
  alpha.isAlpha = true;
  auto grey = decode({plane({50}), alpha}, 1, 1, OPJ_CLRSPC_GRAY);
  ASSERT_NE(grey, nullptr);
  EXPECT_EQ(at(*grey, 0, 0), (Rgba{50, 50, 50, 77}));
}

TEST_F(GxJpeg2000Test, OtherColourSpacesAreRefusedWithOneLine) {
  // The encoder writes sRGB, grey and sYCC only: the colour box's
  // enumerated space (16, sRGB) becomes 12 (CMYK) by hand.
  std::vector<uint8_t> file = J2kEncoder::encodeComponents({plane({1}), plane({2}), plane({3}), plane({4})},
                                                           1, 1, OPJ_CLRSPC_SRGB, true);
  const uint8_t colr[4] = {'c', 'o', 'l', 'r'};
  auto box = std::search(file.begin(), file.end(), colr, colr + 4);
  ASSERT_NE(box, file.end());
  // After the four letters of the box type come three single bytes, then the colour space as four
  // bytes with the highest first.
  const size_t enumcs = size_t(box - file.begin()) + 4 + 3;
  ASSERT_LE(enumcs + 4, file.size());
  // Makes sure the offset really hits the sRGB value before it is overwritten. Both numbers fit in
  // the lowest byte, so one write is enough.
  ASSERT_EQ(file[enumcs + 3], 16);
  file[enumcs + 3] = 12;
  LogCapture log;
  EXPECT_EQ(std::unique_ptr<GxTexture>(createTextureFromJpeg2000(file.data(), uint32_t(file.size()))),
            nullptr);
  // Comparing the whole list also proves that there is no second line. The 5 is OpenJPEG's own
  // constant for CMYK, not the 12 stored in the file.
  EXPECT_EQ(log.messages(),
            std::vector<std::string>{"ERROR: JPEG-2000 picture refused: colour space 5 with 4 "
                                     "components"});
}
