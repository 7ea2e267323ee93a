/*
 * Rasterises a FreeType slot, copies its pixels to a given spot in an atlas and later queues a
 * textured quad for it. The constructor fixes size, texture coordinates and bearing; RenderImpl
 * only adds the pen. The active texture is shared by all glyphs, so neighbours on one atlas stay
 * in one batch.
 */
#include "FTTextureGlyph.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "GLCheck.h"
#include "GraphicsManager.h"

namespace {
GLuint g_activeTexture = 0;
}  // namespace

FTTextureGlyphImpl::FTTextureGlyphImpl(FT_GlyphSlot slot, GLuint atlas, int x, int y, int atlasWidth,
                                       int atlasHeight)
    : FTGlyphImpl(slot), m_atlas(atlas) {
  if (!slot || atlasWidth <= 0 || atlasHeight <= 0) return;
  m_error = FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL);
  if (m_error || slot->format != FT_GLYPH_FORMAT_BITMAP) return;
  const FT_Bitmap& bitmap = slot->bitmap;
  const int width = int(bitmap.width);
  const int height = int(bitmap.rows);
  // Subtracting from the atlas side, after x and y are known not to be negative, cannot overflow
  // as x + width could. Returning here leaves width and height 0, so the quad has no area but the
  // pen still advances.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || x < 0 || y < 0 || width > atlasWidth - x ||
      height > atlasHeight - y)
    return;
  m_width = width;
  m_height = height;
  if (width && height) {
    // Rows of another pitch are packed first: the upload takes tight rows.
    std::vector<unsigned char> packed;
    const unsigned char* pixels = bitmap.buffer;
    if (bitmap.pitch != width) {
      packed.resize(size_t(width) * size_t(height));
      for (int row = 0; row < height; ++row) {
        // A negative pitch means rows stored bottom up: with 3 rows and pitch -8, row 0 is read at
        // offset 16 and row 2 at 0.
        const unsigned char* src = bitmap.pitch > 0 ? bitmap.buffer + row * bitmap.pitch
                                                    : bitmap.buffer + (height - 1 - row) * -bitmap.pitch;
        std::copy(src, src + width, packed.begin() + ptrdiff_t(row) * width);
      }
      pixels = packed.data();
    }
    GLint alignment = 4;
    GLint bound = 0;
    KIV_GL(glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment));
    KIV_GL(glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound));
    // At an alignment of 4, GL would take a 5 pixel row as 8 bytes and skew the glyph.
    KIV_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    KIV_GL(glBindTexture(GL_TEXTURE_2D, atlas));
    KIV_GL(glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_ALPHA, GL_UNSIGNED_BYTE, pixels));
    KIV_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, alignment));
    KIV_GL(glBindTexture(GL_TEXTURE_2D, GLuint(bound)));
  }
  m_uv[0] = FTPoint(double(x) / atlasWidth, double(y) / atlasHeight, 0);
  m_uv[1] = FTPoint(double(x + width) / atlasWidth, double(y + height) / atlasHeight, 0);
  m_corner = FTPoint(slot->bitmap_left, slot->bitmap_top, 0);
}

const FTPoint& FTTextureGlyphImpl::RenderImpl(const FTPoint& pen, int) {
  GxGlyphBatch& batch = GraphicsManager::getInstance()->getGlyphBatch();
  if (g_activeTexture != m_atlas) {
    // Quads already queued belong to the previous atlas and must be drawn before the binding
    // changes.
    batch.flush();
    KIV_GL(glBindTexture(GL_TEXTURE_2D, m_atlas));
    g_activeTexture = m_atlas;
  }
  // The bearing leads from the pen to the top left corner, and y falls from there: pen (100, 50),
  // bearing (2, 12) and 10x14 pixels span (102, 62) to (112, 48).
  const float x0 = float(m_corner.X() + pen.X());
  const float y0 = float(m_corner.Y() + pen.Y());
  const float x1 = x0 + float(m_width);
  const float y1 = y0 - float(m_height);
  batch.addQuad(x0, y0, x1, y1, m_uv[0].Xf(), m_uv[0].Yf(), m_uv[1].Xf(), m_uv[1].Yf());
  return m_advance;
}

FTTextureGlyph::FTTextureGlyph(FT_GlyphSlot slot, GLuint atlas, int x, int y, int atlasWidth, int atlasHeight)
    : FTGlyph(new FTTextureGlyphImpl(slot, atlas, x, y, atlasWidth, atlasHeight)) {}

const FTPoint& FTTextureGlyph::Render(const FTPoint& pen, int renderMode) {
  return static_cast<FTTextureGlyphImpl*>(m_impl)->RenderImpl(pen, renderMode);
}

void FTTextureGlyph::ResetActiveTexture() { g_activeTexture = 0; }

GLuint FTTextureGlyph::ActiveTexture() { return g_activeTexture; }
