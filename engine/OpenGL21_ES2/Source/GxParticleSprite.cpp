/*
 * Turns a frame number into texture coordinates and a position, angle and scale into corner
 * points, both written into one reused quad. The coordinates stay zero until setFrame() has run,
 * so that call comes before the first render(). Drawing hands the quad to the shared batch, which
 * copies its vertices, so it can be rewritten for the next particle at once.
 */
#include "GxParticleSprite.h"

#include <cmath>

#include "GxTexture.h"

GxParticleSprite::GxParticleSprite(GxTexture* texture, float x, float y, float width, float height,
                                   int32_t frameCount, float fps)
    : m_cellX(x), m_cellY(y), m_cellWidth(width), m_cellHeight(height), m_fps(fps) {
  m_quad.texture = texture;
  m_quad.blend = 2;
  for (GxParticleQuad::Vertex& v : m_quad.v) v = {0.0f, 0.0f, 0.5f, 0xFFFFFFFFu, 0.0f, 0.0f};
  if (texture) {
    m_texWidth = float(texture->getImageWidth());
    m_texHeight = float(texture->getImageHeight());
    m_imageWidth = int32_t(texture->getImageWidth());
  }
  m_frameCount = frameCount > 0 ? frameCount : 1;
}

void GxParticleSprite::setColour(uint32_t argb) {
  for (GxParticleQuad::Vertex& v : m_quad.v) v.colour = argb;
}

void GxParticleSprite::setFrame(int32_t n) {
  // The holder refuses cells under a pixel; the guards keep the divisions
  // defined whatever a caller passes.
  const int32_t cellWidth = m_cellWidth >= 1.0f ? int32_t(m_cellWidth) : 1;
  const int32_t columns = m_imageWidth / cellWidth > 0 ? m_imageWidth / cellWidth : 1;
  n %= m_frameCount;
  // The remainder keeps the sign of n: with 8 frames, -1 stays -1 and becomes 7 here.
  if (n < 0) n += m_frameCount;
  m_frame = n;
  float s1 = m_cellX + float(n) * m_cellWidth;
  float t1 = m_cellY;
  if (s1 > m_texWidth - m_cellWidth) {
    // Past the right edge, the cells of the first row are taken off and counting goes on in full
    // rows from the left edge of the texture. With a 128 wide texture, 32 wide cells and a first
    // cell at x 64, frame 5 loses 2 and becomes 3: column 3, one row down.
    n -= int32_t(m_texWidth - m_cellX) / cellWidth;
    s1 = float(n % columns) * m_cellWidth;
    t1 += float(1 + n / columns) * m_cellHeight;
  }
  const float s2 = s1 + m_cellWidth, t2 = t1 + m_cellHeight;
  const float u1 = s1 / m_texWidth, u2 = s2 / m_texWidth;
  const float v1 = t1 / m_texHeight, v2 = t2 / m_texHeight;
  m_quad.v[0].u = u1, m_quad.v[0].v = v1;
  m_quad.v[1].u = u2, m_quad.v[1].v = v1;
  m_quad.v[2].u = u2, m_quad.v[2].v = v2;
  m_quad.v[3].u = u1, m_quad.v[3].v = v2;
}

void GxParticleSprite::render(float x, float y, float rotation, float scale) {
  // Written as a negated comparison so that a NaN scale is refused too.
  if (!(scale >= 0.00001f)) return;
  // Corners are measured from the hot spot, which makes it the centre of the turn: a 32 wide cell
  // with hot spot 16 at scale 2 runs from -32 to 32.
  const float x1 = -m_hotX * scale, y1 = -m_hotY * scale;
  const float x2 = (m_cellWidth - m_hotX) * scale, y2 = (m_cellHeight - m_hotY) * scale;
  const float corners[4][2] = {{x1, y1}, {x2, y1}, {x2, y2}, {x1, y2}};
  if (rotation == 0.0f) {
    for (int i = 0; i < 4; ++i) m_quad.v[i].x = corners[i][0] + x, m_quad.v[i].y = corners[i][1] + y;
  } else {
    const float c = std::cos(rotation), s = std::sin(rotation);
    for (int i = 0; i < 4; ++i) {
      m_quad.v[i].x = corners[i][0] * c - corners[i][1] * s + x;
      m_quad.v[i].y = corners[i][0] * s + corners[i][1] * c + y;
    }
  }
  GxQuadBatch::addQuad(&m_quad);
}
