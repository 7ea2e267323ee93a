/*
 * Draws a render target over the frame as one quad from -1 to 1 on both axes. A subclass changes
 * the look by overriding selectShader(), which runs before the geometry is set up; if no vertex
 * space is available, nothing is drawn but the shader has already changed.
 */
#include "GxPostEffect.h"

#include "GLCheck.h"
#include "GraphicsManager.h"
#include "GxRenderedTexture.h"

void GxPostEffect::apply(GxRenderedTexture* target) { draw(target); }

void GxPostEffectGL::selectShader() { GraphicsManager::getInstance()->setShader("Blotch"); }

void GxPostEffectGL::draw(GxRenderedTexture* target) {
  if (!target) return;
  selectShader();
  float uv[2];
  target->getUVExtent(uv);
  GraphicsManager* gm = GraphicsManager::getInstance();
  GraphicsManager::DynaVertexBuffer* b = gm->getDynaVertexBuffer(64);
  if (!b) return;
  auto* v = static_cast<float*>(b->data);
  // Each corner is x, y, u, v. The texture coordinates end at the target's extent, so only that
  // part of the texture is stretched over the screen.
  const float quad[16] = {-1, -1, 0, 0, 1, -1, uv[0], 0, 1, 1, uv[0], uv[1], -1, 1, 0, uv[1]};
  for (int i = 0; i < 16; ++i) v[i] = quad[i];
  // Bits 0 and 2, matching the position and texture coordinate attributes set below.
  gm->enableVertexAttribs(5);
  KIV_GL(glActiveTexture(GL_TEXTURE0));
  gm->bindTexture(target, 0);
  gm->unbindMeshShader();
  KIV_GL(glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, v));
  KIV_GL(glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, v + 2));
  const uint16_t* indices = gm->quadIndicesFor(1);
  if (indices) KIV_GL(glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, indices));
}
