/*
 * Copies a glyph's advance and box out of FreeType's loaded slot at construction, so later loads
 * into that slot do not change them.
 */
#include "FTGlyph.h"

#include FT_OUTLINE_H

FTGlyphImpl::FTGlyphImpl(FT_GlyphSlot slot) {
  if (!slot) return;
  m_advance = FTPoint(double(slot->advance.x) / 64.0, double(slot->advance.y) / 64.0, 0);
  if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return;
  FT_BBox box;
  // This box encloses the curves' control points too, so it can exceed the visible shape.
  FT_Outline_Get_CBox(&slot->outline, &box);
  m_bBox = FTBBox(FTPoint(double(box.xMin) / 64.0, double(box.yMin) / 64.0, 0),
                  FTPoint(double(box.xMax) / 64.0, double(box.yMax) / 64.0, 0));
}

FTGlyph::~FTGlyph() { delete m_impl; }

float FTGlyph::Advance() const { return m_impl->Advance().Xf(); }

const FTBBox& FTGlyph::BBox() const { return m_impl->BBox(); }

FT_Error FTGlyph::Error() const { return m_impl->Error(); }
