/*
 * Turns TGA bytes into upright pixels and then into an RGBA texture. decode checks the header,
 * copies or unpacks the pixel data into a buffer the object owns, puts true colour bytes in R, G,
 * B order and then turns rows and columns. Mapped pictures stay palette indices until expandToRGBA
 * looks them up. createTextureFromTGA runs these steps in order and checks the size limit before
 * it makes the texture.
 */
#include "TgaImage.h"

#include <cstdio>
#include <cstring>

#include "GxTexture.h"
#include "GxTextureLimit.h"
#include "KivLog.h"
#include "Memory.h"
#include "PlatformOutput.h"

namespace {

constexpr uint32_t kHeaderSize = 18;
constexpr uint32_t kPaletteSize = 768;

uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

void swapRedAndBlue(uint8_t* pixels, uint32_t dataSize, uint32_t pixelBytes) {
  for (uint32_t i = 0; i + pixelBytes <= dataSize; i += pixelBytes) {
    const uint8_t b = pixels[i];
    pixels[i] = pixels[i + 2];
    pixels[i + 2] = b;
  }
}

}  // namespace

TgaImage::~TgaImage() {
  Memory::free(m_pixels);
  Memory::free(m_palette);
}

// The pointer is cleared so that the destructor does not free a buffer the caller now owns.
uint8_t* TgaImage::takePixels() {
  uint8_t* pixels = m_pixels;
  m_pixels = nullptr;
  return pixels;
}

int TgaImage::decode(const uint8_t* data, uint32_t size) {
  if (!data) return NO_DATA;
  if (size < kHeaderSize) return INCONSISTENT;
  const uint8_t idLength = data[0];
  const uint8_t mapType = data[1];
  const uint8_t type = data[2];
  const uint16_t mapFirst = readU16(data + 3);
  const uint16_t mapLength = readU16(data + 5);
  const uint8_t mapEntryBits = data[7];
  const uint8_t bits = data[16];
  const uint8_t descriptor = data[17];
  m_imageType = int8_t(type);
  if (mapType > 1 || type > 11) return UNSUPPORTED;
  if (mapType == 1 && (mapFirst != 0 || mapLength != 256 || mapEntryBits != 24)) return UNSUPPORTED;
  m_width = int16_t(readU16(data + 12) - readU16(data + 8));
  m_height = int16_t(readU16(data + 14) - readU16(data + 10));
  m_bitsPerPixel = bits;
  if (m_width < 1 || m_height < 1) return INCONSISTENT;
  if (descriptor & 0xC0) return UNSUPPORTED;
  const bool mapped = type == 1 || type == 9;
  if (!mapped && type != 2 && type != 10) return UNSUPPORTED;
  // Both comparisons after the colon belong together: a true colour picture is refused when its
  // depth is neither 24 nor 32.
  if (mapped ? bits != 8 : bits != 24 && bits != 32) return UNSUPPORTED;
  // Past this check a palette is present exactly when the type is mapped, which lets pixelStart
  // count its 768 bytes by type alone.
  if (mapped != (mapType == 1)) return INCONSISTENT;
  const uint32_t pixelBytes = bits / 8u;
  // Sides are at most 32767, so the largest size, 4 x 32767 x 32767 = 4294705156, still fits 32
  // bits.
  m_dataSize = pixelBytes * uint32_t(m_width) * uint32_t(m_height);

  const uint64_t pixelStart = uint64_t(kHeaderSize) + idLength + (mapped ? kPaletteSize : 0);
  if (pixelStart > size) return INCONSISTENT;
  // Raw data has a length known from the header; for the RLE types decodeRLE checks the bounds
  // packet by packet. The 64-bit sum cannot wrap.
  if (type < 9 && pixelStart + m_dataSize > size) return INCONSISTENT;
  m_pixels = static_cast<uint8_t*>(Memory::allocate(m_dataSize));
  if (!m_pixels) return OUT_OF_MEMORY;
  if (mapped) {
    m_palette = static_cast<uint8_t*>(Memory::allocate(kPaletteSize));
    if (!m_palette) return OUT_OF_MEMORY;
    const uint8_t* entries = data + kHeaderSize + idLength;
    for (uint32_t i = 0; i < 256; ++i) {
      // File entries are B, G, R; storing them as R, G, B here is why mapped pixels skip the swap
      // below.
      m_palette[i * 3 + 0] = entries[i * 3 + 2];
      m_palette[i * 3 + 1] = entries[i * 3 + 1];
      m_palette[i * 3 + 2] = entries[i * 3 + 0];
    }
  }
  if (type < 9) {
    std::memcpy(m_pixels, data + pixelStart, m_dataSize);
  } else {
    const int result = decodeRLE(data + pixelStart, data + size, pixelBytes);
    if (result != SUCCESS) return result;
  }
  if (!mapped) swapRedAndBlue(m_pixels, m_dataSize, pixelBytes);
  orient((descriptor & 0x20) != 0, (descriptor & 0x10) != 0, pixelBytes);
  return SUCCESS;
}

// A packet is a header byte and its data: 130 repeats the next pixel 130 - 127 = 3 times, while 2
// is followed by 2 + 1 = 3 literal pixels. Input is checked against end before it is read, and
// data that runs out before the picture is full gives INCONSISTENT.
int TgaImage::decodeRLE(const uint8_t* in, const uint8_t* end, uint32_t pixelBytes) {
  uint32_t filled = 0;
  while (filled < m_dataSize) {
    if (in >= end) return INCONSISTENT;
    const uint8_t header = *in++;
    const uint32_t count = header >= 128 ? header - 127u : header + 1u;
    // Caps a packet that runs past the picture: with 2 pixels left, a count of 5 writes 2. filled
    // moves in whole pixels, so room is at least 1 inside the loop.
    const uint32_t room = (m_dataSize - filled) / pixelBytes;
    const uint32_t n = count < room ? count : room;
    if (header >= 128) {
      if (uint32_t(end - in) < pixelBytes) return INCONSISTENT;
      for (uint32_t i = 0; i < n; ++i, filled += pixelBytes) std::memcpy(m_pixels + filled, in, pixelBytes);
      in += pixelBytes;
    } else {
      if (uint64_t(end - in) < uint64_t(n) * pixelBytes) return INCONSISTENT;
      std::memcpy(m_pixels + filled, in, size_t(n) * pixelBytes);
      filled += n * pixelBytes;
      in += size_t(count) * pixelBytes < size_t(end - in) ? size_t(count) * pixelBytes : size_t(end - in);
    }
  }
  return SUCCESS;
}

void TgaImage::orient(bool fromTop, bool fromRight, uint32_t pixelBytes) {
  const uint32_t w = uint32_t(m_width), h = uint32_t(m_height), rowBytes = w * pixelBytes;
  uint8_t swap[4];
  if (!fromTop) {
    // Rows trade places from the outside in: with h = 5, rows 0 and 4, then 1 and 3, while row 2
    // stays.
    for (uint32_t y = 0; y < h / 2; ++y) {
      uint8_t* a = m_pixels + size_t(y) * rowBytes;
      uint8_t* b = m_pixels + size_t(h - 1 - y) * rowBytes;
      for (uint32_t i = 0; i < rowBytes; ++i) {
        const uint8_t t = a[i];
        a[i] = b[i];
        b[i] = t;
      }
    }
  }
  if (fromRight) {
    for (uint32_t y = 0; y < h; ++y) {
      uint8_t* row = m_pixels + size_t(y) * rowBytes;
      for (uint32_t x = 0; x < w / 2; ++x) {
        uint8_t* a = row + x * pixelBytes;
        uint8_t* b = row + (w - 1 - x) * pixelBytes;
        // Whole pixels are exchanged, so the channel order survives; swap has room for the widest,
        // 4 bytes.
        std::memcpy(swap, a, pixelBytes);
        std::memcpy(a, b, pixelBytes);
        std::memcpy(b, swap, pixelBytes);
      }
    }
  }
}

void TgaImage::expandToRGBA(uint8_t* out, uint32_t stride) const {
  if (!m_pixels) return;
  const uint32_t w = uint32_t(m_width), h = uint32_t(m_height), pixelBytes = uint32_t(m_bitsPerPixel) / 8;
  for (uint32_t y = 0; y < h; ++y) {
    const uint8_t* in = m_pixels + size_t(y) * w * pixelBytes;
    uint8_t* row = out + size_t(y) * stride;
    for (uint32_t x = 0; x < w; ++x, in += pixelBytes, row += 4) {
      // Index 2 picks palette bytes 6 to 8; true colour pixels are already R, G, B and are read in
      // place.
      const uint8_t* rgb = m_palette ? m_palette + *in * 3 : in;
      row[0] = rgb[0];
      row[1] = rgb[1];
      row[2] = rgb[2];
      row[3] = pixelBytes == 4 ? in[3] : 255;
    }
  }
}

GxTexture* createTextureFromTGA(const uint8_t* data, uint32_t size) {
  TgaImage image;
  const int result = image.decode(data, size);
  if (result != TgaImage::SUCCESS) {
    KIV_LOG("ERROR: TGA picture refused (result %d)", result);
    return nullptr;
  }
  char line[64];
  std::snprintf(line, sizeof line, "(%d x %d x %d)\n", image.getWidth(), image.getHeight(),
                image.getBitsPerPixel());
  Platform::standardOutput(line);
  if (!GxTextureLimit::fits(uint64_t(image.getWidth()), uint64_t(image.getHeight()))) {
    KIV_LOG("ERROR: TGA picture of %d x %d pixels refused: sides run from 1 to %u", image.getWidth(),
            image.getHeight(), GxTextureLimit::maxSide());
    return nullptr;
  }
  auto* texture = new GxTexture(uint32_t(image.getWidth()), uint32_t(image.getHeight()), false, true, false);
  if (!texture->getPixels()) {
    delete texture;
    return nullptr;
  }
  // The stride follows the texture's width rather than the picture's, so rows land where the
  // texture's rows start.
  image.expandToRGBA(texture->getPixels(), texture->getTextureWidth() * 4);
  return texture;
}
