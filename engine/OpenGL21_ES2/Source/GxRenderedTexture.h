// A texture that layers draw into through a framebuffer object. Every live
// target is registered as a render-target context object, so that the
// context-loss rebuild gives each a new texture and framebuffer. Main thread
// only.
#pragma once
#include "GxContextObject.h"
#include "GxTexture.h"

class GxRenderedTexture : public GxTexture, public GxContextObject {
 public:
  GxRenderedTexture(uint32_t width, uint32_t height);
  ~GxRenderedTexture() override;

  // A fresh framebuffer (the one held before is deleted unless it died with a
  // lost context) and an empty RGBA texture of the padded size (min filter
  // linear, mag filter nearest, wrap repeat).
  void createFramebuffer();
  // Saves the framebuffer binding, draws into this target over the image
  // size and clears it to transparent black (colour, depth and stencil).
  void bind();
  // Back to the binding saved by bind, the viewport over the whole surface,
  // depth and stencil cleared.
  void unbind();
  // The texture coordinates of the image's far corner.
  void getUVExtent(float out[2]) const;
  GLuint getFramebuffer() const { return m_fbo.get(); }

  // The live targets, newest first: the head, then each one's next (null
  // after the oldest).
  static GxRenderedTexture* listHead();
  GxRenderedTexture* nextInList() const;

 private:
  // A new texture and framebuffer (the old names died with the old context).
  void rebuildContextObject() override;

  GLFramebufferName m_fbo;
  GLint m_savedBinding = 0;
};
