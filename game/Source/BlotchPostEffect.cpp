/*
 * Selects the blotch shader and feeds it the map, alpha and offset for the coming draw.
 */
#include "BlotchPostEffect.h"

#include "GraphicsManager.h"
#include "GxTexture.h"
#include "ShaderGLSL.h"
#include "Vector2.h"

void BlotchPostEffect::selectShader() {
  GraphicsManager* graphics = GraphicsManager::getInstance();
  graphics->setShader(KivWString("Blotch"));
  if (!m_pBlotchMap) return;
  graphics->bindTexture(m_pBlotchMap, 1);
  // The setters below act on the current shader, so setShader has to come first.
  ShaderGLSL* shader = graphics->getCurrentShader();
  if (!shader) return;
  shader->setFloat(KivWString("alpha"), m_alpha);
  shader->setInt(KivWString("s_texture2"), 1);
  shader->setVec2(KivWString("offset"), Vector2(m_offset[0], m_offset[1]));
}
