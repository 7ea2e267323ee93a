// A layer of 2D actors drawn in list order (first drawn first) through its
// camera's orthographic projection, each with its own shader, blend mode and
// colour-combine mode. Into the layer's own render target the list is drawn
// front to back (last actor first) and blend mode 0 composites underneath.
// Actors are not owned. Update and render walk a snapshot of the list: an
// actor that leaves the layer meanwhile (and may be gone) is skipped
// untouched. Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "GxActor2D.h"
#include "GxCamera3D.h"
#include "GxLayer.h"
#include "KivList.h"

class GxLayer2D : public GxLayer {
 public:
  GxLayer2D();
  ~GxLayer2D() override;

  int32_t getLayerType() const override { return 5; }
  void reset() override { clearActors(); }
  void update(float seconds) override;
  void renderContent() override { render(this); }
  void preRender(GraphicsManager*) override;
  using GxLayer::render;
  // Draws this layer's actors through the camera of view.
  virtual void render(GxLayer2D* view);

  // Always true. An actor already listed here changes nothing; one that
  // belongs to another layer raises "The GxActor2D already belongs to another
  // GxLayer2D" and is not added.
  bool addActor(GxActor2D* actor);
  bool contains(GxActor2D* actor) const;
  // True when an entry was removed (the actor's layer is then cleared).
  bool removeActor(GxActor2D* actor);
  // Moves or adds actor just before `before` (appends when before is null or
  // not listed).
  void insertActor(GxActor2D* actor, GxActor2D* before);
  // Detaches every actor and puts the camera back on the 1024 by 768 screen.
  void clearActors();
  GxCamera3D getCamera() { return GxCamera3D(m_pCamera); }
  const KivList<GxActor2D*>& getActors() const { return m_actors; }

 private:
  // The actors in drawing order, or reversed.
  std::vector<GxActor2D*> snapshot(bool backToFront) const;

  KivList<GxActor2D*> m_actors;
  GxCamera3DData* m_pCamera;
  // Counts removals: a walk checks membership only after one happened.
  uint32_t m_removals = 0;
};
