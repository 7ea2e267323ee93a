/*
 * Manages the CPU side of a texture, namely the pixel copy and the hit mask made from it, and sets
 * up the GL texture object. The pixel copy is either its own allocation or a region inside an
 * adopted block, and freePixels() handles both. buildHitMask() uses up the pixel copy, after which
 * getAlpha() answers from the mask. The padded size starts at 0 and no method here sets it, yet
 * fill(), buildHitMask() and the one-bit lookup depend on it.
 */
#include "GxColourBuffer.h"

#include <cstring>

#include "GLCheck.h"
#include "KivLog.h"
#include "Memory.h"
#include "Thread.h"

uint64_t GxColourBuffer::powerOfTwo(uint64_t size) {
  // Doubles until size is reached, so 600 gives 1024. The stop at 2^63 matters because one more
  // shift would make p zero and the loop would never end.
  uint64_t p = 1;
  while (p < size && p < (uint64_t(1) << 63)) p <<= 1;
  return p;
}

bool GxColourBuffer::isValidSize(uint64_t width, uint64_t height) {
  return width <= kMaxTextureSize && height <= kMaxTextureSize;
}

GxColourBuffer::GxColourBuffer(uint32_t width, uint32_t height, bool mipmapped)
    : m_width(width), m_height(height), m_mipmapped(mipmapped) {
  if (!isValidSize(width, height)) {
    KIV_LOG("Texture size %ux%u is beyond %u: using an empty texture", width, height, kMaxTextureSize);
    m_width = m_height = 0;
  }
  if (Thread::isMainThread()) createTexture();
}

GxColourBuffer::~GxColourBuffer() {
  freePixels();
  freeHitMask();
}

void GxColourBuffer::createTexture() {
  KIV_GL(glActiveTexture(GL_TEXTURE0));
  m_name.create();
  m_mipmapped = false;
  m_target = GL_TEXTURE_2D;
  KIV_GL(glBindTexture(m_target, m_name.get()));
  KIV_GL(glTexParameterf(m_target, GL_TEXTURE_MIN_FILTER, m_mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR));
  KIV_GL(glTexParameterf(m_target, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
  setWrap(false, false);
}

void GxColourBuffer::setWrap(bool repeatS, bool repeatT) {
  KIV_GL(glBindTexture(m_target, m_name.get()));
  KIV_GL(glTexParameteri(m_target, GL_TEXTURE_WRAP_S, repeatS ? GL_REPEAT : GL_CLAMP_TO_EDGE));
  KIV_GL(glTexParameteri(m_target, GL_TEXTURE_WRAP_T, repeatT ? GL_REPEAT : GL_CLAMP_TO_EDGE));
}

void GxColourBuffer::fill(const uint8_t rgba[4]) {
  if (!m_pixels) return;
  const uint64_t count = uint64_t(m_texWidth) * m_height;
  // A copy too small for the whole image is left untouched rather than filled in part.
  if (count * 4 > m_pixelBytes) return;
  for (uint64_t i = 0; i < count; ++i) std::memcpy(m_pixels + i * 4, rgba, 4);
}

bool GxColourBuffer::allocateBytes(uint8_t*& slot, uint32_t& sizeSlot, uint64_t size, const uint8_t* from,
                                   uint64_t fromBytes) {
  // The slot is recognised by its address, since m_pixels may point into the middle of an adopted
  // block and must not be passed to the allocator itself. The old buffer goes before the copy
  // below, so from must not point into it.
  if (&slot == &m_pixels)
    freePixels();
  else
    Memory::free(slot);
  slot = nullptr;
  sizeSlot = 0;
  // The size slot has 32 bits, so larger requests are refused. By now the old buffer is already
  // gone, also when false is returned.
  if (size == 0 || size > 0xFFFFFFFFu) return false;
  slot = static_cast<uint8_t*>(Memory::allocate(size_t(size), Memory::HEAP_CURRENT, 4));
  if (!slot) return false;
  const uint64_t copied = from ? (fromBytes < size ? fromBytes : size) : 0;
  if (copied) std::memcpy(slot, from, size_t(copied));
  std::memset(slot + copied, 0, size_t(size - copied));
  sizeSlot = uint32_t(size);
  return true;
}

void GxColourBuffer::freePixels() {
  Memory::free(m_pixelBlock ? m_pixelBlock : m_pixels);
  m_pixelBlock = nullptr;
  m_pixels = nullptr;
  m_pixelBytes = 0;
}

void GxColourBuffer::adoptPixels(uint8_t* block, uint32_t offset, uint32_t bytes) {
  // The old copy is freed first, so block must not be the one already held.
  freePixels();
  m_pixelBlock = block;
  m_pixels = block + offset;
  m_pixelBytes = bytes;
}

void GxColourBuffer::freeHitMask() {
  Memory::free(m_hitMask);
  m_hitMask = nullptr;
  m_hitMaskBytes = 0;
}

void GxColourBuffer::buildHitMask(bool make, bool oneBit, uint32_t threshold) {
  if (!m_pixels) return;
  if (make) {
    const uint64_t count = uint64_t(m_texWidth) * m_texHeight;
    // Rounded up to whole bytes: 10 pixels need 2 bytes as bits and 10 bytes as alpha values.
    const uint64_t bytes = oneBit ? (count + 7) / 8 : count;
    if (!m_hitMask || m_hitMaskBytes != bytes) allocateBytes(m_hitMask, m_hitMaskBytes, bytes);
    m_hitMaskKind = oneBit ? 1 : 0;
    if (m_hitMask) {
      // The pixel copy may be shorter than the padded area. Mask entries beyond it stay 0 from the
      // memset, which reads as transparent.
      const uint64_t pixels = m_pixelBytes / 4 < count ? m_pixelBytes / 4 : count;
      std::memset(m_hitMask, 0, m_hitMaskBytes);
      for (uint64_t i = 0; i < pixels; ++i) {
        const uint8_t alpha = m_pixels[i * 4 + 3];
        // In the one-bit form a threshold of 0 sets the bit of each pixel read, and one above 255
        // sets none.
        if (oneBit) {
          // Pixel i is bit (i % 8) of byte i / 8, lowest bit first.
          if (alpha >= threshold) m_hitMask[i / 8] |= uint8_t(1u << (i % 8));
        } else {
          m_hitMask[i] = alpha;
        }
      }
    }
  }
  freePixels();
}

int32_t GxColourBuffer::getAlpha(int32_t pixelIndex) const {
  if (pixelIndex < 0) return -1;
  const uint64_t i = uint64_t(pixelIndex);
  if (m_hitMask) {
    if (m_hitMaskKind == 1) {
      // The byte check alone is not enough: 10 pixels occupy 2 bytes, so index 12 lies inside the
      // mask but outside the picture.
      if (i >= uint64_t(m_texWidth) * m_texHeight || i / 8 >= m_hitMaskBytes) return -1;
      return (m_hitMask[i / 8] >> (i % 8)) & 1 ? 255 : 0;
    }
    return i < m_hitMaskBytes ? m_hitMask[i] : -1;
  }
  if (m_pixels && i * 4 + 3 < m_pixelBytes) return m_pixels[i * 4 + 3];
  return -1;
}
