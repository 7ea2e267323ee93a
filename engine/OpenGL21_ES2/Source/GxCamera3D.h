// The camera of a 2D layer: an orthographic (or perspective) projection and a
// viewport on the virtual screen. GxCamera3D is a small handle over the data
// the layer owns. Main thread only.
#pragma once
#include <cstdint>

#include "KivObject.h"
#include "Matrix2D.h"
#include "Matrix3D.h"
#include "Vector3.h"

class GxLayer;

struct GxCamera3DData {
  GxCamera3DData() { resetProjection(); }
  // Perspective, 60 degrees, near 0.01, far 800, viewport 0, 0, 1024, 768.
  void resetProjection();
  // flip: top and bottom exchanged (for drawing into a layer's own target).
  Matrix3D getProjection(bool flip) const;
  // Sets the projection (when given) and the viewport for drawing layer.
  void apply(GxLayer* layer, Matrix3D* projection, Matrix3D* view);

  uint32_t projectionType = 0;  // 0 perspective, 1 orthographic
  float fov = 1.0471976f;
  float aspect = 1.0f;
  float left = 0, right = 0, top = 0, bottom = 0;
  float zNear = 0.01f, zFar = 800.0f;
  // The three-dimensional view description; kept, never evaluated.
  uint32_t viewMethod = 0;
  Vector3 eye, target, up;
  float angles[3] = {};
  int32_t viewportX = 0, viewportY = 0;
  uint32_t viewportWidth = 1024, viewportHeight = 768;
  float zoom = 1.0f;
  int32_t offsetX = 0, offsetY = 0;
  uint8_t flags[2] = {1, 0};
};

class GxCamera3D : public KivObject {
 public:
  explicit GxCamera3D(GxCamera3DData* data) : m_pData(data) {}
  // Stored truncated; aspect = width / height.
  void setViewport(float x, float y, float width, float height);
  void setOrtho(float left, float top, float right, float bottom, float zNear, float zFar);
  float getZoom() const { return m_pData->zoom; }
  // out = translate(offset x, viewport height - offset y) * scale(zoom).
  void getViewMatrix(Matrix2D& out, int32_t& x, int32_t& y, uint32_t& width, uint32_t& height) const;
  // Its inverse: screen to world.
  void getInverseViewMatrix(Matrix2D& out, int32_t& x, int32_t& y, uint32_t& width, uint32_t& height) const;
  GxCamera3DData* data() const { return m_pData; }

 private:
  GxCamera3DData* m_pData;
};
