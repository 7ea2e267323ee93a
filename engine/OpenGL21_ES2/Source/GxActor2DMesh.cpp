/*
 * Draws the actor's mesh with its world matrix and packed colour, unless hidden or meshless.
 */
#include "GxActor2DMesh.h"

#include "GxMesh.h"
#include "Matrix3D.h"

void GxActor2DMesh::render(const Matrix3D& viewProjection) {
  if (!isVisible() || !m_pMesh) return;
  Matrix2D world;
  getWorldMatrix(world);
  const uint32_t colour = getPackedColour();
  m_pMesh->draw(world, viewProjection, &colour);
}
