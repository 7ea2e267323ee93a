/*
 * Turns a character code into two numbers: the face's own glyph index, read from FreeType or from
 * a small table, and the caller's list slot, kept in a two-level table whose buckets are allocated
 * on the first insert into their range. The constructor must find or select a character map before
 * it fills the table of low codes, because those look-ups go through the selected map.
 */
#include "FTCharmap.h"

#include "FTFace.h"

namespace {
constexpr uint32_t kBuckets = 256;
}  // namespace

FTCharToGlyphIndexMap::~FTCharToGlyphIndexMap() {
  clear();
  delete[] m_buckets;
}

void FTCharToGlyphIndexMap::clear() {
  if (!m_buckets) return;
  for (uint32_t i = 0; i < kBuckets; ++i) {
    delete[] m_buckets[i];
    m_buckets[i] = nullptr;
  }
}

int32_t FTCharToGlyphIndexMap::find(uint32_t code) const {
  if (code > kMaxCode || !m_buckets) return kNoEntry;
  // Code 1046 lies in bucket 4, entry 22 (4 * 256 + 22); a null bucket means nothing was inserted
  // in that range.
  const int32_t* bucket = m_buckets[code / kBuckets];
  return bucket ? bucket[code % kBuckets] : kNoEntry;
}

void FTCharToGlyphIndexMap::insert(uint32_t code, int32_t index) {
  if (code > kMaxCode) return;
  if (!m_buckets) m_buckets = new int32_t*[kBuckets]();
  int32_t*& bucket = m_buckets[code / kBuckets];
  if (!bucket) {
    bucket = new int32_t[kBuckets];
    for (uint32_t i = 0; i < kBuckets; ++i) bucket[i] = kNoEntry;
  }
  bucket[code % kBuckets] = index;
}

FTCharmap::FTCharmap(FTFace* face) : m_face(face && face->Face() ? *face->Face() : nullptr) {
  if (!m_face) {
    m_error = FT_Err_Invalid_Face_Handle;
    return;
  }
  if (!m_face->charmap) {
    if (!m_face->num_charmaps) {
      m_error = FT_Err_Invalid_CharMap_Format;
      return;
    }
    m_error = FT_Set_Charmap(m_face, m_face->charmaps[0]);
    if (m_error) return;
  }
  m_encoding = m_face->charmap->encoding;
  for (unsigned code = 0; code < 128; ++code) m_indexCache[code] = FT_Get_Char_Index(m_face, code);
}

bool FTCharmap::CharMap(FT_Encoding encoding) {
  if (!m_face) return false;
  // Asking for the encoding already in use keeps the stored slots, so glyphs made so far are still
  // found.
  if (m_encoding == encoding) {
    m_error = 0;
    return true;
  }
  m_error = FT_Select_Charmap(m_face, encoding);
  if (m_error) return false;
  m_encoding = encoding;
  m_charMap.clear();
  return true;
}

unsigned FTCharmap::FontIndex(uint32_t code) const {
  if (code < 128) return m_indexCache[code];
  return m_face && m_face->charmap ? FT_Get_Char_Index(m_face, code) : 0;
}

uint32_t FTCharmap::GlyphListIndex(uint32_t code) const {
  const int32_t index = m_charMap.find(code);
  return index < 0 ? 0 : uint32_t(index);
}

void FTCharmap::InsertIndex(uint32_t code, uint32_t listIndex) { m_charMap.insert(code, int32_t(listIndex)); }
