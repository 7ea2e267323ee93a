/*
 * Measures and draws text one character at a time, making each glyph when it is first needed. The
 * text loops in FTFontImpl walk the string with an FTUnicodeStringItr, call CheckGlyph to get the
 * character's glyph into the glyph list, then ask the list for its box, advance or drawing.
 * CheckGlyph loads the glyph into the face's slot and calls back to the owner's MakeGlyph, so the
 * derived font decides what kind of glyph is stored. The list belongs to one size: FaceSize
 * replaces it, and without a list the loops return their starting values.
 */
#include "FTFont.h"

#include "FTCharmap.h"
#include "FTGlyph.h"
#include "FTGlyphContainer.h"
#include "FTUnicodeStringItr.h"

// FTFont forwards -----------------------------------------------------------

FTFont::~FTFont() { delete m_impl; }
bool FTFont::Attach(const unsigned char* buffer, size_t size) { return m_impl->Attach(buffer, size); }
bool FTFont::Attach(const char* path) { return m_impl->Attach(path); }
void FTFont::GlyphLoadFlags(FT_Int flags) { m_impl->GlyphLoadFlags(flags); }
bool FTFont::CharMap(FT_Encoding encoding) { return m_impl->CharMap(encoding); }
uint32_t FTFont::CharMapCount() const { return m_impl->CharMapCount(); }
FT_Encoding* FTFont::CharMapList() { return m_impl->CharMapList(); }
uint32_t FTFont::FaceSize() const { return m_impl->FaceSize(); }
bool FTFont::FaceSize(uint32_t size, uint32_t res) { return m_impl->FaceSize(size, res); }
void FTFont::Depth(float depth) { m_impl->Depth(depth); }
void FTFont::Outset(float front, float back) { m_impl->Outset(front, back); }
void FTFont::Outset(float outset) { m_impl->Outset(outset); }
void FTFont::UseDisplayList(bool use) { m_impl->UseDisplayList(use); }
float FTFont::Ascender() const { return m_impl->Ascender(); }
float FTFont::Descender() const { return m_impl->Descender(); }
float FTFont::LineHeight() const { return m_impl->LineHeight(); }
FTBBox FTFont::BBox(const char16_t* text, int len, FTPoint position, FTPoint spacing) {
  return m_impl->BBox(text, len, position, spacing);
}
FTBBox FTFont::BBox(const char* text, int len, FTPoint position, FTPoint spacing) {
  return m_impl->BBox(text, len, position, spacing);
}
float FTFont::Advance(const char16_t* text, int len, FTPoint spacing) {
  return m_impl->Advance(text, len, spacing);
}
float FTFont::Advance(const char* text, int len, FTPoint spacing) {
  return m_impl->Advance(text, len, spacing);
}
FTPoint FTFont::Render(const char16_t* text, int len, FTPoint position, FTPoint spacing, int renderMode) {
  return m_impl->Render(text, len, position, spacing, renderMode);
}
FTPoint FTFont::Render(const char* text, int len, FTPoint position, FTPoint spacing, int renderMode) {
  return m_impl->Render(text, len, position, spacing, renderMode);
}
FT_Error FTFont::Error() const { return m_impl->Error(); }

// FTFontImpl ------------------------------------------------------------------

FTFontImpl::FTFontImpl(FTFont* owner, const unsigned char* buffer, size_t size)
    : m_face(buffer, size), m_owner(owner) {
  m_error = m_face.Error();
  if (m_error) return;
  m_glyphList = new FTGlyphContainer(&m_face);
  m_error = m_glyphList->Error();
}

// Deleted in the body, so the glyphs are gone before m_face, a member, is destroyed and closes the
// face.
FTFontImpl::~FTFontImpl() { delete m_glyphList; }

bool FTFontImpl::Attach(const unsigned char* buffer, size_t size) {
  const bool ok = m_face.Attach(buffer, size);
  m_error = m_face.Error();
  return ok;
}

bool FTFontImpl::Attach(const char* path) {
  const bool ok = m_face.Attach(path);
  m_error = m_face.Error();
  return ok;
}

bool FTFontImpl::CharMap(FT_Encoding encoding) {
  if (!m_glyphList) return false;
  const bool ok = m_glyphList->CharMap(encoding);
  m_error = m_glyphList->Error();
  return ok;
}

// The list goes first because its glyphs were made at the old size; if a later step fails,
// CheckGlyph refuses all codes. An encoding chosen through CharMap survives, since the new list
// takes the map still selected in the face. An error of the new list is left in Error() while the
// result is true: the size itself was applied.
bool FTFontImpl::FaceSize(uint32_t size, uint32_t res) {
  delete m_glyphList;
  m_glyphList = nullptr;
  if (!m_face.Face()) return false;
  m_charSize = m_face.Size(size, res);
  m_error = m_face.Error();
  if (m_error) return false;
  m_glyphList = new FTGlyphContainer(&m_face);
  m_error = m_glyphList->Error();
  return true;
}

bool FTFontImpl::CheckGlyph(uint32_t code) {
  if (!m_glyphList || code > FTCharToGlyphIndexMap::kMaxCode) return false;
  if (m_glyphList->Glyph(code)) return true;
  // A face without character maps has no glyphs at all.
  if (m_glyphList->Error()) return false;
  // A code the face lacks has font index 0, FreeType's missing glyph, and is loaded like the
  // others.
  FT_GlyphSlot slot = m_face.Glyph(m_glyphList->FontIndex(code), m_loadFlags);
  if (!slot) {
    m_error = m_face.Error();
    return false;
  }
  // Made at once, while the slot still holds this glyph.
  FTGlyph* glyph = m_owner->MakeGlyph(slot);
  if (!glyph) {
    // Keeps an error already recorded; otherwise a nonzero code makes the failure visible in
    // Error().
    if (!m_error) m_error = 0x13;
    return false;
  }
  m_glyphList->Add(glyph, code);
  return true;
}

template <class T>
FTBBox FTFontImpl::BBoxOf(const T* text, int len, FTPoint position, FTPoint spacing) {
  FTBBox total;
  if (!text || !*text || !m_glyphList) return total;
  FTUnicodeStringItr<T> it(text);
  // The first character is handled outside the loop because spacing goes only in front of later
  // ones.
  const uint32_t first = FTUnicode::newlineAsSpace(*it);
  if (CheckGlyph(first)) {
    total = m_glyphList->BBox(first);
    total += position;
    position += FTPoint(m_glyphList->Advance(first, FTUnicode::newlineAsSpace(it.peekNext())), 0);
  }
  ++it;
  for (int i = 1; !it.atEnd() && (len < 0 || i < len); ++it, ++i) {
    const uint32_t code = *it;
    // A character without a glyph adds neither a box nor spacing.
    if (!CheckGlyph(code)) continue;
    // From position 0, with advances of 10, a spacing of 2 and no kerning, the second box moves by
    // 12 and the third by 24.
    position += spacing;
    FTBBox box = m_glyphList->BBox(code);
    box += position;
    total |= box;
    position += FTPoint(m_glyphList->Advance(code, it.peekNext()), 0);
  }
  return total;
}

template <class T>
float FTFontImpl::AdvanceOf(const T* text, int len, FTPoint spacing) {
  float advance = 0.0f;
  if (!m_glyphList) return advance;
  FTUnicodeStringItr<T> it(text);
  for (int i = 0; !it.atEnd() && (len < 0 || i < len); ++it, ++i) {
    const uint32_t code = FTUnicode::newlineAsSpace(*it);
    const uint32_t next = FTUnicode::newlineAsSpace(it.peekNext());
    if (CheckGlyph(code)) advance += m_glyphList->Advance(code, next);
    // Spacing follows a character when the text goes on after it, even beyond len: "AB" with len
    // 1, an advance of 10 and a spacing of 2 gives 12 plus kerning, while "A" gives 10. Calls for
    // single characters therefore add up to the advance of the whole text.
    if (next) advance += spacing.Xf();
  }
  return advance;
}

template <class T>
FTPoint FTFontImpl::RenderOf(const T* text, int len, FTPoint position, FTPoint spacing, int renderMode) {
  if (!m_glyphList) return position;
  FTUnicodeStringItr<T> it(text);
  for (int i = 0; !it.atEnd() && (len < 0 || i < len); ++it, ++i) {
    const uint32_t code = FTUnicode::newlineAsSpace(*it);
    const uint32_t next = FTUnicode::newlineAsSpace(it.peekNext());
    // Drawn at the pen before its own advance is added. A character without a glyph leaves the pen
    // here but still gets the spacing below, as in AdvanceOf.
    if (CheckGlyph(code)) position += m_glyphList->Render(code, next, position, renderMode);
    if (next) position += spacing;
  }
  return position;
}

// Virtual methods cannot be templates, so each text type has its own overload over the shared
// template.
FTBBox FTFontImpl::BBox(const char16_t* text, int len, FTPoint position, FTPoint spacing) {
  return BBoxOf(text, len, position, spacing);
}
FTBBox FTFontImpl::BBox(const char* text, int len, FTPoint position, FTPoint spacing) {
  return BBoxOf(text, len, position, spacing);
}
float FTFontImpl::Advance(const char16_t* text, int len, FTPoint spacing) {
  return AdvanceOf(text, len, spacing);
}
float FTFontImpl::Advance(const char* text, int len, FTPoint spacing) {
  return AdvanceOf(text, len, spacing);
}
FTPoint FTFontImpl::Render(const char16_t* text, int len, FTPoint position, FTPoint spacing, int renderMode) {
  return RenderOf(text, len, position, spacing, renderMode);
}
FTPoint FTFontImpl::Render(const char* text, int len, FTPoint position, FTPoint spacing, int renderMode) {
  return RenderOf(text, len, position, spacing, renderMode);
}
