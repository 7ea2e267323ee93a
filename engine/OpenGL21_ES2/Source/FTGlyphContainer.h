// A font's glyphs by character code, over one face and its character map.
// Slot 0 of the glyph list is empty: list index 0 means no glyph. Owns its
// glyphs. Main thread only.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

#include "FTCharmap.h"
#include "FTPoint.h"
#include "FTVector.h"

class FTFace;
class FTGlyph;

class FTGlyphContainer {
 public:
  explicit FTGlyphContainer(FTFace* face);
  ~FTGlyphContainer();
  FTGlyphContainer(const FTGlyphContainer&) = delete;
  FTGlyphContainer& operator=(const FTGlyphContainer&) = delete;

  bool CharMap(FT_Encoding encoding);
  unsigned FontIndex(uint32_t code) const { return m_charMap.FontIndex(code); }
  // Takes the glyph; the code maps to it (codes above 65535 are not stored,
  // the glyph is then deleted).
  void Add(FTGlyph* glyph, uint32_t code);
  // The glyph of code, null when none was made.
  FTGlyph* Glyph(uint32_t code) const;
  FTBBox BBox(uint32_t code) const;
  // The glyph's advance plus the kerning towards next (newlines count as
  // spaces).
  float Advance(uint32_t code, uint32_t next);
  // Draws the glyph at pen; returns the kerning plus its advance, or only the
  // kerning when the face reports an error.
  FTPoint Render(uint32_t code, uint32_t next, FTPoint pen, int renderMode);
  FT_Error Error() const { return m_error; }

 private:
  FTFace* m_face;
  FTCharmap m_charMap;
  FTVector<FTGlyph*> m_glyphs;
  FT_Error m_error = 0;
};
