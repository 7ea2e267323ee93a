// The page turn of the book screens: a buffered effect that takes the
// actors of a screen layer (those above its "bg" actor, when it has one)
// into its effect layer, which draws the page picture
// "UI_FrontendCommon/Frontpages.png" with them into a render target of the
// effect's size; a PageMesh added to the source layer shows that target as
// the page that turns while the progress runs from 0 to 1 (speed 0.5 per
// second: two seconds). A forward turn bends the right-hand page to the
// left (the mesh not mirrored); a backward one the left-hand page to the
// right. While buffered, an actor sits in the render target relative to the
// page picture's top-left corner; finish hands every actor back where it
// was before the turn, with alpha 0 (the screen shows the new page by other
// means), and takes the mesh out of the source layer.
//
// The mesh reads the render target over the page picture's pixels, whatever
// the effect's size. Without the front picture the page has no background
// (the mesh logs it once); the effect still runs and ends. Main thread only.
#pragma once
#include <cstdint>

#include "BufferedEffect.h"

class GxActor2DSprite;
class GxLayer2D;
class GxRenderedTexture;
class GxSpriteResource;
class UILayer;

class PageEffect : public BufferedEffect {
 public:
  class PageMesh;

  // Buffers the actors at once and renders the effect layer once, so that
  // the target holds the page before the first frame.
  PageEffect(int width, int height, GxLayer2D* source, UILayer* uiLayer, bool forward);
  // Deletes the page sprite and its resource, the mesh and the render
  // target.
  ~PageEffect() override;

  // Progress + speed x dt (at most 1) becomes the mesh's curl; true while
  // below 1.
  bool update(float dt) override;
  // Hands every actor back and takes the mesh out of its layer.
  void finish() override;
  // The screens' selection (no rotation test; never the page sprite).
  // Buffering (progress below 1, not giving back): each taken actor moves by
  // minus the page origin and keeps its alpha when visible, else takes its
  // resting alpha. Handing back: it moves back by the page origin, alpha 0.
  void bufferLayer(UILayer* uiLayer, GxLayer2D* from, GxLayer2D* to) override;

  PageMesh* getMesh() const { return m_pMesh; }
  GxActor2DSprite* getPageSprite() const { return m_pPageSprite; }
  GxRenderedTexture* getRenderTarget() const { return m_pRenderTarget; }
  bool isForward() const { return m_forward != 0; }
  float getPageOriginX() const { return m_pageOrigin[0]; }
  float getPageOriginY() const { return m_pageOrigin[1]; }

 private:
  class PageSelection;

  GxSpriteResource* m_pPageSpriteResource = nullptr;
  GxActor2DSprite* m_pPageSprite = nullptr;
  uint8_t m_forward = 0;
  float m_pageOrigin[2] = {0.0f, 0.0f};
  GxRenderedTexture* m_pRenderTarget = nullptr;
  PageMesh* m_pMesh = nullptr;
};
