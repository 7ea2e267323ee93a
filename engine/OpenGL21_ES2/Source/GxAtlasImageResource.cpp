/*
 * Resolves a packed picture's texture through the resource manager and caches the borrowed pointer
 * until the name changes or a release or refresh drops it.
 */
#include "GxAtlasImageResource.h"

#include "ResourceManager.h"

GxTexture* GxAtlasImageResource::getTexture() {
  if (m_pAtlasTexture) return m_pAtlasTexture;
  ResourceManager* resources = ResourceManager::existingInstance();
  if (!resources) return nullptr;
  // A resource that is not an image casts to null. Excluding this object prevents endless
  // recursion when the atlas name resolves to the picture itself. A failed lookup leaves the cache
  // null, so the next call tries again.
  auto* image = dynamic_cast<GxImageResource*>(resources->getResource(m_atlasName));
  if (image && image != this) m_pAtlasTexture = image->getTexture();
  return m_pAtlasTexture;
}

void GxAtlasImageResource::setAtlasName(const KivWString& name) {
  m_atlasName = name;
  m_pAtlasTexture = nullptr;
}

void GxAtlasImageResource::setRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  m_x = x;
  m_y = y;
  m_width = width;
  m_height = height;
  m_xOffset = 0;
  m_transWidth = width;
  m_transHeight = height;
}

void GxAtlasImageResource::setTrim(int32_t xOffset, int32_t yOffset, int32_t transWidth,
                                   int32_t transHeight) {
  m_xOffset = xOffset;
  m_yOffset = yOffset;
  m_transWidth = transWidth;
  m_transHeight = transHeight;
}

void GxAtlasImageResource::refreshTexture() {
  m_pAtlasTexture = nullptr;
  getTexture();
}
