// Post effects: after a run of layers was drawn into a render target, the
// effect draws that target over the frame. GxPostEffectGL draws it as one
// full-screen quad through the shader selectShader() makes current. Main
// thread only.
#pragma once
#include "KivObject.h"

class GxRenderedTexture;

class GxPostEffect : public KivObject {
 public:
  virtual void reservedEffect() {}
  virtual void reservedEffect(int) {}
  // Calls draw(target).
  virtual void apply(GxRenderedTexture* target);
  virtual void draw(GxRenderedTexture* target) {}
};

class GxPostEffectGL : public GxPostEffect {
 public:
  // Nothing for a null target (the current shader stays).
  void draw(GxRenderedTexture* target) override;
  // Makes "Blotch" current; subclasses choose their own shader and uniforms.
  virtual void selectShader();
};
