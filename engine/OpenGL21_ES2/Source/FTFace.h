// One FreeType face opened from a file image in memory (face index 0), with
// its character size, its list of encodings and a kerning cache for the
// glyph indices 0 to 127. The bytes must outlive the face. Main thread only.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>

#include "FTPoint.h"
#include "FTSize.h"

class FTFace {
 public:
  // Opens the face (FT_New_Memory_Face); on failure Face() is null and
  // Error() is FreeType's code.
  FTFace(const unsigned char* buffer, size_t size);
  virtual ~FTFace();
  FTFace(const FTFace&) = delete;
  FTFace& operator=(const FTFace&) = delete;

  // Adds metrics from another file (FT_Attach_File / FT_Attach_Stream).
  bool Attach(const char* path);
  bool Attach(const unsigned char* buffer, size_t size);

  FT_Face* Face() const { return m_face; }
  // Applies a character size; on success the kerning cache starts over for
  // it (kerning is scaled by the size; pairs are cached as first asked). Error() copies the size's error.
  const FTSize& Size(uint32_t size, uint32_t res);
  const FTSize& Size() const { return m_size; }

  uint32_t CharMapCount() const;
  // The face's encodings, built on first request (null without a face).
  FT_Encoding* CharMapList();

  // The kerning between two glyph indices in pixels, (0, 0, 0) when the face
  // has no kerning or either index is 0.
  FTPoint KernAdvance(unsigned left, unsigned right);
  // Loads a glyph into the face's slot; null (Error() set) on failure.
  FT_GlyphSlot Glyph(unsigned index, FT_Int32 loadFlags);
  unsigned GlyphCount() const { return m_numGlyphs; }
  FT_Error Error() const { return m_error; }

 private:
  void BuildKerningCache();

  FT_Face* m_face = nullptr;
  FTSize m_size;
  int m_numGlyphs = 0;
  FT_Encoding* m_encodings = nullptr;
  bool m_hasKerning = false;
  float* m_kerningCache = nullptr;  // 128 x 128 pairs (x, y), [right * 128 + left]
  FT_Error m_error = 0;
};
