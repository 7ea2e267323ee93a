// A font: a face at a character size with its glyphs made on first use.
// FTFont forwards every operation to its FTFontImpl; FTTextureFont is the one
// kind built. Every text operation exists for 8-bit texts (UTF-8) and 16-bit
// texts (UTF-16); texts end at their terminating 0, and a len of 0 or more
// counts characters (a len below 0: up to the terminator). Characters above
// U+FFFF have no glyph: they are skipped in measuring and drawing.
//
// A font whose face failed to open has Error() set and measures zero boxes,
// zero advances and leaves positions unchanged; a face without character
// maps sets Error() to 0x96 and has no glyphs. Main thread only.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>

#include "FTFace.h"
#include "FTPoint.h"

class FTGlyph;
class FTGlyphContainer;
class FTFontImpl;

class FTFont {
 public:
  virtual ~FTFont();
  FTFont(const FTFont&) = delete;
  FTFont& operator=(const FTFont&) = delete;

  virtual bool Attach(const unsigned char* buffer, size_t size);
  virtual bool Attach(const char* path);
  virtual void GlyphLoadFlags(FT_Int flags);
  virtual bool CharMap(FT_Encoding encoding);
  virtual uint32_t CharMapCount() const;
  virtual FT_Encoding* CharMapList();
  virtual uint32_t FaceSize() const;
  // Applies a character size in points at res dpi: the glyphs made so far
  // are dropped. False (Error() set, no glyphs until a later size succeeds)
  // on failure.
  virtual bool FaceSize(uint32_t size, uint32_t res = 72);
  virtual void Depth(float depth);
  virtual void Outset(float front, float back);
  virtual void Outset(float outset);
  virtual void UseDisplayList(bool use);
  virtual float Ascender() const;
  virtual float Descender() const;
  virtual float LineHeight() const;
  // The box of the text drawn from position, spacing added between
  // characters; makes the text's glyphs.
  virtual FTBBox BBox(const char16_t* text, int len = -1, FTPoint position = FTPoint(),
                      FTPoint spacing = FTPoint());
  virtual FTBBox BBox(const char* text, int len = -1, FTPoint position = FTPoint(),
                      FTPoint spacing = FTPoint());
  virtual float Advance(const char16_t* text, int len = -1, FTPoint spacing = FTPoint());
  virtual float Advance(const char* text, int len = -1, FTPoint spacing = FTPoint());
  // Draws the text from position; returns the pen after it.
  virtual FTPoint Render(const char16_t* text, int len = -1, FTPoint position = FTPoint(),
                         FTPoint spacing = FTPoint(), int renderMode = 0xFFFF);
  virtual FTPoint Render(const char* text, int len = -1, FTPoint position = FTPoint(),
                         FTPoint spacing = FTPoint(), int renderMode = 0xFFFF);
  virtual FT_Error Error() const;
  // Makes the glyph of the face's loaded slot; null when it cannot.
  virtual FTGlyph* MakeGlyph(FT_GlyphSlot slot) = 0;

 protected:
  explicit FTFont(FTFontImpl* impl) : m_impl(impl) {}
  FTFontImpl* m_impl;
};

class FTFontImpl {
 public:
  // Opens the face over the bytes (which must outlive the font).
  FTFontImpl(FTFont* owner, const unsigned char* buffer, size_t size);
  virtual ~FTFontImpl();
  FTFontImpl(const FTFontImpl&) = delete;
  FTFontImpl& operator=(const FTFontImpl&) = delete;

  virtual bool Attach(const unsigned char* buffer, size_t size);
  virtual bool Attach(const char* path);
  virtual void GlyphLoadFlags(FT_Int flags) { m_loadFlags = flags; }
  virtual bool CharMap(FT_Encoding encoding);
  virtual uint32_t CharMapCount() const { return m_face.CharMapCount(); }
  virtual FT_Encoding* CharMapList() { return m_face.CharMapList(); }
  virtual void UseDisplayList(bool use) { m_useDisplayLists = use; }
  virtual float Ascender() const { return m_charSize.Ascender(); }
  virtual float Descender() const { return m_charSize.Descender(); }
  virtual float LineHeight() const { return m_charSize.Height(); }
  virtual uint32_t FaceSize() const { return m_charSize.CharSize(); }
  virtual bool FaceSize(uint32_t size, uint32_t res);
  virtual void Depth(float) {}
  virtual void Outset(float, float) {}
  virtual void Outset(float) {}
  virtual FTBBox BBox(const char16_t* text, int len, FTPoint position, FTPoint spacing);
  virtual FTBBox BBox(const char* text, int len, FTPoint position, FTPoint spacing);
  virtual float Advance(const char16_t* text, int len, FTPoint spacing);
  virtual float Advance(const char* text, int len, FTPoint spacing);
  virtual FTPoint Render(const char16_t* text, int len, FTPoint position, FTPoint spacing, int renderMode);
  virtual FTPoint Render(const char* text, int len, FTPoint position, FTPoint spacing, int renderMode);

  FT_Error Error() const { return m_error; }
  const FTSize& CharSizeInfo() const { return m_charSize; }
  FTFace& Face() { return m_face; }

 protected:
  // The glyph of code exists or was made now; false when it cannot be (no
  // glyphs, no such code in range, the load or the make failed).
  bool CheckGlyph(uint32_t code);

  template <class T>
  FTBBox BBoxOf(const T* text, int len, FTPoint position, FTPoint spacing);
  template <class T>
  float AdvanceOf(const T* text, int len, FTPoint spacing);
  template <class T>
  FTPoint RenderOf(const T* text, int len, FTPoint position, FTPoint spacing, int renderMode);

  FTFace m_face;
  FTSize m_charSize;
  bool m_useDisplayLists = true;
  FT_Int m_loadFlags = 0;
  FT_Error m_error = 0;
  FTFont* m_owner;
  FTGlyphContainer* m_glyphList = nullptr;
};
