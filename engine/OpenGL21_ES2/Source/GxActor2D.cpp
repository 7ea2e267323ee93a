/*
 * Ties an actor to the layer that holds it and draws the solid rectangle actor. Reset and
 * destruction share leaveLayer, which returns at once when there is no layer.
 */
#include "GxActor2D.h"

#include "GLCheck.h"
#include "GraphicsManager.h"
#include "GxLayer2D.h"
#include "Matrix3D.h"

GxActor2D::~GxActor2D() { leaveLayer(); }

void GxActor2D::leaveLayer() {
  if (!m_pLayer) return;
  m_pLayer->removeActor(this);
  m_pLayer = nullptr;
}

void GxActor2D::reset() {
  leaveLayer();
  GxActor2DAttribute::reset();
}

void GxActor2DRect::setRect(float x, float y, float width, float height) {
  m_x = x, m_y = y, m_width = width, m_height = height;
}

void GxActor2DRect::render(const Matrix3D& viewProjection) {
  Matrix2D world;
  getWorldMatrix(world);
  // The corners are put through the world matrix here, so the shader gets the view projection
  // alone.
  const Vector2 corners[4] = {world.transformPoint({0, 0}), world.transformPoint({m_width, 0}),
                              world.transformPoint({m_width, m_height}), world.transformPoint({0, m_height})};
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->enableVertexAttribs(1);
  gm->setColour(getPackedColour());
  gm->unbindMeshShader();
  gm->bindTexture(nullptr, 0);
  gm->setMVPMatrix(viewProjection);
  // The corners run round the outline, while a strip needs the last two swapped to fill the
  // rectangle.
  static const int kStripOrder[4] = {0, 1, 3, 2};
  float v[12];
  for (int i = 0; i < 4; ++i) {
    const Vector2& c = corners[kStripOrder[i]];
    // The offset is added after the matrix, so it is not scaled: x 5 and width 10 at scale 2 span
    // 5 to 25.
    v[i * 3] = c.x + m_x;
    v[i * 3 + 1] = c.y + m_y;
    v[i * 3 + 2] = 0.0f;
  }
  KIV_GL(glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, v));
  KIV_GL(glDrawArrays(GL_TRIANGLE_STRIP, 0, 4));
}
