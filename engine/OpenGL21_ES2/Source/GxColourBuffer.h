// A CPU-side picture paired with one GL ES texture object. Sizes are padded
// to powers of two; the image sits in the top-left corner of the padded
// buffer (row 0 = the picture's top row). Main thread only for everything
// that touches GL; a buffer made on another thread gets its GL texture from a
// later createTexture() on the main thread.
#pragma once
#include <GLES2/gl2.h>

#include <cstdint>

#include "GLName.h"
#include "KivObject.h"

class GxColourBuffer : public KivObject {
 public:
  // The largest side accepted from data; larger sizes are logged and treated
  // as 0 by 0 (a 1 by 1 texture).
  static constexpr uint32_t kMaxTextureSize = 8192;

  GxColourBuffer(uint32_t width, uint32_t height, bool mipmapped);
  ~GxColourBuffer() override;
  GxColourBuffer(const GxColourBuffer&) = delete;
  GxColourBuffer& operator=(const GxColourBuffer&) = delete;

  virtual void upload() = 0;
  virtual uint8_t* getPixels() = 0;
  // The colour (bytes R, G, B, A) into every pixel of the first image-height
  // rows of the padded buffer; nothing without a pixel copy.
  virtual void fill(const uint8_t rgba[4]);
  virtual void setWrap(bool repeatS, bool repeatT);

  // Generates and binds the GL texture on unit 0 with linear filtering and
  // clamped edges; the texture held before is deleted unless it died with a
  // lost context. Main thread only.
  void createTexture();
  // With make: builds the mask (one bit per pixel, bit = alpha >= threshold,
  // or one alpha byte per pixel). In every case the pixel copy is freed.
  // Nothing without a pixel copy.
  void buildHitMask(bool make, bool oneBit, uint32_t threshold);
  // Alpha of pixel i (rows over the padded width): from the mask when there
  // is one, else from the pixel copy; -1 with neither or out of range.
  int32_t getAlpha(int32_t pixelIndex) const;

  // The smallest power of two >= size (1 for 0 and 1), computed in 64 bits.
  static uint64_t powerOfTwo(uint64_t size);
  // True when both sides are at most kMaxTextureSize.
  static bool isValidSize(uint64_t width, uint64_t height);

  uint32_t getWidth() const { return m_width; }
  uint32_t getHeight() const { return m_height; }
  uint32_t getTextureWidth() const { return m_texWidth; }
  uint32_t getTextureHeight() const { return m_texHeight; }
  float getScaleS() const { return m_scaleS; }
  float getScaleT() const { return m_scaleT; }
  GLenum getTarget() const { return m_target; }
  GLuint getTextureName() const { return m_name.get(); }
  // A GL name of the current context is held (not none, not a lost one).
  bool hasLiveTexture() const { return m_name && !m_name.isStale(); }
  const uint8_t* getHitMask() const { return m_hitMask; }
  uint8_t getHitMaskKind() const { return m_hitMaskKind; }
  bool hasPixelCopy() const { return m_pixels != nullptr; }

 protected:
  // Replaces the buffer in slot with size bytes: the first fromBytes copied
  // from `from` (when given), the rest zeroed; false (and no buffer) when the
  // allocation fails.
  bool allocateBytes(uint8_t*& slot, uint32_t& sizeSlot, uint64_t size, const uint8_t* from = nullptr,
                     uint64_t fromBytes = 0);
  // Frees the pixel copy (or the block it was adopted from).
  void freePixels();
  // Makes bytes of block, from offset on, the pixel copy; the block (engine
  // allocator) is freed with it.
  void adoptPixels(uint8_t* block, uint32_t offset, uint32_t bytes);
  void freeHitMask();

  uint32_t m_width = 0;
  uint32_t m_height = 0;
  uint32_t m_texWidth = 0;
  uint32_t m_texHeight = 0;
  uint8_t* m_pixels = nullptr;
  uint8_t* m_pixelBlock = nullptr;  // the allocation holding adopted pixels
  uint32_t m_pixelBytes = 0;
  uint8_t* m_hitMask = nullptr;
  uint32_t m_hitMaskBytes = 0;
  uint8_t m_hitMaskKind = 0;
  GLenum m_target = GL_TEXTURE_2D;
  GLTextureName m_name;
  float m_scaleS = 0.0f;
  float m_scaleT = 0.0f;
  bool m_mipmapped = false;
};
