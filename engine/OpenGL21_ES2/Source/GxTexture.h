// RGBA textures (4 bytes per pixel, R, G, B, A) uploaded with glTexImage2D,
// and the compressed PVRTC and ETC1 kinds. Main thread only for GL work.
#pragma once
#include "GxColourBuffer.h"
#include "KivWString.h"

class KivResource;

class GxTexture : public GxColourBuffer {
 public:
  // Texture width: the power of two >= width (>= height instead with square
  // when width <= height); height: the texture width with square, else the
  // power of two >= height. allocate: a zeroed pixel copy of the padded size.
  GxTexture(uint32_t width, uint32_t height, bool mipmapped, bool allocate, bool square = false);

  void upload() override;
  uint8_t* getPixels() override { return m_pixels; }
  virtual void allocPixels();
  // A new pixel copy of the padded size filled from bytes of source in one
  // block copy (the rest zeroed); false without a copy when allocation fails.
  bool allocPixelsFrom(const uint8_t* source, uint64_t bytes);
  // Takes a block of the engine allocator whose bytes from offset on hold the
  // whole padded buffer (blockBytes in all) as the pixel copy, without a
  // copy. False, leaving the block to the caller, when it is too short.
  bool adoptPixelBlock(uint8_t* block, uint32_t offset, uint64_t blockBytes);
  virtual uint32_t getImageWidth() const { return m_imageWidth; }
  virtual uint32_t getImageHeight() const { return m_imageHeight; }

  // Fills a texture made for a KIVT file of size bytes (see KivtFile.h) from
  // its body: the compressed data (the alpha plane first for ETC1 code 51),
  // or the first height rows of width pixels (palette applied for code 24)
  // into the padded buffer; then the image offset and size take the header's
  // values. False, with one log line and the pixels left as they were, when
  // the header does not fit this texture, a side is 0, the row length is
  // below the width, or the body is shorter than the format needs.
  bool loadImageData(const uint8_t* file, uint32_t size);

  // After a lost GL context: drops pixels and mask, reads the picture again
  // through ResourceManager::loadImageFile(owner, name) (which fills the
  // pixels, creates the GL texture and uploads it) and rebuilds the mask when
  // the pixel copy had been dropped for one.
  void recreate();

  // The image resource the texture was decoded for.
  void setOwner(KivResource* owner) { m_pOwner = owner; }
  KivResource* getOwner() const { return m_pOwner; }
  // The resource id the pixels came from.
  void setName(const KivWString& name) { m_resourceName = name; }
  const KivWString& getName() const { return m_resourceName; }
  void setImageOffset(int16_t x, int16_t y) { m_offsetX = x, m_offsetY = y; }
  int16_t getImageOffsetX() const { return m_offsetX; }
  int16_t getImageOffsetY() const { return m_offsetY; }
  void setImageSize(uint32_t w, uint32_t h) { m_imageWidth = w, m_imageHeight = h; }

 protected:
  // For the compressed kinds: square power-of-two size from the larger side.
  struct Square {};
  GxTexture(Square, uint32_t width, uint32_t height, bool mipmapped);

  KivResource* m_pOwner = nullptr;
  KivWString m_resourceName;
  int16_t m_offsetX = 0;
  int16_t m_offsetY = 0;
  uint32_t m_imageWidth = 0;
  uint32_t m_imageHeight = 0;
};

// PVRTC data, format codes 40 to 43. Where GL lacks
// GL_IMG_texture_compression_pvrtc (Mesa), upload logs once and gives a 1 by 1
// transparent texture so that nothing samples an incomplete one.
class GxTexturePVR : public GxTexture {
 public:
  GxTexturePVR(uint16_t format, uint32_t width, uint32_t height, bool mipmapped, bool allocate);
  void upload() override;
  void allocPixels() override;
  uint16_t getFormat() const { return m_format; }
  uint32_t getDataSize() const { return m_dataSize; }
  // The GL internal format of a code; 0 for codes outside 40-43.
  static GLenum internalFormat(uint16_t format);
  static uint32_t bitsPerPixel(uint16_t format);

 private:
  uint16_t m_format;
  uint32_t m_dataSize = 0;
};

// ETC1 data: format 50 colour only, 51 colour plus a half-size (at least
// 1 by 1) alpha plane kept in its own luminance texture. The colour blocks
// are uploaded with GL_ETC1_RGB8_OES (at least one 8-byte block).
class GxTextureETC1 : public GxTexture {
 public:
  static constexpr uint16_t kColourOnly = 50;
  static constexpr uint16_t kWithAlpha = 51;

  GxTextureETC1(uint16_t format, uint32_t width, uint32_t height, bool mipmapped, bool allocate);
  void upload() override;
  void allocPixels() override;
  uint16_t getFormat() const { return m_format; }
  uint32_t getDataSize() const { return m_dataSize; }
  GLuint getAlphaTextureName() const { return m_alphaName.get(); }
  // The alpha plane waiting for upload (null after it), its side and size.
  uint8_t* getAlphaPlane() { return m_hitMask; }
  uint32_t getAlphaSide() const;

 private:
  uint16_t m_format;
  uint32_t m_dataSize = 0;
  GLTextureName m_alphaName;
};
