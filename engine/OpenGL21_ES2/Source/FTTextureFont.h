// The texture font: glyphs rendered on first use into 8-bit alpha atlas
// textures and drawn as quads of the graphics manager's glyph batch. The
// caller begins the batch, sets the shader's matrix and colour, resets the
// active glyph texture (FTTextureGlyph::ResetActiveTexture) before its first
// Render and flushes the batch after its last; the first Render after the
// reset sets alpha blending and texturing for all of them. Main thread only, with the GL
// context current.
//
// At most 200 glyphs are planned for (the face's glyph count capped at 200):
// the first atlas is sized to hold them; once they are used up every further
// atlas is sized for 32 more. A glyph cell that no atlas could hold makes no
// glyph (logged once per font).
#pragma once
#include <GLES2/gl2.h>

#include "FTFont.h"
#include "FTVector.h"
#include "GLName.h"

class FTTextureFont : public FTFont {
 public:
  // Opens the face over the bytes, which must outlive the font; a face
  // FreeType refuses leaves Error() nonzero and a font that yields nothing.
  FTTextureFont(const unsigned char* buffer, size_t size);
  ~FTTextureFont() override;
  FTGlyph* MakeGlyph(FT_GlyphSlot slot) override;

  // The context-rebuild flag: while set, deleting or resizing a texture font
  // forgets its atlas names instead of deleting them (their context is gone).
  // Returns the previous value.
  static bool setContextRebuild(bool rebuilding);
  static bool isContextRebuild();
  // The largest atlas side; 0 (the default) asks GL (GL_MAX_TEXTURE_SIZE).
  // Returns the previous value.
  static int setMaxTextureSizeLimit(int limit);

  // The atlases made so far, oldest first.
  uint32_t AtlasCount() const;
  GLuint Atlas(uint32_t i) const;
  int AtlasWidth() const;
  int AtlasHeight() const;
};

// The atlas side lengths for the glyphs still planned (remaining) and all of
// them (total), the cell size and the gap, capped at maxSize: width from the
// remaining glyphs in one row, height from the rows all of them need. A used
// up plan (remaining 0 or below) sizes for 32 glyphs; a row holds at least
// one glyph. {0, 0} when a cell and its gaps exceed maxSize on either side.
struct FTAtlasSize {
  int width = 0;
  int height = 0;
};
FTAtlasSize ftAtlasSize(int remaining, int total, int cellWidth, int cellHeight, int gap, int maxSize);

class FTTextureFontImpl : public FTFontImpl {
 public:
  static constexpr int kPlannedGlyphs = 200;
  static constexpr int kMoreGlyphs = 32;

  FTTextureFontImpl(FTFont* owner, const unsigned char* buffer, size_t size);
  ~FTTextureFontImpl() override;

  // Drops the atlases (forgotten under the context-rebuild flag), then
  // applies the size.
  bool FaceSize(uint32_t size, uint32_t res) override;
  // Enables alpha blending and texturing when no glyph texture is active (the
  // first Render after ResetActiveTexture), then draws (the active glyph
  // texture is left as it is: see FTTextureFont).
  FTPoint Render(const char16_t* text, int len, FTPoint position, FTPoint spacing, int renderMode) override;
  FTPoint Render(const char* text, int len, FTPoint position, FTPoint spacing, int renderMode) override;

  FTGlyph* MakeGlyphImpl(FT_GlyphSlot slot);

  uint32_t AtlasCount() const { return m_textures.size(); }
  GLuint Atlas(uint32_t i) const { return m_textures[i].get(); }
  int AtlasWidth() const { return m_textureWidth; }
  int AtlasHeight() const { return m_textureHeight; }

 private:
  void DropTextures();
  int MaxTextureSize();
  void CalculateTextureSize();
  GLuint CreateTexture();
  void PrepareRender();

  int m_maxTextureSize = 0;
  int m_textureWidth = 0;
  int m_textureHeight = 0;
  FTVector<GLTextureName> m_textures;
  int m_glyphHeight = 0;
  int m_glyphWidth = 0;
  int m_padding = 3;
  int m_numGlyphs = 0;
  int m_remGlyphs = 0;
  int m_xOffset = 0;
  int m_yOffset = 0;
  bool m_loggedTooLarge = false;
};
