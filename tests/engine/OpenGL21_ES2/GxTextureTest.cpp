// Textures: padded sizes, hit masks, compressed kinds and uploads read back
// on the headless GL.
#include "GxTexture.h"

#include <GLES2/gl2ext.h>

#include <cstring>
#include <fstream>

#include "DataResource.h"
#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "LogCapture.h"
#include "ResourceManager.h"
#include "ShaderGLSL.h"

namespace {

class GxTextureTest : public GfxTest {};

// The row stride is the padded width, not the image width: on a 3 by 2 texture padded to 4 by 2,
// texel (1, 1) starts at byte (1 * 4 + 1) * 4 = 20. There is no bounds check, and the texture must
// still have its pixel copy.
void setPixel(GxTexture& t, uint32_t x, uint32_t y, const Rgba& c) {
  std::memcpy(t.getPixels() + (size_t(y) * t.getTextureWidth() + x) * 4, c.data(), 4);
}

// Draws a texture over the whole pbuffer with the Default shader and reads
// the centre of texel (x, y) of a side-by-side image of w by h texels.
void drawFullScreen(GxColourBuffer* t) {
  GraphicsManager* gm = GraphicsManager::getInstance();
  // The shader is found by name, so a test has to call loadDefaultShaders() before it draws.
  gm->setShader("Default");
  const Matrix3D identity;
  gm->setMVPMatrix(identity);
  gm->setColour(0xFFFFFFFF);
  // Mask 5 is bits 0 and 2, the two attribute slots that get pointers below. The mask and the
  // pointers have to change together.
  gm->enableVertexAttribs(5);
  gm->bindTexture(t, 0);
  // With blending off, the pixel read back is the shader's own output, not a mix with what the
  // surface held before.
  glDisable(GL_BLEND);
  // Texture row 0 at the top of the surface.
  const float v[16] = {-1, 1, 0, 0, 1, 1, 1, 0, 1, -1, 1, 1, -1, -1, 0, 1};
  // Each vertex is four floats, x, y, s, t, hence the stride of 16 bytes and the offset of two
  // floats for slot 2. The array lives on the stack, which works because the draw call comes
  // before the function returns.
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, v);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, v + 2);
  glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
}

}  // namespace

TEST_F(GxTextureTest, PaddedSizesTable) {
  struct Case {
    uint32_t w, h;
    bool square;
    uint32_t tw, th;
  };
  // Each side goes up to the next power of two on its own, 65 by 3 giving 128 by 4. The square
  // flag then uses the larger result for both sides, so 3 by 65 gives 128 by 128. A side of 0
  // still becomes 1, which keeps the scales below finite.
  const Case cases[] = {
      {300, 200, false, 512, 256}, {300, 200, true, 512, 512}, {200, 300, true, 512, 512},
      {1, 1, false, 1, 1},         {0, 0, false, 1, 1},        {1024, 768, false, 1024, 1024},
      {64, 64, false, 64, 64},     {65, 3, false, 128, 4},     {3, 65, true, 128, 128},
  };
  for (const Case& c : cases) {
    GxTexture t(c.w, c.h, false, false, c.square);
    EXPECT_EQ(t.getTextureWidth(), c.tw) << c.w << "x" << c.h;
    EXPECT_EQ(t.getTextureHeight(), c.th) << c.w << "x" << c.h;
    // The scale turns a texel position into a texture coordinate, so it divides by the padded
    // size: for 300 by 200 that is 1/512 and 1/256.
    EXPECT_FLOAT_EQ(t.getScaleS(), 1.0f / c.tw);
    EXPECT_FLOAT_EQ(t.getScaleT(), 1.0f / c.th);
  }
}

TEST_F(GxTextureTest, SizesBeyondTheLimitAreRefusedBeforePadding) {
  // The result has to be 64 bits wide. The next power of two after 0x80000001 is 2^32, which would
  // wrap to 0 in 32 bits and slip under a size limit.
  EXPECT_EQ(GxColourBuffer::powerOfTwo(0x80000001u), uint64_t(1) << 32);
  EXPECT_EQ(GxColourBuffer::powerOfTwo(0xFFFFFFFFu), uint64_t(1) << 32);
  LogCapture log;
  // One side over the limit is enough to refuse the whole texture: the height of 10 is lost too,
  // and what remains is an empty image padded to 1 by 1.
  GxTexture t(0xFFFFFFFFu, 10, false, true);
  EXPECT_TRUE(log.contains("Texture size 4294967295x10 is beyond 8192: using an empty texture"));
  EXPECT_EQ(t.getImageWidth(), 0u);
  EXPECT_EQ(t.getTextureWidth(), 1u);
  EXPECT_EQ(t.getTextureHeight(), 1u);
  // 8193 is the first size past the limit of 8192. The refused texture keeps the smallest data
  // size, 32 bytes, so its buffer is never empty.
  GxTexturePVR pvr(41, 8193, 1, false, true);
  EXPECT_EQ(pvr.getTextureWidth(), 1u);
  EXPECT_EQ(pvr.getDataSize(), 32u);
}

TEST_F(GxTextureTest, HitMaskThresholdsAndAlphaQueries) {
  GxTexture t(4, 1, false, true);
  // The values sit on both sides of the threshold of 25 used below: 24 must miss and 25 must hit,
  // so the comparison includes the threshold itself.
  const uint8_t alphas[4] = {0, 24, 25, 255};
  for (uint32_t x = 0; x < 4; ++x) setPixel(t, x, 0, {9, 9, 9, alphas[x]});
  EXPECT_EQ(t.getAlpha(1), 24);
  // The first flag asks for a mask to be kept, the second for one bit per pixel. Building it drops
  // the pixel copy, and getAlpha() then answers from the mask, where the stored bit can only come
  // back as 0 or 255.
  t.buildHitMask(true, true, 25);
  EXPECT_FALSE(t.hasPixelCopy());
  EXPECT_EQ(t.getHitMaskKind(), 1);
  const int32_t expected[4] = {0, 0, 255, 255};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(t.getAlpha(i), expected[i]) << i;
  EXPECT_EQ(t.getAlpha(4), -1);  // beyond the padded 4 by 1 buffer
  // Indices outside the buffer on either side give -1, which no real alpha value can be.
  EXPECT_EQ(t.getAlpha(-1), -1);

  GxTexture bytes(4, 1, false, true);
  for (uint32_t x = 0; x < 4; ++x) setPixel(bytes, x, 0, {0, 0, 0, alphas[x]});
  // Without the one-bit flag the mask stores the alpha bytes as they are. The threshold has no
  // effect, and 24 comes back as 24.
  bytes.buildHitMask(true, false, 25);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(bytes.getAlpha(i), alphas[i]) << i;

  GxTexture dropped(4, 1, false, true);
  // With the first flag off the pixels go and no mask takes their place, so even a valid index has
  // no alpha to report.
  dropped.buildHitMask(false, true, 25);
  EXPECT_EQ(dropped.getAlpha(0), -1);
  // Nothing happens without a pixel copy.
  dropped.buildHitMask(true, true, 25);
  EXPECT_EQ(dropped.getHitMask(), nullptr);
}

TEST_F(GxTextureTest, OneBitMaskCoversAPartialLastByte) {
  GxTexture t(3, 3, false, true);            // padded 4 by 4: 16 pixels, 2 bytes
  // The byte offset is (1 * 4 + 2) * 4 + 3 = 27, the alpha of pixel 6. The stride is the padded 4,
  // not the image's 3.
  t.getPixels()[(1 * 4 + 2) * 4 + 3] = 200;  // pixel (2, 1) = index 6
  // Index 15 is outside the 3 by 3 image, in the padding, and takes the last bit of the second
  // mask byte. It shows that the mask spans the padded buffer.
  t.getPixels()[(3 * 4 + 3) * 4 + 3] = 200;  // index 15
  t.buildHitMask(true, true, 25);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(t.getAlpha(i), (i == 6 || i == 15) ? 255 : 0) << i;
}

TEST_F(GxTextureTest, FillCoversTheImageRowsOfThePaddedWidth) {
  GxTexture t(3, 2, false, true);  // padded 4 by 2
  const uint8_t c[4] = {1, 2, 3, 4};
  t.fill(c);
  // All 8 pixels are set, that is 2 image rows times the padded width of 4, so the padding column
  // is filled as well.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t.getAlpha(i), 4) << i;
  GxTexture tall(2, 3, false, true);  // padded 2 by 4: rows 3 stays zero
  tall.fill(c);
  // Three image rows of width 2 make 6 pixels: index 5 is the last one filled and index 6 starts
  // the padding row.
  EXPECT_EQ(tall.getAlpha(5), 4);
  EXPECT_EQ(tall.getAlpha(6), 0);
}

TEST_F(GxTextureTest, PvrSizesAndPlaceholderUpload) {
  struct Case {
    uint16_t format;
    uint32_t w, h, side, bytes;
    GLenum internal;
  };
  // The larger side is padded and used for both: 100 by 60 becomes 128 by 128. At a quarter byte
  // per pixel format 43 needs 4096 bytes, at half a byte format 40 needs 8192. The 2 by 2 case
  // would come to less than 32 bytes and is raised to that minimum.
  const Case cases[] = {{43, 100, 60, 128, 4096, 0x8C03},
                        {40, 100, 60, 128, 8192, 0x8C00},
                        {41, 5, 3, 8, 32, 0x8C02},
                        {42, 2, 2, 2, 32, 0x8C01}};
  for (const Case& c : cases) {
    GxTexturePVR t(c.format, c.w, c.h, false, true);
    EXPECT_EQ(t.getTextureWidth(), c.side);
    EXPECT_EQ(t.getTextureHeight(), c.side);
    EXPECT_EQ(t.getDataSize(), c.bytes);
    EXPECT_EQ(GxTexturePVR::internalFormat(c.format), c.internal);
  }
  // The placeholder is only used where the driver lacks this extension, so the rest of the test
  // means nothing if it is there.
  ASSERT_FALSE(gl.hasExtension("GL_IMG_texture_compression_pvrtc"));
  LogCapture log;
  // Two textures of one format are uploaded to show that the warning is logged once, not once per
  // texture.
  GxTexturePVR a(41, 16, 16, false, true), b(41, 16, 16, false, true);
  a.upload();
  b.upload();
  EXPECT_FALSE(a.hasPixelCopy());
  EXPECT_EQ(log.messages().size(), 1u);
  EXPECT_TRUE(
      log.contains("PVRTC texture (format 41) cannot be drawn here: using a transparent placeholder"));
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
  // The placeholder is a single transparent texel, whatever the size of the texture it replaces.
  const auto texels = gl.readTexture(a.getTextureName(), 1, 1);
  EXPECT_EQ(GLTestContext::texel(texels, 1, 0, 0), (Rgba{0, 0, 0, 0}));
}

TEST_F(GxTextureTest, RgbaUploadRoundTripsThroughAFramebuffer) {
  GxTexture t(3, 2, false, true);
  setPixel(t, 0, 0, {255, 0, 0, 255});
  setPixel(t, 2, 0, {0, 255, 0, 128});
  setPixel(t, 1, 1, {0, 0, 255, 7});
  t.upload();
  EXPECT_TRUE(t.hasPixelCopy());  // kept for hit tests and rebuilds
  // The read uses the padded size, 4 by 2. Texel (3, 1), checked last, is padding that no one
  // wrote and must reach GL as zeros.
  const auto back = gl.readTexture(t.getTextureName(), 4, 2);
  EXPECT_EQ(GLTestContext::texel(back, 4, 0, 0), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(GLTestContext::texel(back, 4, 2, 0), (Rgba{0, 255, 0, 128}));
  EXPECT_EQ(GLTestContext::texel(back, 4, 1, 1), (Rgba{0, 0, 255, 7}));
  EXPECT_EQ(GLTestContext::texel(back, 4, 3, 1), (Rgba{0, 0, 0, 0}));
}

TEST_F(GxTextureTest, WrapModesAndFilters) {
  GxTexture t(4, 4, false, false);
  t.setWrap(true, false);
  GLint s = 0, tt = 0, minF = 0, magF = 0;
  // These queries go to whatever texture is bound, so they rely on setWrap() leaving its own
  // texture bound.
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &s);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &tt);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minF);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &magF);
  EXPECT_EQ(s, GL_REPEAT);
  EXPECT_EQ(tt, GL_CLAMP_TO_EDGE);
  EXPECT_EQ(minF, GL_LINEAR);
  EXPECT_EQ(magF, GL_LINEAR);
}

TEST_F(GxTextureTest, Etc1ColourBlocksReachGlAndTheAlphaPlaneIsHalfSize) {
  ASSERT_TRUE(gl.hasExtension("GL_OES_compressed_ETC1_RGB8_texture"));
  // Needed by drawFullScreen() at the end, which selects its shader by name.
  loadDefaultShaders();
  struct Case {
    uint16_t format;
    uint32_t w, h, side, bytes, alphaSide;
  };
  // Colour data takes half a byte per pixel, 128 * 128 / 2 = 8192, but at least one whole 8-byte
  // block, as for side 1. The alpha side is half the colour side, 4 giving 2, and stays at 1 where
  // halving would give 0.
  const Case cases[] = {{50, 100, 60, 128, 8192, 64}, {51, 1, 1, 1, 8, 1}, {51, 3, 2, 4, 8, 2}};
  for (const Case& c : cases) {
    GxTextureETC1 t(c.format, c.w, c.h, true, true);
    EXPECT_EQ(t.getTextureWidth(), c.side);
    EXPECT_EQ(t.getDataSize(), c.bytes);
    if (c.format == 51) {
      EXPECT_EQ(t.getAlphaSide(), c.alphaSide);
      EXPECT_NE(t.getAlphaTextureName(), 0u);
    }
    t.upload();
    EXPECT_TRUE(GLTestContext::drainErrors().empty()) << c.w;
    // The upload releases both CPU buffers, colour and alpha, so neither may be written
    // afterwards.
    EXPECT_FALSE(t.hasPixelCopy());
    EXPECT_EQ(t.getAlphaPlane(), nullptr);
  }

  // Every block: differential mode, base (16, 8, 0) in 5 bits, table 0, all
  // indices 0 (+2): (134, 68, 2).
  GxTextureETC1 t(51, 8, 8, false, true);
  // 8 by 8 pixels are four blocks of 4 by 4, 32 bytes in all.
  for (uint32_t i = 0; i < t.getDataSize(); i += 8) {
    // The top five bits of 0x80 are 16, widened to 8 bits as 132, plus 2 is 134. In the same way
    // 0x40 gives 8, then 66, then 68, and 0 gives 2. The 0x02 in the fourth byte is the
    // differential bit.
    const uint8_t block[8] = {0x80, 0x40, 0x00, 0x02, 0, 0, 0, 0};
    std::memcpy(t.getPixels() + i, block, 8);
  }
  // The alpha plane is 4 by 4, one byte per pixel. Filling it with 255 gives the opaque alpha
  // expected below.
  std::memset(t.getAlphaPlane(), 255, 16);
  t.upload();
  drawFullScreen(&t);
  // Every block is the same, so the sampled position is not critical. The tolerance of 1 allows
  // for rounding in the decoder and the shader.
  EXPECT_TRUE(rgbaNear(gl.pixel(512, 384), {134, 68, 2, 255}, 1));
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GxTextureTest, RecreateAfterAContextLossGivesTheSamePixels) {
  // The picture file holds raw RGBA bytes; the image-data hook stands in for
  // the image decoders: it fills the texture of the resource it is given.
  static const Rgba kColours[4] = {
      {255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
  const std::string file = ::testing::TempDir() + "quad.rgba";
  {
    // The inner scope closes the stream, so all 16 bytes are on disk before the file is loaded.
    std::ofstream out(file, std::ios::binary);
    for (const Rgba& c : kColours) out.write(reinterpret_cast<const char*>(c.data()), 4);
  }
  // Both are static so that the lambda below can use them without capturing anything.
  static GxTexture* s_texture = nullptr;
  static DataResource s_owner;
  ResourceManager::GraphicsHooks hooks;
  hooks.imageData = [](KivResource* image, const uint8_t* data, uint32_t size) {
    // Other resources and other sizes are ignored, because the loop below reads exactly four
    // texels of 4 bytes.
    if (image != &s_owner || size != 16) return;
    for (uint32_t i = 0; i < 4; ++i) std::memcpy(s_texture->getPixels() + i * 4, data + i * 4, 4);
    s_texture->createTexture();
    s_texture->upload();
  };
  ResourceManager::setGraphicsHooks(hooks);
  GxTexture t(2, 2, false, true);
  s_texture = &t;
  t.setOwner(&s_owner);
  // The name is also the path of the picture, which is what lets the pixels be found again after
  // the loss.
  t.setName(file.c_str());
  ResourceManager::getInstance()->loadImageFile(&s_owner, t.getName());
  EXPECT_EQ(t.getAlpha(3), 255);
  // This drops the pixel copy, so the colours checked after recreate() can only come from reading
  // the file again.
  t.buildHitMask(true, true, 25);

  // The GL texture dies with its context. A new context has to be current before recreate() can
  // make another.
  gl.destroy();
  ASSERT_TRUE(gl.create());
  t.recreate();
  const auto back = gl.readTexture(t.getTextureName(), 2, 2);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(GLTestContext::texel(back, 2, i % 2, i / 2), kColours[i]) << i;
  // The mask that had replaced the pixel copy is back, the copy dropped.
  EXPECT_FALSE(t.hasPixelCopy());
  EXPECT_EQ(t.getHitMaskKind(), 1);
  EXPECT_EQ(t.getAlpha(3), 255);
  // The hooks are global and this one points at a local texture through s_texture, so it must not
  // outlive the test.
  ResourceManager::setGraphicsHooks(ResourceManager::GraphicsHooks{});
  ResourceManager::deleteInstance();
  (void)drawFullScreen;
}
