// The 2D actor that shows a sprite resource: one GxAnim2DSprite per
// animation of the resource (under the same ids), the current one played by
// update, the cell of its current frame drawn as a textured quad (or
// stretched as a nine-grid), its frame size and reference pixel, and hit
// tests down to the alpha of single pixels. An animation whose only cell is
// a movie cell plays its movie from setSpriteResource until clearAnims
// (a stopped movie stays stopped); render draws its frame through the movie
// texture and no quad of that texture. The resource is not owned and must
// outlive the actor's use of it. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "GxActor2D.h"
#include "GxSpriteResource.h"
#include "KivMap.h"
#include "Vector2.h"

class GxAnim2DSprite;
class GxMovieTexture;
class GxTexture;

class GxActor2DSprite : public GxActor2D {
 public:
  using AnimMap = KivMap<GxAnim2DSprite*, KivWString>;

  GxActor2DSprite();
  ~GxActor2DSprite() override;

  // clearAnims, then clearAnims and GxActor2D::reset.
  void reset() override;
  // The current animation's update; nothing without one.
  void update(float dt) override;
  // The current cell 1:1 in cell space (or its nine pieces), through the
  // graphics manager with the world matrix times the cell's matrix.
  void render(const Matrix3D& viewProjection) override;
  // (x, y) in the space the world matrix maps to; alphaThreshold 0..1;
  // padding widens the probe. Edges count as inside.
  virtual bool hitTest(float x, float y, float alphaThreshold, const Vector2& padding);
  const GxColourBuffer* getDrawnTexture() const override;
  bool drawsOnlyThroughManager() const override { return true; }

  // Replaces the animations with one per animation of resource (in key
  // order, settings and events copied); the first becomes current as read,
  // not restarted. Null only clears.
  void setSpriteResource(GxSpriteResource* resource);
  GxSpriteResource* getSpriteResource() const { return m_pSpriteResource; }
  // Forgets the resource and deletes every animation.
  void clearAnims();
  // Makes the named animation current and restarts it; an unknown name
  // changes nothing.
  void setAnim(const KivWString& name);
  GxAnim2DSprite* getCurrentAnim() const { return m_current ? m_current->value : nullptr; }
  const AnimMap& getAnims() const { return m_anims; }

  // Negative insets count as 0; the inner size is the total less the
  // insets, at least 0. Switches the nine-grid on.
  void setGrid9Insets(int left, int top, int right, int bottom, int width, int height);
  // A new total size over the same insets.
  void setGrid9Size(int width, int height);
  void disableGrid9() { m_grid9 = 0; }
  bool hasGrid9() const { return m_grid9 != 0; }

  // The nine-grid's total size, else the cell's; (0, 0) without a cell.
  Vector2 getFrameSize() const;
  // The cell's reference pixel, (0, 0) without a cell.
  Vector2 getRefPixel() const;
  // The cell's texture, or null.
  GxTexture* getCurrentTexture() const;

 private:
  // The cell of the current frame; null without an animation or cell.
  // With an animation whose resAnim is null, asserts with the render text.
  GxSpriteResource::ResCell* currentCell() const;
  // World matrix x the cell's local matrix.
  Matrix2D quadMatrix(const GxSpriteResource::ResCell& cell);
  void drawGrid9(const GxSpriteResource::ResCell& cell, const Matrix2D& m);

  GxSpriteResource* m_pSpriteResource = nullptr;
  AnimMap m_anims;
  // The movies setSpriteResource started; clearAnims stops them and reads
  // nothing else of the resource.
  std::vector<GxMovieTexture*> m_movies;
  AnimMap::Node* m_current = nullptr;
  int32_t m_left = 0, m_right = 0, m_top = 0, m_bottom = 0;
  int32_t m_innerWidth = 0, m_innerHeight = 0;
  uint8_t m_grid9 = 0;
};
