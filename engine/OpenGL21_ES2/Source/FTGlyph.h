// A glyph of a font: its advance and box in pixels (y up from the baseline),
// and how it draws. FTGlyph forwards to its FTGlyphImpl. Main thread only.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include "FTPoint.h"

class FTGlyphImpl {
 public:
  // Records the slot's advance and the box of its outline (zeros when the
  // slot holds no outline).
  explicit FTGlyphImpl(FT_GlyphSlot slot);
  virtual ~FTGlyphImpl() = default;
  FTGlyphImpl(const FTGlyphImpl&) = delete;
  FTGlyphImpl& operator=(const FTGlyphImpl&) = delete;

  const FTPoint& Advance() const { return m_advance; }
  const FTBBox& BBox() const { return m_bBox; }
  FT_Error Error() const { return m_error; }

 protected:
  FTPoint m_advance;
  FTBBox m_bBox;
  FT_Error m_error = 0;
};

class FTGlyph {
 public:
  virtual ~FTGlyph();
  FTGlyph(const FTGlyph&) = delete;
  FTGlyph& operator=(const FTGlyph&) = delete;

  // Draws the glyph with its origin at pen; returns its advance.
  virtual const FTPoint& Render(const FTPoint& pen, int renderMode) = 0;
  virtual float Advance() const;
  virtual const FTBBox& BBox() const;
  virtual FT_Error Error() const;

 protected:
  explicit FTGlyph(FTGlyphImpl* impl) : m_impl(impl) {}
  FTGlyphImpl* m_impl;
};
