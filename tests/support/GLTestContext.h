// The headless GL of the tests: a surfaceless Mesa EGL display, a 1024 by 768
// pbuffer with RGBA8, depth 24 and stencil 8, and an OpenGL ES 2.0 context,
// current on the calling thread. It stands in for the window as the graphics
// manager's presenter (swapBuffers counts, the pbuffer keeps its colour).
//
// Use GLTest as the fixture base: its SetUp creates the context and fails the
// test (never skips it) when that is impossible.
#pragma once
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "GxPresenter.h"

using Rgba = std::array<uint8_t, 4>;

class GLTestContext : public GxPresenter {
 public:
  static constexpr int kWidth = 1024;
  static constexpr int kHeight = 768;

  GLTestContext() = default;
  ~GLTestContext() override;
  GLTestContext(const GLTestContext&) = delete;
  GLTestContext& operator=(const GLTestContext&) = delete;

  // Creates display, pbuffer and context and makes them current. False with
  // error() set when any step fails. Sets MESA_GLES_VERSION_OVERRIDE=2.0 when
  // the environment has none.
  bool create(int width = kWidth, int height = kHeight);
  void destroy();
  const std::string& error() const { return m_error; }
  bool hasExtension(const char* name) const;

  // GxPresenter: eglSwapBuffers on the pbuffer (which keeps its content).
  void swapBuffers() override;
  uint32_t getSurfaceWidth() const override { return static_cast<uint32_t>(m_width); }
  uint32_t getSurfaceHeight() const override { return static_cast<uint32_t>(m_height); }
  int swapCount() const { return m_swaps; }

  // Reads the bound framebuffer. pixel() takes virtual-screen coordinates
  // (y = 0 is the top row of the surface); readPixels() GL's (bottom-up rows).
  Rgba pixel(int x, int y) const;
  Rgba pixelGL(int x, int y) const;
  std::vector<uint8_t> readPixels(int x, int y, int w, int h) const;
  // The texels of a 2D texture through a temporary framebuffer, rows in
  // upload order (row 0 = the first row given to glTexImage2D). Restores the
  // framebuffer binding. Empty when the texture cannot be attached.
  std::vector<uint8_t> readTexture(GLuint texture, int w, int h) const;
  static Rgba texel(const std::vector<uint8_t>& rgba, int w, int x, int y);
  // Fills the bound framebuffer with one colour.
  static void clear(const Rgba& c);
  // Every pending GL error, oldest first, with those the debug GL check
  // already read (empties both queues).
  static std::vector<GLenum> drainErrors();

 private:
  EGLDisplay m_display = EGL_NO_DISPLAY;
  EGLSurface m_surface = EGL_NO_SURFACE;
  EGLContext m_context = EGL_NO_CONTEXT;
  int m_width = 0;
  int m_height = 0;
  int m_swaps = 0;
  std::string m_error;
};

// Each case gets a fresh context installed as the presenter.
class GLTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  GLTestContext gl;

 private:
  GxPresenter* m_previous = nullptr;
};

// Channels within tolerance of each other.
::testing::AssertionResult rgbaNear(const Rgba& actual, const Rgba& expected, int tolerance);
std::string toString(const Rgba& c);
