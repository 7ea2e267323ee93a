// BlotchPostEffect: the post effect of a blotch transition. The layer's
// picture is drawn (as GxPostEffectGL draws it) through the shader "Blotch",
// which shows the part of it where the blotch map, moved by the offset, lies
// below the alpha: at 0 nothing of the layer, at 2 all of it. The map is
// bound on texture unit 1. Main thread only, GL context current.
#pragma once
#include "GxPostEffect.h"

class GxTexture;

class BlotchPostEffect : public GxPostEffectGL {
 public:
  ~BlotchPostEffect() override = default;

  // Makes "Blotch" current; with a blotch map also binds it on unit 1 and
  // sets "alpha", "s_texture2" (1) and "offset" on the current shader.
  // Without a map (or with no "Blotch" registered) nothing more.
  void selectShader() override;

  // Not owned.
  void setBlotchMap(GxTexture* map) { m_pBlotchMap = map; }
  GxTexture* getBlotchMap() const { return m_pBlotchMap; }
  void setOffset(float x, float y) {
    m_offset[0] = x;
    m_offset[1] = y;
  }
  float getOffsetX() const { return m_offset[0]; }
  float getOffsetY() const { return m_offset[1]; }
  // 0 to 2 (the callers clamp).
  void setAlpha(float alpha) { m_alpha = alpha; }
  float getAlpha() const { return m_alpha; }

 private:
  GxTexture* m_pBlotchMap = nullptr;
  float m_offset[2] = {0.0f, 0.0f};
  float m_alpha = 0.0f;
};
