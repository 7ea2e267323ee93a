// A glyph rendered once into an 8-bit alpha atlas texture and drawn as one
// quad of the graphics manager's glyph batch. Main thread only, with the GL
// context current.
//
// The glyphs remember which atlas they bound last (the active glyph
// texture): a glyph on another atlas flushes the batch and binds its own.
// Whoever binds another texture between glyph draws, or starts drawing text
// after other drawing, calls ResetActiveTexture first.
#pragma once
#include <GLES2/gl2.h>

#include "FTGlyph.h"

class FTTextureGlyphImpl : public FTGlyphImpl {
 public:
  // Renders the slot (8-bit anti-aliased) and uploads the bitmap into the
  // atlas at (x, y). A slot that does not render, or a bitmap that would not
  // fit inside the atlas there, gives a glyph without pixels (advance and box
  // kept). The texture binding is as before.
  FTTextureGlyphImpl(FT_GlyphSlot slot, GLuint atlas, int x, int y, int atlasWidth, int atlasHeight);
  ~FTTextureGlyphImpl() override = default;

  // Queues the quad at pen (flushing and binding first when the atlas is not
  // the active one); returns the advance. The mode is not used.
  virtual const FTPoint& RenderImpl(const FTPoint& pen, int renderMode);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const FTPoint& Corner() const { return m_corner; }
  const FTPoint& UV0() const { return m_uv[0]; }
  const FTPoint& UV1() const { return m_uv[1]; }
  GLuint Atlas() const { return m_atlas; }

 private:
  int m_width = 0;
  int m_height = 0;
  FTPoint m_corner;  // the bitmap's left and top bearing
  FTPoint m_uv[2];
  GLuint m_atlas = 0;
};

class FTTextureGlyph : public FTGlyph {
 public:
  FTTextureGlyph(FT_GlyphSlot slot, GLuint atlas, int x, int y, int atlasWidth, int atlasHeight);
  const FTPoint& Render(const FTPoint& pen, int renderMode) override;
  const FTTextureGlyphImpl& Impl() const { return *static_cast<const FTTextureGlyphImpl*>(m_impl); }

  // The atlas the glyphs bound last (0: none). Setting 0 makes the next
  // glyph bind its atlas.
  static void ResetActiveTexture();
  static GLuint ActiveTexture();
};
