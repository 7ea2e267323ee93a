// Draws one mesh (not owned) on a 2D layer through the graphics manager's
// mesh draw, with the actor's world matrix and colour. Subclasses (page and
// magnifier screens) set the mesh directly. Main thread only.
#pragma once
#include "GxActor2D.h"

class GxMesh;

class GxActor2DMesh : public GxActor2D {
 public:
  GxActor2DMesh() = default;
  // Only forgets the mesh: the actor stays in its layer and keeps its
  // attributes.
  void reset() override { m_pMesh = nullptr; }
  void render(const Matrix3D& viewProjection) override;

  void setMesh(GxMesh* mesh) { m_pMesh = mesh; }
  GxMesh* getMesh() const { return m_pMesh; }

 protected:
  GxMesh* m_pMesh = nullptr;
};
