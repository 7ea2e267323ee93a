/*
 * Validates the 12-byte header of a cached texture and computes the padded side lengths it must
 * announce.
 */
#include "TextureCacheFile.h"

namespace {

int16_t readI16(const uint8_t* p) { return static_cast<int16_t>(p[0] | p[1] << 8); }

}  // namespace

uint32_t textureSideFor(uint32_t size) {
  // The bound on p stops at 0x80000000; one more shift would give 0 and loop forever.
  uint32_t p = 1;
  while (p < size && p < 0x80000000u) p <<= 1;
  return p;
}

bool TextureCacheHeader::read(const uint8_t* data, uint32_t size, uint32_t maxSide) {
  if (!data || size < kSize || data[0] != 'C' || data[1] != 'H' || data[2] != '3' || data[3] != '2')
    return false;
  imageWidth = readI16(data + 4);
  imageHeight = readI16(data + 6);
  textureWidth = readI16(data + 8);
  textureHeight = readI16(data + 10);
  if (imageWidth <= 0 || imageHeight <= 0) return false;
  if (uint32_t(imageWidth) > maxSide || uint32_t(imageHeight) > maxSide) return false;
  // An image 300 pixels wide needs a texture width of exactly 512.
  return uint32_t(textureWidth) == textureSideFor(uint32_t(imageWidth)) &&
         uint32_t(textureHeight) == textureSideFor(uint32_t(imageHeight));
}
