#include "GxRenderedTexture.h"

#include "GraphicsManager.h"

namespace {
GxRenderedTexture* g_head = nullptr;
}

GxRenderedTexture* GxRenderedTexture::listHead() { return g_head; }

void GxRenderedTexture::recreateAll() {
  for (GxRenderedTexture* t = g_head; t; t = t->m_pNext) {
    t->createTexture();
    t->createFramebuffer();
  }
}

GxRenderedTexture::GxRenderedTexture(uint32_t width, uint32_t height) : GxTexture(width, height, false, false, false) {
  m_pNext = g_head;
  if (g_head) g_head->m_pPrev = this;
  g_head = this;
  createFramebuffer();
}

GxRenderedTexture::~GxRenderedTexture() {
  if (m_pPrev)
    m_pPrev->m_pNext = m_pNext;
  else if (g_head == this)
    g_head = m_pNext;
  if (m_pNext) m_pNext->m_pPrev = m_pPrev;
  if (m_fbo) glDeleteFramebuffers(1, &m_fbo);
}

void GxRenderedTexture::createFramebuffer() {
  glGenFramebuffers(1, &m_fbo);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, m_name);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(m_texWidth), GLsizei(m_texHeight), 0, GL_RGBA, GL_UNSIGNED_BYTE,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GxRenderedTexture::bind() {
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_savedBinding);
  glBindFramebuffer(GL_FRAMEBUFFER, m_fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_name, 0);
  glClearColor(0, 0, 0, 0);
  glClearDepthf(1);
  glViewport(0, 0, GLsizei(m_width), GLsizei(m_height));
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GxRenderedTexture::unbind() {
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(m_savedBinding));
  GraphicsManager::resetViewport();
  glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GxRenderedTexture::getUVExtent(float out[2]) const {
  out[0] = float(m_width) / float(m_texWidth);
  out[1] = float(m_height) / float(m_texHeight);
}
