/*
 * Keeps an image's pixels in memory at a power-of-two size and hands them to GL, either as RGBA or
 * as PVRTC or ETC1 blocks. A texture is sized by its constructor, filled by loadImageData or an
 * adopted block, then sent by upload. The compressed kinds free their memory once uploaded, while
 * the plain kind keeps it. After that, recreate has to allocate and read the image file again
 * before another upload can send real content.
 */
#include "GxTexture.h"

#include <GLES2/gl2ext.h>

#include <cstring>

#include "GLCheck.h"
#include "KivLog.h"
#include "KivtFile.h"
#include "ResourceManager.h"
#include "StringUtils.h"

namespace {

bool glHasExtension(const char* name) {
  return stringListHasToken(reinterpret_cast<const char*>(KIV_GL(glGetString(GL_EXTENSIONS))), name);
}

}  // namespace

// Each side is padded on its own, or both to the longer one when square is set: 100 x 60 becomes
// 128 x 64, or 128 x 128. The scales turn a texel position into a texture coordinate, so they
// divide by the padded size and not the image size.
GxTexture::GxTexture(uint32_t width, uint32_t height, bool mipmapped, bool allocate, bool square)
    : GxColourBuffer(width, height, mipmapped) {
  const uint32_t w = m_width, h = m_height;  // validated by the base
  m_imageWidth = w;
  m_imageHeight = h;
  m_texWidth = uint32_t(powerOfTwo(square && w <= h ? h : w));
  m_texHeight = square ? m_texWidth : uint32_t(powerOfTwo(h));
  m_scaleS = 1.0f / float(m_texWidth);
  m_scaleT = 1.0f / float(m_texHeight);
  if (allocate) allocPixels();
}

// Allocates nothing: the compressed classes built on it know their byte count only in their own
// constructors and allocate there.
GxTexture::GxTexture(Square, uint32_t width, uint32_t height, bool mipmapped)
    : GxColourBuffer(width, height, mipmapped) {
  m_imageWidth = m_width;
  m_imageHeight = m_height;
  const uint32_t side = uint32_t(powerOfTwo(m_width > m_height ? m_width : m_height));
  m_texWidth = m_texHeight = side;
  m_scaleS = m_scaleT = 1.0f / float(side);
}

// The product is formed in 64 bits, since 32768 x 32768 x 4 is 2^32 and would wrap to 0 in 32.
void GxTexture::allocPixels() {
  allocateBytes(m_pixels, m_pixelBytes, uint64_t(m_texWidth) * m_texHeight * 4);
}

bool GxTexture::adoptPixelBlock(uint8_t* block, uint32_t offset, uint64_t blockBytes) {
  const uint64_t bytes = uint64_t(m_texWidth) * m_texHeight * 4;
  // The offset is compared first so that the subtraction cannot wrap. A 64 x 64 texture needs
  // 16384 bytes, so a block of 16400 passes with offset 16 and is refused with 17. After a refusal
  // the block has not been taken over.
  if (!block || blockBytes < offset || blockBytes - offset < bytes || bytes > 0xFFFFFFFFu) return false;
  adoptPixels(block, offset, uint32_t(bytes));
  return true;
}

bool GxTexture::allocPixelsFrom(const uint8_t* source, uint64_t bytes) {
  return allocateBytes(m_pixels, m_pixelBytes, uint64_t(m_texWidth) * m_texHeight * 4, source, bytes);
}

void GxTexture::upload() {
  KIV_GL(glActiveTexture(GL_TEXTURE0));
  KIV_GL(glBindTexture(m_target, m_name.get()));
  // For other targets the call only binds the name. Null pixels are allowed by GL and reserve
  // storage with undefined content.
  if (m_target == GL_TEXTURE_2D)
    KIV_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(m_texWidth), GLsizei(m_texHeight), 0, GL_RGBA,
                        GL_UNSIGNED_BYTE, m_pixels));
}

void GxTexture::recreate() {
  // These three are noted first, because the two frees below wipe out what they are read from.
  const bool hadMask = m_hitMask != nullptr;
  const uint8_t kind = m_hitMaskKind;
  const bool pixelsDropped = m_pixels == nullptr;
  freePixels();
  freeHitMask();
  allocPixels();
  ResourceManager::getInstance()->loadImageFile(m_pOwner, m_resourceName);
  if (pixelsDropped) buildHitMask(hadMask, kind == 1, 25);
}

// Checks the header against this texture, works out how many bytes its kind needs, and copies only
// once the body has been opened with that size. The offset and image size are set last, so a
// refused file leaves them as they were.
bool GxTexture::loadImageData(const uint8_t* file, uint32_t size) {
  KivtHeader header;
  if (!header.read(file, size)) {
    KIV_LOG("ERROR: KIVT texture refused: %u bytes are no KIVT header", size);
    return false;
  }
  if (header.width != m_width || header.height != m_height || !header.width || !header.height) {
    KIV_LOG("ERROR: KIVT texture refused: %u x %u pixels do not fit a %u x %u texture", header.width,
            header.height, m_width, m_height);
    return false;
  }
  auto* pvr = dynamic_cast<GxTexturePVR*>(this);
  auto* etc = dynamic_cast<GxTextureETC1*>(this);
  const uint64_t alphaSide = etc && etc->getFormat() == GxTextureETC1::kWithAlpha ? etc->getAlphaSide() : 0;
  // Rows in the file may be longer than the image. With width 30, row length 32 and height 10, a
  // palettised body needs 1024 + 320 = 1344 bytes and an RGBA one 1280.
  const uint64_t rows = uint64_t(header.rowLength) * header.height;
  uint64_t needed = 0;
  if (pvr)
    needed = pvr->getDataSize();
  else if (etc)
    needed = alphaSide * alphaSide + etc->getDataSize();
  else if (header.rowLength < header.width) {
    // With shorter rows, copying width pixels would run into the next row and, on the last one,
    // past the body.
    KIV_LOG("ERROR: KIVT texture refused: row length %u is below the width %u", header.rowLength,
            header.width);
    return false;
  } else
    needed = header.code == KivtHeader::kPalettised ? 1024 + rows : rows * 4;
  KivtBody body;
  if (!body.open(file, size, header, needed)) return false;
  const uint8_t* bytes = body.bytes();
  if (pvr || etc) {
    if (!m_pixels) allocPixels();
    // The file holds the alpha plane first and the colour blocks after it, so the colour copy
    // skips the plane even when there is no mask buffer to receive it.
    if (alphaSide && m_hitMask) std::memcpy(m_hitMask, bytes, size_t(alphaSide * alphaSide));
    if (m_pixels) std::memcpy(m_pixels, bytes + alphaSide * alphaSide, needed - alphaSide * alphaSide);
  } else {
    if (!m_pixels) allocPixels();
    if (!m_pixels) return false;
    const uint8_t* palette = bytes;
    const uint8_t* indices = bytes + 1024;
    for (uint32_t y = 0; y < header.height; ++y) {
      // The texture's rows are as long as its padded width: at 128 texels, row 1 starts at byte
      // 512 however narrow the image is.
      uint8_t* out = m_pixels + size_t(y) * m_texWidth * 4;
      if (header.code == KivtHeader::kPalettised) {
        const uint8_t* row = indices + size_t(y) * header.rowLength;
        // An index is one byte, so the last entry starts at 1020 and stays inside the 1024-byte
        // palette.
        for (uint32_t x = 0; x < header.width; ++x) std::memcpy(out + x * 4, palette + row[x] * 4, 4);
      } else {
        std::memcpy(out, bytes + size_t(y) * header.rowLength * 4, size_t(header.width) * 4);
      }
    }
  }
  setImageOffset(header.offsetX, header.offsetY);
  setImageSize(header.imageWidth, header.imageHeight);
  return true;
}

// PVRTC ------------------------------------------------------------------

GLenum GxTexturePVR::internalFormat(uint16_t format) {
  // Indexed by format - 40 and not in ascending order: 41 gives 0x8C02 and 42 gives 0x8C01.
  // Formats outside 40 to 43 give 0, which upload treats as not drawable.
  static const GLenum kFormats[4] = {0x8C00, 0x8C02, 0x8C01, 0x8C03};
  return format >= 40 && format <= 43 ? kFormats[format - 40] : 0;
}

// Formats internalFormat does not know count as 4 bits, so they still get a data size.
uint32_t GxTexturePVR::bitsPerPixel(uint16_t format) { return format == 42 || format == 43 ? 2 : 4; }

GxTexturePVR::GxTexturePVR(uint16_t format, uint32_t width, uint32_t height, bool mipmapped, bool allocate)
    : GxTexture(Square{}, width, height, mipmapped), m_format(format) {
  // PVRTC's smallest image is one 32-byte block group (8x8 at 4 bpp, 16x8 at 2).
  const uint64_t bytes = uint64_t(bitsPerPixel(format)) * m_texWidth * m_texWidth / 8;
  // Set before allocPixels, which reads it. A side of 256 at 4 bits gives 32768 bytes; a side of 4
  // would give 8 and is raised to 32.
  m_dataSize = uint32_t(bytes < 32 ? 32 : bytes);
  if (allocate) allocPixels();
}

void GxTexturePVR::allocPixels() {
  uint32_t got = 0;
  allocateBytes(m_pixels, got, m_dataSize);
  m_pixelBytes = got;
}

void GxTexturePVR::upload() {
  KIV_GL(glActiveTexture(GL_TEXTURE0));
  KIV_GL(glBindTexture(m_target, m_name.get()));
  if (m_target == GL_TEXTURE_2D) {
    const GLenum internal = internalFormat(m_format);
    if (internal && glHasExtension("GL_IMG_texture_compression_pvrtc")) {
      KIV_GL(glCompressedTexImage2D(GL_TEXTURE_2D, 0, internal, GLsizei(m_texWidth), GLsizei(m_texHeight), 0,
                                    GLsizei(m_dataSize), m_pixels));
    } else {
      static bool s_logged = false;
      // A missing extension is logged once for the whole process, an unknown format each time it
      // is uploaded.
      if (!s_logged || !internal)
        KIV_LOG("PVRTC texture (format %u) cannot be drawn here: using a transparent placeholder", m_format);
      s_logged = true;
      const uint8_t clear[4] = {0, 0, 0, 0};
      KIV_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear));
    }
  }
  // Runs on every path, so a second upload has no pixels to send until they are loaded again.
  freePixels();
}

// ETC1 -------------------------------------------------------------------

GxTextureETC1::GxTextureETC1(uint16_t format, uint32_t width, uint32_t height, bool mipmapped, bool allocate)
    : GxTexture(Square{}, width, height, false), m_format(format) {
  (void)mipmapped;
  // One 8-byte block per 4x4 texels, at least one block.
  const uint64_t blocks = uint64_t((m_texWidth + 3) / 4) * ((m_texHeight + 3) / 4);
  // A side of 64 makes 16 x 16 blocks, 2048 bytes; sides of 1 or 2 round up to a single block of
  // 8.
  m_dataSize = uint32_t(blocks * 8);
  if (allocate) allocPixels();
}

// The alpha plane has half the colour's side, and a side of 1 keeps 1 instead of dropping to 0.
uint32_t GxTextureETC1::getAlphaSide() const { return m_texWidth / 2 ? m_texWidth / 2 : 1; }

void GxTextureETC1::allocPixels() {
  uint32_t got = 0;
  allocateBytes(m_pixels, got, m_dataSize);
  m_pixelBytes = got;
  if (m_format == kWithAlpha) {
    const uint32_t side = getAlphaSide();
    // The hit-mask buffer doubles as the alpha plane that loadImageData fills and upload sends.
    allocateBytes(m_hitMask, m_hitMaskBytes, uint64_t(side) * side);
    m_hitMaskKind = 0;
    // A live name is kept over repeated allocations. Creating one is a GL call, so this format
    // needs the context current already at allocation.
    if (!m_alphaName || m_alphaName.isStale()) m_alphaName.create();
  }
}

void GxTextureETC1::upload() {
  KIV_GL(glActiveTexture(GL_TEXTURE0));
  KIV_GL(glBindTexture(m_target, m_name.get()));
  if (m_target == GL_TEXTURE_2D) {
    if (m_pixels)
      KIV_GL(glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_ETC1_RGB8_OES, GLsizei(m_texWidth),
                                    GLsizei(m_texHeight), 0, GLsizei(m_dataSize), m_pixels));
    if (m_format == kWithAlpha && m_alphaName) {
      const uint32_t side = getAlphaSide();
      KIV_GL(glBindTexture(GL_TEXTURE_2D, m_alphaName.get()));
      KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
      KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
      KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
      KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
      // Rows of one byte: GL's default 4-byte row alignment would read past
      // the plane for sides below 4.
      GLint alignment = 4;
      KIV_GL(glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment));
      KIV_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
      KIV_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE, GLsizei(side), GLsizei(side), 0, GL_LUMINANCE,
                          GL_UNSIGNED_BYTE, m_hitMask));
      // Pixel-store state is global to the context, so the value found is put back for later
      // uploads.
      KIV_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, alignment));
      // Leaves the colour texture bound, as it is after upload for the formats without alpha.
      KIV_GL(glBindTexture(GL_TEXTURE_2D, m_name.get()));
    }
  }
  freePixels();
  freeHitMask();
}
