// The page turn of the book screens: a buffered effect that takes the
// actors of a screen layer (those above its "bg" actor, when it has one)
// into its effect layer, which draws the page picture
// "UI_FrontendCommon/Frontpages.png" with them into a render target of the
// effect's size; a PageMesh in the source layer shows that target as the
// page that turns while the progress runs from 0 to 1 (speed 0.5 per
// second: two seconds). A forward turn bends the right-hand page to the
// left; a backward one the left-hand page to the right. finish hands every
// actor back to where it was before the turn, with alpha 0 (the screen
// shows the new page by other means), and takes the mesh out of the source
// layer. Main thread only.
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

  PageEffect(int width, int height, GxLayer2D* source, UILayer* uiLayer, bool forward);
  ~PageEffect() override;
  PageEffect(const PageEffect&) = delete;
  PageEffect& operator=(const PageEffect&) = delete;
};
