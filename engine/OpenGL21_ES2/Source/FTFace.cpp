/*
 * Opens a face from memory and serves its glyphs, encodings and kerning through one heap-held
 * FT_Face handle. A null handle marks a failed open and is tested before a glyph, a kerning or an
 * encoding is read. Kerning is cached only after Size() has succeeded once; until then KernAdvance
 * asks FreeType on each call.
 */
#include "FTFace.h"

#include <algorithm>

#include "FTLibrary.h"

namespace {
constexpr unsigned kCachedIndices = 128;
// A cache entry not looked up yet (no kerning is this large).
constexpr float kUnknown = 1e30f;
}  // namespace

FTFace::FTFace(const unsigned char* buffer, size_t size) {
  const FT_Library* library = FTLibrary::Instance().GetLibrary();
  if (!library) {
    m_error = FTLibrary::Instance().Error();
    return;
  }
  m_face = new FT_Face;
  m_error = FT_New_Memory_Face(*library, buffer, FT_Long(size), 0, m_face);
  if (m_error) {
    // Freed and nulled so that the destructor does not hand an unopened face to FT_Done_Face.
    delete m_face;
    m_face = nullptr;
    return;
  }
  m_numGlyphs = int((*m_face)->num_glyphs);
  m_hasKerning = FT_HAS_KERNING((*m_face));
}

FTFace::~FTFace() {
  delete[] m_kerningCache;
  delete[] m_encodings;
  if (m_face) {
    FT_Done_Face(*m_face);
    delete m_face;
  }
}

bool FTFace::Attach(const char* path) {
  if (!m_face) return false;
  m_error = FT_Attach_File(*m_face, path);
  return m_error == 0;
}

bool FTFace::Attach(const unsigned char* buffer, size_t size) {
  if (!m_face) return false;
  FT_Open_Args args = {};
  args.flags = FT_OPEN_MEMORY;
  args.memory_base = buffer;
  args.memory_size = FT_Long(size);
  m_error = FT_Attach_Stream(*m_face, &args);
  return m_error == 0;
}

const FTSize& FTFace::Size(uint32_t size, uint32_t res) {
  m_size.CharSize(m_face, size, res, res);
  m_error = m_size.Error();
  if (!m_error) BuildKerningCache();
  return m_size;
}

uint32_t FTFace::CharMapCount() const { return m_face ? uint32_t((*m_face)->num_charmaps) : 0; }

FT_Encoding* FTFace::CharMapList() {
  if (!m_face) return nullptr;
  if (!m_encodings) {
    const uint32_t n = CharMapCount();
    // At least one element, so a face without maps still gives a non-null list.
    m_encodings = new FT_Encoding[n ? n : 1]();
    for (uint32_t i = 0; i < n; ++i) m_encodings[i] = (*m_face)->charmaps[i]->encoding;
  }
  return m_encodings;
}

FTPoint FTFace::KernAdvance(unsigned left, unsigned right) {
  if (!m_hasKerning || !left || !right || !m_face) return FTPoint();
  // Left 65 and right 86 start at 2 * (86 * 128 + 65) = 22146, with y right after x. Pairs with an
  // index of 128 or more bypass the cache.
  float* pair = m_kerningCache && left < kCachedIndices && right < kCachedIndices
                    ? m_kerningCache + 2 * (right * kCachedIndices + left)
                    : nullptr;
  if (pair && pair[0] != kUnknown) return FTPoint(pair[0], pair[1], 0);
  FT_Vector kern;
  // A failed look-up counts as no kerning, is cached as such and leaves m_error alone.
  if (FT_Get_Kerning(*m_face, left, right, FT_KERNING_UNFITTED, &kern)) kern.x = kern.y = 0;
  // Converts from 1/64 pixel: -96 becomes -1.5.
  const FTPoint result(double(kern.x) / 64.0, double(kern.y) / 64.0, 0);
  if (pair) pair[0] = result.Xf(), pair[1] = result.Yf();
  return result;
}

void FTFace::BuildKerningCache() {
  delete[] m_kerningCache;
  m_kerningCache = nullptr;
  if (!m_hasKerning || !m_face) return;
  // Filled pair by pair on first use: a new size costs no 16384 look-ups.
  m_kerningCache = new float[kCachedIndices * kCachedIndices * 2];
  std::fill(m_kerningCache, m_kerningCache + kCachedIndices * kCachedIndices * 2, kUnknown);
}

FT_GlyphSlot FTFace::Glyph(unsigned index, FT_Int32 loadFlags) {
  if (!m_face) return nullptr;
  // The slot belongs to the face and the next load overwrites it, so read it before loading
  // another glyph.
  m_error = FT_Load_Glyph(*m_face, index, loadFlags);
  return m_error ? nullptr : (*m_face)->glyph;
}
