// A texture that layers draw into through a framebuffer object. Every live
// target is in one process-wide list (newest first) so that the context-loss
// rebuild can give each a new texture and framebuffer. Main thread only.
#pragma once
#include "GxTexture.h"

class GxRenderedTexture : public GxTexture {
 public:
  GxRenderedTexture(uint32_t width, uint32_t height);
  ~GxRenderedTexture() override;

  // A fresh framebuffer and an empty RGBA texture of the padded size
  // (min filter linear, mag filter nearest, wrap repeat).
  void createFramebuffer();
  // Saves the framebuffer binding, draws into this target over the image
  // size and clears it to transparent black (colour, depth and stencil).
  void bind();
  // Back to the binding saved by bind, the viewport over the whole surface,
  // depth and stencil cleared.
  void unbind();
  // The texture coordinates of the image's far corner.
  void getUVExtent(float out[2]) const;
  GLuint getFramebuffer() const { return m_fbo; }

  static GxRenderedTexture* listHead();
  // After a new GL context: every live target gets a new texture and
  // framebuffer (the old names died with the old context).
  static void recreateAll();
  GxRenderedTexture* nextInList() const { return m_pNext; }

 private:
  GLuint m_fbo = 0;
  GLint m_savedBinding = 0;
  GxRenderedTexture* m_pPrev = nullptr;
  GxRenderedTexture* m_pNext = nullptr;
};
