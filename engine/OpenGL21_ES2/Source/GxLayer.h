// One pass of the frame. The graphics manager lists layers, updates them in
// list order and calls render(); the hooks tell a layer when it is listed,
// unlisted, parked and unparked. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "KivObject.h"

class GraphicsManager;
class GxPostEffect;
class GxRenderedTexture;

// A per-screen record the engine keeps but never reads.
struct GxScreen {
  uint32_t word = 0;
  uint8_t bytes[5] = {};
};

class GxLayer : public KivObject {
 public:
  GxLayer();
  // Unlists the layer (with its hooks) so that no manager keeps a dead one.
  ~GxLayer() override;

  virtual int32_t getLayerType() const { return 0; }
  virtual void reset() {}
  virtual void update(float seconds) {}
  virtual void renderContent() {}
  // With a render target: preRender, bind (clears it), renderContent,
  // unbind, postRender. Without: renderContent.
  virtual void render();
  virtual void onAdding(GraphicsManager*) {}
  virtual void onAdded(GraphicsManager*) {}
  virtual void onRemoving(GraphicsManager*) {}
  virtual void onRemoved(GraphicsManager*) {}
  virtual void onParking(GraphicsManager*) {}
  virtual void onParked(GraphicsManager*) {}
  virtual void onUnparking(GraphicsManager*) {}
  virtual void onUnparked(GraphicsManager*) {}
  virtual void preRender(GraphicsManager*) {}
  virtual void postRender(GraphicsManager*) {}
  // The render target's image size, else the virtual screen 1024 by 768.
  virtual uint32_t getHeight() const;
  virtual uint32_t getWidth() const;
  virtual bool hasRenderTarget() const;

  void setScreenCount(uint32_t n);
  // Index beyond the screen count: nothing.
  void setRenderTarget(uint32_t index, GxRenderedTexture* target);
  GxRenderedTexture* getRenderTarget() const { return m_targets.empty() ? nullptr : m_targets[0]; }

  // When set, the frame routes this layer through the screen render target
  // and this effect. Not owned.
  GxPostEffect* m_pPostEffect = nullptr;

 private:
  std::vector<GxScreen> m_screens;
  std::vector<GxRenderedTexture*> m_targets;
};
