/*
 * Gives a texture storage that can be drawn into and switches GL drawing to it and back. The
 * constructor and the context rebuild prepare the framebuffer and an empty image; bind attaches
 * that image and redirects drawing, and unbind returns to the binding found before. That binding
 * sits in one member, so each bind needs its unbind before the same target is bound again.
 */
#include "GxRenderedTexture.h"

#include "GLCheck.h"
#include "GraphicsManager.h"

GxRenderedTexture* GxRenderedTexture::listHead() {
  return dynamic_cast<GxRenderedTexture*>(lastOfKind(RENDER_TARGETS));
}

GxRenderedTexture* GxRenderedTexture::nextInList() const {
  return dynamic_cast<GxRenderedTexture*>(previousOfKind());
}

// The texture name has to exist first, because createFramebuffer binds m_name to give it storage.
void GxRenderedTexture::rebuildContextObject() {
  createTexture();
  createFramebuffer();
}

GxRenderedTexture::GxRenderedTexture(uint32_t width, uint32_t height)
    : GxTexture(width, height, false, false, false), GxContextObject(RENDER_TARGETS) {
  createFramebuffer();
}

GxRenderedTexture::~GxRenderedTexture() = default;

void GxRenderedTexture::createFramebuffer() {
  m_fbo.create();
  KIV_GL(glActiveTexture(GL_TEXTURE0));
  KIV_GL(glBindTexture(GL_TEXTURE_2D, m_name.get()));
  KIV_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(m_texWidth), GLsizei(m_texHeight), 0, GL_RGBA,
                      GL_UNSIGNED_BYTE, nullptr));
  KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
  KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
  KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT));
  KIV_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT));
  KIV_GL(glBindTexture(GL_TEXTURE_2D, 0));
}

void GxRenderedTexture::bind() {
  // Quads still pending belong to the old binding and would otherwise land in this target.
  if (GraphicsManager* gm = GraphicsManager::existingInstance()) gm->flushQuads();
  KIV_GL(glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_savedBinding));
  KIV_GL(glBindFramebuffer(GL_FRAMEBUFFER, m_fbo.get()));
  KIV_GL(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_name.get(), 0));
  KIV_GL(glClearColor(0, 0, 0, 0));
  KIV_GL(glClearDepthf(1));
  KIV_GL(glViewport(0, 0, GLsizei(m_width), GLsizei(m_height)));
  KIV_GL(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
}

void GxRenderedTexture::unbind() {
  // Pending quads were meant for this target, so they are drawn while it is still bound.
  if (GraphicsManager* gm = GraphicsManager::existingInstance()) gm->flushQuads();
  KIV_GL(glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_savedBinding)));
  GraphicsManager::resetViewport();
  KIV_GL(glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
}

// A 100 x 60 image padded to 128 x 64 gives (0.78125, 0.9375).
void GxRenderedTexture::getUVExtent(float out[2]) const {
  out[0] = float(m_width) / float(m_texWidth);
  out[1] = float(m_height) / float(m_texHeight);
}
