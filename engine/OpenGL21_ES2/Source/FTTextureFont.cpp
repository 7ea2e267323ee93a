/*
 * Packs glyph bitmaps into alpha atlas textures and sets the GL state for drawing them. MakeGlyph
 * forwards to MakeGlyphImpl, which derives a cell size from the face metrics, makes an atlas when
 * there is none or the newest is full, and hands the next free spot to a new FTTextureGlyph. New
 * glyphs go to the newest atlas; older ones stay for the glyphs already placed there. The
 * context-rebuild flag and the texture size limit are shared by all fonts.
 */
#include "FTTextureFont.h"

#include <algorithm>
#include <vector>

#include "FTTextureGlyph.h"
#include "GLCheck.h"
#include "GraphicsManager.h"
#include "KivLog.h"
#include "SaturatingCast.h"

namespace {

bool g_contextRebuild = false;
int g_maxTextureSizeLimit = 0;

// Gives 1 for values of 1 and below and stops at 2^30, so the result fits an int.
int nextPowerOfTwo(int64_t value) {
  int64_t p = 1;
  while (p < value && p < (int64_t(1) << 30)) p <<= 1;
  return int(p);
}

FTTextureFontImpl* impl(FTFontImpl* i) { return static_cast<FTTextureFontImpl*>(i); }

}  // namespace

FTAtlasSize ftAtlasSize(int remaining, int total, int cellWidth, int cellHeight, int gap, int maxSize) {
  FTAtlasSize size;
  if (cellWidth <= 0 || cellHeight <= 0 || int64_t(cellWidth) + 2 * gap > maxSize ||
      int64_t(cellHeight) + 2 * gap > maxSize)
    return size;
  // The total is replaced too, so a further atlas gets rows for 32 glyphs only: cells of 20x24,
  // gap 3 and limit 1024 give 1024x32.
  if (remaining <= 0) remaining = total = FTTextureFontImpl::kMoreGlyphs;
  size.width = std::min(nextPowerOfTwo(int64_t(remaining) * cellWidth + 2 * gap), maxSize);
  // With 200 glyphs of 20x24, gap 3 and limit 1024, the width 4006 rounds up to 4096 and is cut to
  // 1024. A row then holds (1024 - 6) / 20 = 50 glyphs, 200 / 50 + 1 gives 5 rows, and 5 * 24 + 6
  // = 126 rounds up to 128. The added row takes the remainder of the division.
  const int perRow = std::max(1, (size.width - 2 * gap) / cellWidth);
  // The gaps above the first row and below the last are kept as well.
  const int64_t rows = total / perRow + 1;
  size.height = std::min(nextPowerOfTwo(rows * cellHeight + 2 * gap), maxSize);
  return size;
}

// FTTextureFont -----------------------------------------------------------------

FTTextureFont::FTTextureFont(const unsigned char* buffer, size_t size)
    : FTFont(new FTTextureFontImpl(this, buffer, size)) {}

FTTextureFont::~FTTextureFont() = default;

FTGlyph* FTTextureFont::MakeGlyph(FT_GlyphSlot slot) { return impl(m_impl)->MakeGlyphImpl(slot); }

bool FTTextureFont::setContextRebuild(bool rebuilding) {
  const bool previous = g_contextRebuild;
  g_contextRebuild = rebuilding;
  return previous;
}

bool FTTextureFont::isContextRebuild() { return g_contextRebuild; }

int FTTextureFont::setMaxTextureSizeLimit(int limit) {
  const int previous = g_maxTextureSizeLimit;
  g_maxTextureSizeLimit = limit > 0 ? limit : 0;
  return previous;
}

uint32_t FTTextureFont::AtlasCount() const {
  return static_cast<const FTTextureFontImpl*>(m_impl)->AtlasCount();
}
GLuint FTTextureFont::Atlas(uint32_t i) const {
  return static_cast<const FTTextureFontImpl*>(m_impl)->Atlas(i);
}
int FTTextureFont::AtlasWidth() const { return static_cast<const FTTextureFontImpl*>(m_impl)->AtlasWidth(); }
int FTTextureFont::AtlasHeight() const {
  return static_cast<const FTTextureFontImpl*>(m_impl)->AtlasHeight();
}

// FTTextureFontImpl -------------------------------------------------------------

FTTextureFontImpl::FTTextureFontImpl(FTFont* owner, const unsigned char* buffer, size_t size)
    : FTFontImpl(owner, buffer, size) {
  m_loadFlags = FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP;
  m_numGlyphs = m_remGlyphs = std::min(int(m_face.GlyphCount()), kPlannedGlyphs);
}

FTTextureFontImpl::~FTTextureFontImpl() { DropTextures(); }

void FTTextureFontImpl::DropTextures() {
  // Abandoning must come before the clear: a name from a lost context may already belong to
  // another texture in the new one, and deleting it would destroy that texture.
  if (g_contextRebuild)
    for (GLTextureName& name : m_textures) name.abandon();
  m_textures.clear();
}

bool FTTextureFontImpl::FaceSize(uint32_t size, uint32_t res) {
  if (!m_textures.empty()) {
    DropTextures();
    // The new size needs new cells, so the plan starts afresh; the emptied list makes
    // MakeGlyphImpl create an atlas and reset its offsets.
    m_numGlyphs = m_remGlyphs = std::min(int(m_face.GlyphCount()), kPlannedGlyphs);
  }
  return FTFontImpl::FaceSize(size, res);
}

int FTTextureFontImpl::MaxTextureSize() {
  // GL is asked once and the answer kept; the preset 1024 stands if the query writes nothing. The
  // limit is read on each call, so a change counts from the next one.
  if (!m_maxTextureSize) {
    m_maxTextureSize = 1024;
    KIV_GL(glGetIntegerv(GL_MAX_TEXTURE_SIZE, &m_maxTextureSize));
    if (m_maxTextureSize <= 0) m_maxTextureSize = 1024;
  }
  return g_maxTextureSizeLimit ? g_maxTextureSizeLimit : m_maxTextureSize;
}

void FTTextureFontImpl::CalculateTextureSize() {
  const FTAtlasSize size =
      ftAtlasSize(m_remGlyphs, m_numGlyphs, m_glyphWidth, m_glyphHeight, m_padding, MaxTextureSize());
  m_textureWidth = size.width;
  m_textureHeight = size.height;
}

GLuint FTTextureFontImpl::CreateTexture() {
  CalculateTextureSize();
  GLint bound = 0;
  KIV_GL(glActiveTexture(GL_TEXTURE0));
  // An atlas can be made in the middle of a text. The old binding is put back below so that the
  // active glyph texture still matches what GL has bound.
  KIV_GL(glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound));
  GLTextureName name;
  name.create();
  KIV_GL(glBindTexture(GL_TEXTURE_2D, name.get()));
  KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
  KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
  KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
  KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
  {
    // Without data the texture's contents would be undefined, and linear filtering could pull
    // stray pixels from the gaps into glyph edges.
    std::vector<unsigned char> zeros(size_t(m_textureWidth) * size_t(m_textureHeight), 0);
    KIV_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, m_textureWidth, m_textureHeight, 0, GL_ALPHA,
                        GL_UNSIGNED_BYTE, zeros.data()));
  }
  KIV_GL(glBindTexture(GL_TEXTURE_2D, GLuint(bound)));
  const GLuint id = name.get();
  m_textures.push_back(std::move(name));
  return id;
}

FTGlyph* FTTextureFontImpl::MakeGlyphImpl(FT_GlyphSlot slot) {
  // Cells are rounded to the nearest pixel and are at least 1, as ftAtlasSize refuses smaller
  // ones. The size must be applied before this, since the metrics are 0 until then.
  m_glyphHeight = std::max(1, saturatingCast<int>(m_charSize.Height() + 0.5f));
  m_glyphWidth = std::max(1, saturatingCast<int>(m_charSize.Width() + 0.5f));
  const int maxSize = MaxTextureSize();
  if ((m_glyphWidth + 2 * m_padding > maxSize || m_glyphHeight + 2 * m_padding > maxSize)) {
    if (!m_loggedTooLarge)
      KIV_LOG("ERROR: Glyph cells of %dx%d pixels do not fit a %d pixel texture - glyphs skipped",
              m_glyphWidth, m_glyphHeight, maxSize);
    m_loggedTooLarge = true;
    return nullptr;
  }
  if (m_textures.empty()) {
    CreateTexture();
    m_xOffset = m_yOffset = m_padding;
  }
  // A row ends when a full cell no longer fits, even if this glyph is narrower: at width 1024 and
  // cell width 20, past x = 1004. If the next row does not fit either, a new atlas is begun with x
  // already back at the gap.
  if (m_xOffset > m_textureWidth - m_glyphWidth) {
    m_xOffset = m_padding;
    m_yOffset += m_glyphHeight;
    if (m_yOffset > m_textureHeight - m_glyphHeight) {
      CreateTexture();
      m_yOffset = m_padding;
    }
  }
  auto* glyph = new FTTextureGlyph(slot, m_textures.back().get(), m_xOffset, m_yOffset, m_textureWidth,
                                   m_textureHeight);
  const FTBBox& box = glyph->BBox();
  // Moves on by the glyph's own box width, not the cell's, so narrow glyphs pack closer: a box 9.2
  // wide with gap 3 advances 12.
  m_xOffset += saturatingCast<int>(box.Upper().X() - box.Lower().X() + m_padding + 0.5);
  --m_remGlyphs;
  return glyph;
}

void FTTextureFontImpl::PrepareRender() {
  // Once per text draw: a wrapped text calls Render for every character, and
  // nothing between those calls changes this state.
  if (FTTextureGlyph::ActiveTexture() != 0) return;
  KIV_GL(glEnable(GL_BLEND));
  KIV_GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  GraphicsManager::getInstance()->setTextureEnabled(true);
}

FTPoint FTTextureFontImpl::Render(const char16_t* text, int len, FTPoint position, FTPoint spacing,
                                  int renderMode) {
  // Must run before the glyphs draw, as the first one to bind its atlas makes the active texture
  // nonzero and the setup is then skipped.
  PrepareRender();
  return FTFontImpl::Render(text, len, position, spacing, renderMode);
}

FTPoint FTTextureFontImpl::Render(const char* text, int len, FTPoint position, FTPoint spacing,
                                  int renderMode) {
  PrepareRender();
  return FTFontImpl::Render(text, len, position, spacing, renderMode);
}
