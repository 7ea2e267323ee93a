/*
 * Builds an EGL display, pbuffer surface and ES 2 context in that order, and offers pixel reading
 * and error helpers on top. A failing step in create() stores its text in m_error and returns at
 * once, leaving what already exists for destroy(). GLTest wraps this per test case: it creates the
 * context, installs it as presenter, and undoes both in reverse order. The reading helpers act on
 * whatever framebuffer is bound in the current context.
 */
#include "GLTestContext.h"

#include <EGL/eglext.h>

#include "GLCheck.h"
#include "StringUtils.h"
#include "Thread.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string eglErrorText(const char* what) {
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
  return buf;
}

}  // namespace

GLTestContext::~GLTestContext() { destroy(); }

bool GLTestContext::create(int width, int height) {
  // Makes create() repeatable: a context left from an earlier call, even a half-built one, is
  // released first.
  destroy();
  setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
  m_width = width;
  m_height = height;
  m_swaps = 0;

  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) {
    m_error = "eglGetPlatformDisplayEXT is missing";
    return false;
  }
  m_display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (m_display == EGL_NO_DISPLAY) {
    m_error = eglErrorText("eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA)");
    return false;
  }
  if (!eglInitialize(m_display, nullptr, nullptr)) {
    m_error = eglErrorText("eglInitialize");
    // destroy() takes a set display as an initialised one, so the handle is dropped when
    // initialising fails.
    m_display = EGL_NO_DISPLAY;
    return false;
  }
  if (!eglBindAPI(EGL_OPENGL_ES_API)) {
    m_error = eglErrorText("eglBindAPI");
    return false;
  }
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE,
                                  EGL_PBUFFER_BIT,
                                  EGL_RENDERABLE_TYPE,
                                  EGL_OPENGL_ES2_BIT,
                                  EGL_RED_SIZE,
                                  8,
                                  EGL_GREEN_SIZE,
                                  8,
                                  EGL_BLUE_SIZE,
                                  8,
                                  EGL_ALPHA_SIZE,
                                  8,
                                  EGL_DEPTH_SIZE,
                                  24,
                                  EGL_STENCIL_SIZE,
                                  8,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed with no match, hence the count check. The message then shows
  // 0x3000, which is EGL_SUCCESS.
  if (!eglChooseConfig(m_display, configAttribs, &config, 1, &count) || count < 1) {
    m_error = eglErrorText("eglChooseConfig (pbuffer, ES 2, RGBA8, D24S8)");
    return false;
  }
  const EGLint surfaceAttribs[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
  m_surface = eglCreatePbufferSurface(m_display, config, surfaceAttribs);
  if (m_surface == EGL_NO_SURFACE) {
    m_error = eglErrorText("eglCreatePbufferSurface");
    return false;
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  m_context = eglCreateContext(m_display, config, EGL_NO_CONTEXT, contextAttribs);
  if (m_context == EGL_NO_CONTEXT) {
    m_error = eglErrorText("eglCreateContext (ES 2)");
    return false;
  }
  if (!eglMakeCurrent(m_display, m_surface, m_surface, m_context)) {
    m_error = eglErrorText("eglMakeCurrent");
    return false;
  }
  glViewport(0, 0, width, height);
  m_error.clear();
  return true;
}

void GLTestContext::destroy() {
  if (m_display == EGL_NO_DISPLAY) return;
  // EGL puts off destroying a context or surface that is still current, so both are released from
  // the thread first.
  eglMakeCurrent(m_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (m_context != EGL_NO_CONTEXT) eglDestroyContext(m_display, m_context);
  if (m_surface != EGL_NO_SURFACE) eglDestroySurface(m_display, m_surface);
  m_context = EGL_NO_CONTEXT;
  m_surface = EGL_NO_SURFACE;
  // The display stays initialised: Mesa hands the same one back next time.
  m_display = EGL_NO_DISPLAY;
}

bool GLTestContext::hasExtension(const char* name) const {
  return stringListHasToken(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

void GLTestContext::swapBuffers() {
  // Counted even without a display, so swapCount() tells how often presenting was asked for, not
  // how often EGL swapped.
  ++m_swaps;
  if (m_display != EGL_NO_DISPLAY) eglSwapBuffers(m_display, m_surface);
}

Rgba GLTestContext::pixelGL(int x, int y) const {
  Rgba c{};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, c.data());
  return c;
}

// Flips the row: with a height of 768, y = 0 reads GL row 767 and y = 767 reads GL row 0.
Rgba GLTestContext::pixel(int x, int y) const { return pixelGL(x, m_height - 1 - y); }

std::vector<uint8_t> GLTestContext::readPixels(int x, int y, int w, int h) const {
  // Four bytes per pixel, so 2 by 3 pixels give 24 bytes. The cast makes the product size_t rather
  // than int.
  std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
  return out;
}

std::vector<uint8_t> GLTestContext::readTexture(GLuint texture, int w, int h) const {
  GLint previous = 0;
  // The binding is saved because the caller may be drawing into a framebuffer of its own.
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  GLuint fbo = 0;
  glGenFramebuffers(1, &fbo);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
  std::vector<uint8_t> out;
  // An incomplete framebuffer leaves out empty, and the restore and delete below still run.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) out = readPixels(0, 0, w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glDeleteFramebuffers(1, &fbo);
  return out;
}

Rgba GLTestContext::texel(const std::vector<uint8_t>& rgba, int w, int x, int y) {
  // For w = 16, texel (3, 2) starts at byte (2 * 16 + 3) * 4 = 140. An index past the end gives
  // all zeros, but an x of w or more lands in the next row.
  const size_t i = (static_cast<size_t>(y) * w + x) * 4;
  if (i + 4 > rgba.size()) return Rgba{};
  return Rgba{rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

void GLTestContext::clear(const Rgba& c) {
  // Maps 0..255 to GL's 0..1. The clear colour stays set afterwards, and glClear obeys the current
  // scissor box and colour mask.
  glClearColor(c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<GLenum> GLTestContext::drainErrors() {
  std::vector<GLenum> errors;
  // The limit of 64 ends the loop should GL keep reporting an error without end.
  for (GLenum e = takeGLError(); e != GL_NO_ERROR && errors.size() < 64; e = takeGLError())
    errors.push_back(e);
  return errors;
}

void GLTest::SetUp() {
  ASSERT_TRUE(gl.create()) << gl.error();
  Thread::setMainThread();
  // The earlier presenter is kept so that TearDown can put it back.
  m_previous = setPresenter(&gl);
}

void GLTest::TearDown() {
  // The presenter is switched back before the context goes, so it never points at a destroyed one.
  setPresenter(m_previous);
  gl.destroy();
}

std::string toString(const Rgba& c) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "(%d, %d, %d, %d)", c[0], c[1], c[2], c[3]);
  return buf;
}

::testing::AssertionResult rgbaNear(const Rgba& actual, const Rgba& expected, int tolerance) {
  for (int i = 0; i < 4; ++i) {
    // Channels are compared as int, and the limit is inclusive: 250 against 255 passes with a
    // tolerance of 5.
    if (std::abs(int(actual[i]) - int(expected[i])) > tolerance)
      return ::testing::AssertionFailure()
             << toString(actual) << " is not within " << tolerance << " of " << toString(expected);
  }
  return ::testing::AssertionSuccess();
}
