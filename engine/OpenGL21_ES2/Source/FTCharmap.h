// Character codes to glyphs: FTCharToGlyphIndexMap maps a code (0 to 65535)
// to its slot in a font's glyph list through 256 buckets of 256 entries;
// FTCharmap adds the face's encoding and the glyph indices of codes 0 to 127.
// Codes above 65535 are never stored. Main thread only.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

class FTFace;

class FTCharToGlyphIndexMap {
 public:
  static constexpr int32_t kNoEntry = -1;
  static constexpr uint32_t kMaxCode = 0xFFFF;

  FTCharToGlyphIndexMap() = default;
  virtual ~FTCharToGlyphIndexMap();
  FTCharToGlyphIndexMap(const FTCharToGlyphIndexMap&) = delete;
  FTCharToGlyphIndexMap& operator=(const FTCharToGlyphIndexMap&) = delete;

  // Frees every bucket; the outer array stays.
  void clear();
  // The entry of code, kNoEntry when there is none (always above kMaxCode).
  int32_t find(uint32_t code) const;
  // Ignored for codes above kMaxCode.
  void insert(uint32_t code, int32_t index);

 private:
  int32_t** m_buckets = nullptr;
};

class FTCharmap {
 public:
  // Takes the face's selected character map, else selects its first; a face
  // without maps sets Error() to 0x96 (FT_Err_Invalid_CharMap_Format).
  explicit FTCharmap(FTFace* face);
  virtual ~FTCharmap() = default;

  FT_Encoding Encoding() const { return m_encoding; }
  // Selects an encoding (FT_Select_Charmap); on success the code-to-list map
  // is cleared (the index cache of codes 0 to 127 is kept).
  bool CharMap(FT_Encoding encoding);
  // The face's glyph index of code (0 when it has none).
  unsigned FontIndex(uint32_t code) const;
  // The glyph-list slot of code, 0 when it has none.
  uint32_t GlyphListIndex(uint32_t code) const;
  void InsertIndex(uint32_t code, uint32_t listIndex);
  FT_Error Error() const { return m_error; }

 private:
  FT_Encoding m_encoding = FT_ENCODING_NONE;
  FT_Face m_face = nullptr;
  FTCharToGlyphIndexMap m_charMap;
  unsigned m_indexCache[128] = {};
  FT_Error m_error = 0;
};
