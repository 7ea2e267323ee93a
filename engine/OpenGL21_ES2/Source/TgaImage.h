// TGA pictures: colour-mapped (types 1 and 9, 8-bit indices into 256 24-bit
// entries) and true colour (types 2 and 10, 24 or 32 bits), raw or RLE. The
// decoded pixels are upright (row 0 is the picture's top row, column 0 its
// left column): rows are flipped unless descriptor bit 0x20 says the file
// starts at the top, and mirrored when bit 0x10 says it starts at the right.
// The decoder never reads past the data nor writes past its pixel buffer.
#pragma once
#include <cstdint>

class GxTexture;

class TgaImage {
 public:
  enum Result : int {
    SUCCESS = 1,
    NO_DATA = 2,
    OUT_OF_MEMORY = 4,
    INCONSISTENT = 8,  // sizes or header at odds with the type, data cut short
    UNSUPPORTED = 64,
  };

  TgaImage() = default;
  ~TgaImage();
  TgaImage(const TgaImage&) = delete;
  TgaImage& operator=(const TgaImage&) = delete;

  // 64 for a colour-map type above 1, an image type other than 1, 2, 9 and
  // 10, a colour map that does not start at 0, hold 256 entries of 24 bits,
  // an interleaved descriptor (bits 0xC0), or a depth other than 8 (mapped
  // types) or 24 and 32 (true colour); 8 for a width or height below 1, a
  // colour map that the type does not match, or data cut short.
  int decode(const uint8_t* data, uint32_t size);

  int16_t getWidth() const { return m_width; }
  int16_t getHeight() const { return m_height; }
  int16_t getBitsPerPixel() const { return m_bitsPerPixel; }
  int8_t getImageType() const { return m_imageType; }
  uint32_t getDataSize() const { return m_dataSize; }
  // The decoded pixels (bits per pixel / 8 bytes each: palette indices, or
  // R, G, B(, A)); null before a successful decode.
  const uint8_t* getPixels() const { return m_pixels; }
  // 256 entries R, G, B for the colour-mapped types.
  const uint8_t* getPalette() const { return m_palette; }
  // Hands the pixel buffer (engine allocator) to the caller.
  uint8_t* takePixels();
  // Writes the picture as R, G, B, A (palette applied, alpha 255 without an
  // alpha channel) into rows stride bytes apart.
  void expandToRGBA(uint8_t* out, uint32_t stride) const;

 private:
  int decodeRLE(const uint8_t* data, const uint8_t* end, uint32_t pixelBytes);
  void orient(bool fromTop, bool fromRight, uint32_t pixelBytes);

  int16_t m_width = 0;
  int16_t m_height = 0;
  int16_t m_bitsPerPixel = 0;
  uint32_t m_dataSize = 0;
  int8_t m_imageType = 0;
  uint8_t* m_pixels = nullptr;
  uint8_t* m_palette = nullptr;
};

// Decodes with TgaImage, writes "(%d x %d x %d)\n" (width, height, bits per
// pixel) to standard output and answers an RGBA texture of the picture with
// its pixel copy filled (not uploaded); null, with one log line, when the
// decoder refuses the data or the size is above the texture limit.
GxTexture* createTextureFromTGA(const uint8_t* data, uint32_t size);
