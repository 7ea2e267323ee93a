/*
 * Turns a camera's projection, viewport, zoom and offset into matrices and into the GL viewport.
 * The setters only write the shared GxCamera3DData, so a change reaches GL at the next apply().
 * That method splits on where drawing goes: into a framebuffer object the viewport is taken in
 * target pixels, otherwise it is multiplied by the display scale and turned upside down for GL.
 * The 2D view matrix and its inverse read the same data without touching GL.
 */
#include "GxCamera3D.h"

#include <GLES2/gl2.h>

#include "GLCheck.h"
#include "GraphicsManager.h"
#include "GxLayer.h"
#include "SaturatingCast.h"

void GxCamera3DData::resetProjection() {
  projectionType = 0;
  fov = 1.0471976f;
  zNear = 0.01f;
  zFar = 800.0f;
  viewportX = viewportY = 0;
  viewportWidth = 1024;
  viewportHeight = 768;
  const GraphicsManager* gm = GraphicsManager::existingInstance();
  const float aspectOfPixels = gm ? gm->getPixelAspect() : 1.0f;
  // Both differences are taken in 64 bits because the sizes are unsigned and the positions signed.
  // With these defaults the result is 1024 / 768, about 1.333, times the pixel aspect.
  aspect =
      aspectOfPixels * float(int64_t(viewportWidth) - viewportX) / float(int64_t(viewportHeight) - viewportY);
}

Matrix3D GxCamera3DData::getProjection(bool flip) const {
  Matrix3D m;
  if (projectionType == 0)
    m.perspective(fov, aspect, zNear, zFar);
  else if (flip)
    m.ortho(left, right, top, bottom, zNear, zFar);
  else
    m.ortho(left, right, bottom, top, zNear, zFar);
  return m;
}

void GxCamera3DData::apply(GxLayer* layer, Matrix3D* projection, Matrix3D* view) {
  bool intoTarget = false, flip = false;
  if (layer) {
    if (layer->hasRenderTarget()) {
      intoTarget = flip = true;
    } else {
      // A layer without its own target can still be drawn while another framebuffer is bound. That
      // counts as drawing into a target, but the projection is then not flipped.
      GLint fbo = 0;
      KIV_GL(glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo));
      intoTarget = fbo != 0;
    }
  }
  if (projection) *projection = getProjection(flip);
  if (view) view->lookAt(eye, target, up);
  if (intoTarget) {
    KIV_GL(glViewport(viewportX + offsetX, viewportY + offsetY,
                      saturatingCast<GLsizei>(float(viewportWidth) * zoom),
                      saturatingCast<GLsizei>(float(viewportHeight) * zoom)));
    return;
  }
  const float s = GraphicsManager::getInstance()->getDisplayScale();
  const float layerHeight = float(layer ? layer->getHeight() : 768u);
  const float x = float(offsetX) * s + float(viewportX);
  // GL measures the viewport from the bottom edge, the camera from the top. In a layer 768 high, a
  // viewport at y 100 with height 200 starts at 768 - 100 - 200 = 468, before any offset.
  const float y = float(offsetY) * s + (layerHeight - float(viewportY) - float(viewportHeight));
  const float w = float(viewportWidth) * s * zoom;
  const float h = float(viewportHeight) * s * zoom;
  KIV_GL(glViewport(saturatingCast<GLint>(x), saturatingCast<GLint>(y), saturatingCast<GLsizei>(w),
                    saturatingCast<GLsizei>(h)));
}

void GxCamera3D::setViewport(float x, float y, float width, float height) {
  m_pData->viewportX = saturatingCast<int32_t>(x);
  m_pData->viewportY = saturatingCast<int32_t>(y);
  m_pData->viewportWidth = saturatingCast<uint32_t>(width);
  m_pData->viewportHeight = saturatingCast<uint32_t>(height);
  // Uses the arguments before truncation: 100.5 by 50 gives 2.01, although the stored width is
  // 100.
  m_pData->aspect = width / height;
}

void GxCamera3D::setOrtho(float left, float top, float right, float bottom, float zNear, float zFar) {
  GxCamera3DData& d = *m_pData;
  d.fov = 1.0471976f;
  d.projectionType = 1;
  d.left = left, d.top = top, d.right = right, d.bottom = bottom;
  d.zNear = zNear, d.zFar = zFar;
}

void GxCamera3D::getViewMatrix(Matrix2D& out, int32_t& x, int32_t& y, uint32_t& width,
                               uint32_t& height) const {
  const GxCamera3DData& d = *m_pData;
  x = d.viewportX, y = d.viewportY, width = d.viewportWidth, height = d.viewportHeight;
  out.identity();
  // Widened to 64 bits so that an offset larger than the height gives a negative number instead of
  // wrapping. Height 768 and offset 68 give 700.
  out.translate(float(d.offsetX), float(int64_t(d.viewportHeight) - d.offsetY));
  out.scale(d.zoom, d.zoom);
}

void GxCamera3D::getInverseViewMatrix(Matrix2D& out, int32_t& x, int32_t& y, uint32_t& width,
                                      uint32_t& height) const {
  Matrix2D view;
  getViewMatrix(view, x, y, width, height);
  view.inverse(out);
}
