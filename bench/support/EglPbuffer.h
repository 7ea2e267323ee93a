// The benchmarks' GL without the engine: a surfaceless Mesa EGL display, a
// 1024 by 768 RGBA8 pbuffer and an OpenGL ES 2.0 context made current by
// open(). Reference programs use it as it is; Pbuffer.h makes it the
// graphics manager's presenter.
#pragma once
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdlib>

struct EglPbuffer {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;

  // Each step needs the one before it, and any failure returns false. Callers must not issue GL
  // calls unless it returns true.
  bool open() {
    // Set before the display and context are made, so that Mesa sees it. The last argument, 0,
    // keeps a value already in the environment.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    // An extension function, so it is looked up at run time instead of linked.
    auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return false;
    // The surfaceless platform needs no window system, so this runs without a desktop.
    display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    eglBindAPI(EGL_OPENGL_ES_API);
    // The sizes are minimums, and the first matching config is taken.
    const EGLint attribs[] = {EGL_SURFACE_TYPE,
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
    EGLConfig config;
    EGLint n = 0;
    // EGL can succeed with no match, hence the test of n.
    if (!eglChooseConfig(display, attribs, &config, 1, &n) || n < 1) return false;
    // Pbuffer.h reports this size as constants; change both together.
    const EGLint size[] = {EGL_WIDTH, 1024, EGL_HEIGHT, 768, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    return surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
           eglMakeCurrent(display, surface, surface, context);
  }
  void swap() { eglSwapBuffers(display, surface); }
};
