/*
 * Plays the animations of a sprite resource and draws the current cell. setSpriteResource builds
 * the actor's own animation objects and m_current points at the map node being played; update
 * advances it, and currentCell turns its frame number into the cell that sizing, drawing and hit
 * testing use. render and hitTest share quadMatrix, so a tested point goes back through the same
 * transform that placed the picture.
 */
#include "GxActor2DSprite.h"

#include <algorithm>
#include <cmath>

#include "GraphicsManager.h"
#include "GxAnim2DSprite.h"
#include "GxMovieTexture.h"
#include "GxTexture.h"
#include "KivAssert.h"
#include "Matrix3D.h"
#include "SaturatingCast.h"

namespace {

// Clamps rather than wraps: 40000 becomes 32767, where a bare cast would give a negative number.
int16_t i16(int32_t v) { return int16_t(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX)); }

// The movie texture of an animation whose only cell is a movie cell, or null.
GxMovieTexture* onlyMovie(GxSpriteResource::ResAnim* res) {
  if (!res || res->getCellCount() != 1) return nullptr;
  const GxSpriteResource::ResCell& cell = res->cellAt(0);
  // A framesPerCell of -1 marks a movie cell. The cast below still gives null when its texture is
  // of another class.
  if (cell.framesPerCell != -1) return nullptr;
  return dynamic_cast<GxMovieTexture*>(cell.texture);
}

}  // namespace

// Inside a constructor the virtual call resolves to this class's reset, not to a subclass's.
GxActor2DSprite::GxActor2DSprite() { reset(); }

GxActor2DSprite::~GxActor2DSprite() { clearAnims(); }

void GxActor2DSprite::clearAnims() {
  m_pSpriteResource = nullptr;
  for (GxMovieTexture* movie : m_movies) movie->stopMovie();
  m_movies.clear();
  // The map holds plain pointers, so the animations are deleted before the nodes are cleared.
  // m_current points at one of those nodes and has to be nulled as well.
  for (auto* n = m_anims.first(); n; n = m_anims.next(n)) delete n->value;
  m_anims.clear();
  m_current = nullptr;
}

void GxActor2DSprite::reset() {
  clearAnims();
  GxActor2D::reset();
}

void GxActor2DSprite::setSpriteResource(GxSpriteResource* resource) {
  clearAnims();
  if (!resource) return;
  m_pSpriteResource = resource;
  const GxSpriteResource::AnimMap& anims = resource->getAnimations();
  for (auto* n = anims.first(); n; n = anims.next(n)) {
    auto* anim = new GxAnim2DSprite(this);
    m_anims.insert(anim, n->key);
    anim->setResAnim(n->value);
    anim->copyFrom(*n->value);
    // Movies start for every animation that qualifies, not just for the one that becomes current.
    if (GxMovieTexture* movie = onlyMovie(n->value)) {
      movie->startMovie();
      m_movies.push_back(movie);
    }
  }
  m_current = m_anims.first();
}

void GxActor2DSprite::setAnim(const KivWString& name) {
  AnimMap::Node* n = m_anims.find(name);
  if (!n) return;
  m_current = n;
  // Naming the animation that is already current also starts it again.
  n->value->restart();
}

void GxActor2DSprite::update(float dt) {
  if (m_current) m_current->value->update(dt);
}

GxSpriteResource::ResCell* GxActor2DSprite::currentCell() const {
  if (!m_current) return nullptr;
  GxSpriteResource::ResAnim* res = m_current->value->getResAnim();
  KIV_ASSERT(res, "m_pResAnim is NULL in GxActor2DSprite::render()");
  // Covers the case where execution goes on after the assert.
  if (!res) return nullptr;
  return res->getCell(saturatingCast<uint32_t>(m_current->value->getFrame()));
}

Vector2 GxActor2DSprite::getFrameSize() const {
  const GxSpriteResource::ResCell* cell = currentCell();
  if (!cell) return {0, 0};
  if (m_grid9) return {float(m_left + m_innerWidth + m_right), float(m_top + m_innerHeight + m_bottom)};
  return {float(cell->width), float(cell->height)};
}

Vector2 GxActor2DSprite::getRefPixel() const {
  const GxSpriteResource::ResCell* cell = currentCell();
  return cell ? cell->refpixel : Vector2{0, 0};
}

GxTexture* GxActor2DSprite::getCurrentTexture() const {
  const GxSpriteResource::ResCell* cell = currentCell();
  return cell ? cell->texture : nullptr;
}

const GxColourBuffer* GxActor2DSprite::getDrawnTexture() const { return getCurrentTexture(); }

void GxActor2DSprite::setGrid9Insets(int left, int top, int right, int bottom, int width, int height) {
  m_left = std::max(left, 0), m_top = std::max(top, 0);
  m_right = std::max(right, 0), m_bottom = std::max(bottom, 0);
  m_grid9 = 1;
  // The insets must be stored first, because setGrid9Size subtracts them.
  setGrid9Size(width, height);
}

void GxActor2DSprite::setGrid9Size(int width, int height) {
  // The 64-bit subtraction cannot overflow. Insets 10 and 20 leave 70 of a width of 100; a width
  // of 25 leaves 0, and getFrameSize then reports 30, not 25.
  m_innerWidth = int32_t(std::max<int64_t>(int64_t(width) - m_right - m_left, 0));
  m_innerHeight = int32_t(std::max<int64_t>(int64_t(height) - m_bottom - m_top, 0));
}

Matrix2D GxActor2DSprite::quadMatrix(const GxSpriteResource::ResCell& cell) {
  Matrix2D world, local;
  getWorldMatrix(world);
  cell.getMatrix(local);
  // The cell's matrix applies to a point first, then the actor's world matrix.
  world *= local;
  return world;
}

void GxActor2DSprite::render(const Matrix3D& viewProjection) {
  if (!isVisible() || !m_current) return;
  // The movie actor draws the frame itself, with the matrix the manager holds.
  if (GxMovieTexture* movie = onlyMovie(m_current->value->getResAnim()))
    movie->drawMovieFrame(viewProjection);
  const GxSpriteResource::ResCell* cell = currentCell();
  if (!cell || !cell->texture) return;
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->setMVPMatrix(viewProjection);
  // A movie texture holds no pixels: a quad of it would only draw black.
  if (dynamic_cast<const GxMovieTexture*>(cell->texture)) return;
  const Matrix2D m = quadMatrix(*cell);
  if (m_grid9) {
    drawGrid9(*cell, m);
    return;
  }
  // The source rectangle is the cell's place in the texture. The destination starts at 0, 0
  // because the matrix does the placing.
  gm->drawTexturedQuad(cell->texture, i16(cell->x), i16(cell->y), i16(cell->width), i16(cell->height), 0, 0,
                       i16(cell->width), i16(cell->height), &m, m_colour[3], m_colour[0], m_colour[1],
                       m_colour[2]);
}

void GxActor2DSprite::drawGrid9(const GxSpriteResource::ResCell& cell, const Matrix2D& m) {
  GraphicsManager* gm = GraphicsManager::getInstance();
  const int32_t L = m_left, R = m_right, T = m_top, B = m_bottom, IW = m_innerWidth, IH = m_innerHeight;
  const int32_t cw = cell.width, ch = cell.height;
  // For a cell 30 wide with insets of 10, the middle source column is 10 wide. At a total width of
  // 100 it is stretched to 80, while the outer columns keep their 10.
  const int32_t sw = cw - L - R, sh = ch - T - B;
  // Columns and rows: source start and size, destination start and size.
  const int32_t colSrc[3][2] = {{0, L}, {L, sw}, {cw - R, R}};
  const int32_t colDst[3][2] = {{0, L}, {L, IW}, {L + IW, R}};
  const int32_t rowSrc[3][2] = {{0, T}, {T, sh}, {ch - B, B}};
  const int32_t rowDst[3][2] = {{0, T}, {T, IH}, {T + IH, B}};
  for (int c = 0; c < 3; ++c) {
    // Skips a column without source pixels: one with a zero inset, or the middle one when the
    // insets use up the whole cell.
    if (colSrc[c][1] <= 0) continue;
    for (int r = 0; r < 3; ++r) {
      if (rowSrc[r][1] <= 0) continue;
      gm->drawTexturedQuad(cell.texture, i16(cell.x + colSrc[c][0]), i16(cell.y + rowSrc[r][0]),
                           i16(colSrc[c][1]), i16(rowSrc[r][1]), i16(colDst[c][0]), i16(rowDst[r][0]),
                           i16(colDst[c][1]), i16(rowDst[r][1]), &m, m_colour[3], m_colour[0], m_colour[1],
                           m_colour[2]);
    }
  }
}

bool GxActor2DSprite::hitTest(float x, float y, float alphaThreshold, const Vector2& padding) {
  if (!m_current) return false;
  const GxSpriteResource::ResCell* cell = currentCell();
  if (!cell || !cell->texture) return false;
  Matrix2D inverse;
  // Takes the point back from world space to cell space, where the picture starts at 0, 0.
  quadMatrix(*cell).inverse(inverse);
  const Vector2 p = inverse.transformPoint({x, y});
  const Vector2 size = getFrameSize();
  Vector2 q{p.x - padding.x, p.y - padding.y};
  const bool outside = q.x > size.x || q.x < 0 || q.y > size.y || q.y < 0;
  // A threshold of 0 asks for the rectangle test alone, without reading pixels.
  if (alphaThreshold == 0.0f) return !outside;
  if (outside) return false;
  GxTexture* texture = cell->texture;
  // With neither a pixel copy nor a hit mask there is no alpha to read, so being inside the
  // rectangle counts as a hit.
  if (!texture->hasPixelCopy() && !texture->getHitMask()) return true;
  float padX = padding.x, padY = padding.y;
  if (m_grid9) {
    // Back from the stretched grid to cell pixels, per axis.
    const auto unstretch = [](float v, float pad, int32_t low, int32_t inner, int32_t source,
                              int32_t cellSize, float total, float& padOut) {
      if (v < float(low)) return v;
      // With an inner size of 0 this test fails for whatever the first one let through, so the
      // divisions by inner are not reached.
      if (v < float(low + inner)) {
        padOut = pad * float(source) / float(inner);
        // With low 10, inner 80 and source 10, v = 50 maps to 10 + 40 * 10 / 80 = 15. The padding
        // shrinks by the same ratio, 8 becoming 1.
        return float(low) + (v - float(low)) * float(source) / float(inner);
      }
      // The far inset is measured from the end: 95 of 100 in a 30-pixel cell gives 30 - 5 = 25.
      return float(cellSize) - (total - v);
    };
    q.x = unstretch(q.x, padding.x, m_left, m_innerWidth, cell->width - m_left - m_right, cell->width, size.x,
                    padX);
    q.y = unstretch(q.y, padding.y, m_top, m_innerHeight, cell->height - m_top - m_bottom, cell->height,
                    size.y, padY);
  }
  const Vector2 probe{q.x + padding.x, q.y + padding.y};
  // A threshold of 0.5 becomes 127.5, so alpha 128 hits and 127 does not.
  const float threshold = alphaThreshold * 255.0f;
  const uint64_t rowWidth = texture->getTextureWidth();
  const uint64_t last = rowWidth * texture->getTextureHeight() - 1;
  // Samples in whole-pixel steps on both sides of the probe: a padding of 2 tries offsets -2 to 2,
  // and 0 tries a single column.
  for (int32_t i = saturatingCast<int32_t>(-padX); float(i) <= padX; ++i) {
    for (int32_t j = saturatingCast<int32_t>(-padY); float(j) <= padY; ++j) {
      const int32_t sx = saturatingCast<int32_t>(float(cell->x) + probe.x + float(i));
      const int32_t sy = saturatingCast<int32_t>(float(cell->y) + probe.y + float(j));
      // Texels are numbered row by row: at width 64, x 5 and y 2 give 64 * 2 + 5 = 133. A negative
      // sum turns into a huge unsigned number, and the minimum holds it to the last texel.
      const uint64_t index = std::min<uint64_t>(uint32_t(int64_t(rowWidth) * sy + sx), last);
      if (float(texture->getAlpha(int32_t(index))) >= threshold) return true;
    }
  }
  return false;
}
