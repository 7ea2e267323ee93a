// The texture cache's CH32 file: "CH32", then image width, image height,
// texture width and texture height (written as unsigned 16-bit, read back as
// signed 16-bit), then the whole padded RGBA buffer, texture width x texture
// height x 4 bytes, rows top to bottom. The cache reader and the image
// decoders share one header check.
#pragma once
#include <cstdint>

struct TextureCacheHeader {
  static constexpr uint32_t kSize = 12;
  int32_t imageWidth = 0;
  int32_t imageHeight = 0;
  int32_t textureWidth = 0;
  int32_t textureHeight = 0;

  // Bytes of the pixel block the header announces.
  uint64_t pixelBytes() const { return 4ull * uint64_t(textureWidth) * uint64_t(textureHeight); }

  // Reads the header of data. False when size is below the header, the magic
  // is not "CH32", an image side is 0 or less or above maxSide, or a texture
  // side is not the power of two of its image side.
  bool read(const uint8_t* data, uint32_t size, uint32_t maxSide);
};

// The smallest power of two >= size (1 for 0 and 1).
uint32_t textureSideFor(uint32_t size);
