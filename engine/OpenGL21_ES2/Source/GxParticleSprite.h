// The particle image: one cell of a texture cut into a grid of equal cells,
// as a quad that particle systems move, turn, scale and colour and hand to
// the quad batch. Main thread only.
#pragma once
#include <cstdint>

#include "GxQuadBatch.h"

class GxTexture;

class GxParticleSprite {
 public:
  // Cell (x, y, width, height) of the texture (null: a 1 by 1 texture
  // space); frameCount cells in the grid. Vertices at z 0.5, white, blend 2.
  GxParticleSprite(GxTexture* texture, float x, float y, float width, float height, int32_t frameCount,
                   float fps);

  // Selects cell n of the grid (wrapping modulo the frame count) and sets
  // the quad's texture coordinates.
  void setFrame(int32_t n);
  int32_t getFrame() const { return m_frame; }
  // Draws the cell with its hot spot at (x, y), turned by rotation radians
  // and scaled by scale (both ways); nothing for scales under 0.00001.
  void render(float x, float y, float rotation, float scale);

  void setHotSpot(float x, float y) { m_hotX = x, m_hotY = y; }
  void setBlend(int32_t blend) { m_quad.blend = blend; }
  int32_t getBlend() const { return m_quad.blend; }
  void setColour(uint32_t argb);
  uint32_t getColour() const { return m_quad.v[0].colour; }
  const GxParticleQuad& getQuad() const { return m_quad; }
  float getFps() const { return m_fps; }

 private:
  GxParticleQuad m_quad;
  float m_cellX, m_cellY, m_cellWidth, m_cellHeight;
  float m_texWidth = 1.0f, m_texHeight = 1.0f;
  float m_hotX = 0.0f, m_hotY = 0.0f;
  int32_t m_imageWidth = 1;
  int32_t m_frameCount = 1;
  int32_t m_frame = 0;
  float m_fps;
};
