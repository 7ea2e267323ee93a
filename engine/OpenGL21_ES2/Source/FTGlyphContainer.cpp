/*
 * Links character codes to glyph objects: the character map gives a code's position in m_glyphs,
 * and the face supplies the kerning that is added to a glyph's advance. Both measuring and drawing
 * turn newlines into spaces first, so the two agree on the pen's movement.
 */
#include "FTGlyphContainer.h"

#include "FTFace.h"
#include "FTGlyph.h"
#include "FTUnicodeStringItr.h"

FTGlyphContainer::FTGlyphContainer(FTFace* face) : m_face(face), m_charMap(face) {
  m_glyphs.push_back(nullptr);
  m_error = m_charMap.Error();
}

FTGlyphContainer::~FTGlyphContainer() {
  for (FTGlyph* glyph : m_glyphs) delete glyph;
}

bool FTGlyphContainer::CharMap(FT_Encoding encoding) {
  // After a switch, glyphs made under the previous encoding are no longer found by code but stay
  // in m_glyphs until the destructor deletes them.
  const bool ok = m_charMap.CharMap(encoding);
  m_error = m_charMap.Error();
  return ok;
}

void FTGlyphContainer::Add(FTGlyph* glyph, uint32_t code) {
  if (code > FTCharToGlyphIndexMap::kMaxCode) {
    delete glyph;
    return;
  }
  // The size before the push is the new glyph's index; with the null in slot 0, the first glyph
  // gets 1.
  m_charMap.InsertIndex(code, m_glyphs.size());
  m_glyphs.push_back(glyph);
}

FTGlyph* FTGlyphContainer::Glyph(uint32_t code) const { return m_glyphs[m_charMap.GlyphListIndex(code)]; }

FTBBox FTGlyphContainer::BBox(uint32_t code) const {
  const FTGlyph* glyph = Glyph(code);
  return glyph ? glyph->BBox() : FTBBox();
}

float FTGlyphContainer::Advance(uint32_t code, uint32_t next) {
  code = FTUnicode::newlineAsSpace(code);
  next = FTUnicode::newlineAsSpace(next);
  const float kern = m_face->KernAdvance(FontIndex(code), FontIndex(next)).Xf();
  const FTGlyph* glyph = Glyph(code);
  return kern + (glyph ? glyph->Advance() : 0.0f);
}

FTPoint FTGlyphContainer::Render(uint32_t code, uint32_t next, FTPoint pen, int renderMode) {
  code = FTUnicode::newlineAsSpace(code);
  next = FTUnicode::newlineAsSpace(next);
  FTPoint kern = m_face->KernAdvance(FontIndex(code), FontIndex(next));
  if (m_face->Error()) return kern;
  if (FTGlyph* glyph = Glyph(code)) kern += glyph->Render(pen, renderMode);
  return kern;
}
