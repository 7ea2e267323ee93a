// The actors that live in a GxLayer2D (sprite, text, mesh, movie, effect,
// rectangle): they remember their layer and leave it on reset and
// destruction. Plain 2D actors do not run the attribute animation in update.
// Main thread only.
#pragma once
#include "GxActor2DAttribute.h"

class GxLayer2D;

class GxActor2D : public GxActor2DAttribute {
 public:
  GxActor2D() = default;
  ~GxActor2D() override;
  void reset() override;
  void update(float seconds) override {}
  // True for actors whose render changes GL state only through the graphics
  // manager, so that the layer may leave the manager's quad run pending
  // across them; the others are drawn between flushes.
  virtual bool drawsOnlyThroughManager() const { return false; }

  GxLayer2D* getLayer() const { return m_pLayer; }
  // Set by the layer only.
  void setLayer(GxLayer2D* layer) { m_pLayer = layer; }

 private:
  void leaveLayer();
  GxLayer2D* m_pLayer = nullptr;
};

// A solid rectangle of the actor's colour at (x, y) + its matrix.
class GxActor2DRect : public GxActor2D {
 public:
  void setRect(float x, float y, float width, float height);
  void render(const Matrix3D& viewProjection) override;

 private:
  float m_x = 0, m_y = 0, m_width = 0, m_height = 0;
};
