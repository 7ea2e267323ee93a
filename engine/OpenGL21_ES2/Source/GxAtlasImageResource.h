// One picture packed into an atlas image: an image resource, registered by
// GxAtlasResource under the picture's loose name, whose texture is the whole
// atlas image's (owned by that image's resource, found by name on first use
// and cached) and which knows its rectangle in it and the trim. The game
// calls releaseTexture before the atlas image's texture is unloaded and
// refreshTexture after it was loaded again. Main thread only.
#pragma once
#include "GxImageResource.h"
#include "KivWString.h"

class GxAtlasImageResource : public GxImageResource {
 public:
  GxAtlasImageResource() = default;
  ~GxAtlasImageResource() override = default;
  KIV_CLASS_NAME(GxAtlasImageResource)

  // A region has no file of its own: these do nothing.
  void load(void*, uint32_t) override {}
  void unload() override {}
  void postLoad() override {}

  // The atlas image's texture: looked up with ResourceManager::getResource
  // (atlas name) when none is cached; null while the atlas image is not
  // loaded.
  GxTexture* getTexture() override;
  bool ownsTexture() const override { return false; }

  // Sets the atlas image's resource name and forgets the cached texture.
  void setAtlasName(const KivWString& name);
  const KivWString& getAtlasName() const { return m_atlasName; }
  // The region; the trim becomes (0, yOffset, width, height).
  void setRect(int32_t x, int32_t y, int32_t width, int32_t height);
  void setTrim(int32_t xOffset, int32_t yOffset, int32_t transWidth, int32_t transHeight);

  // Each answers 0 while getTexture() answers null.
  int32_t getX() { return getTexture() ? m_x : 0; }
  int32_t getY() { return getTexture() ? m_y : 0; }
  int32_t getWidth() { return getTexture() ? m_width : 0; }
  int32_t getHeight() { return getTexture() ? m_height : 0; }
  int32_t getXOffset() { return getTexture() ? m_xOffset : 0; }
  int32_t getYOffset() { return getTexture() ? m_yOffset : 0; }
  int32_t getTransWidth() const { return m_transWidth; }
  int32_t getTransHeight() const { return m_transHeight; }

  // Forgets the cached texture.
  void releaseTexture() { m_pAtlasTexture = nullptr; }
  // Forgets the cached texture and looks it up again.
  void refreshTexture();

 private:
  GxTexture* m_pAtlasTexture = nullptr;
  KivWString m_atlasName;
  int32_t m_x = 0;
  int32_t m_y = 0;
  int32_t m_width = 0;
  int32_t m_height = 0;
  int32_t m_xOffset = 0;
  int32_t m_yOffset = 0;
  int32_t m_transWidth = 0;
  int32_t m_transHeight = 0;
};
