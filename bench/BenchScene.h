// A surfaceless 1024x768 EGL pbuffer with an ES 2 context, current on the
// calling thread, installed as the graphics manager's presenter with the
// demo's "Default" shader current: the GL set-up of the movie and particle
// benchmarks. One per program (get()).
#pragma once
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "DataWiring.h"
#include "GraphicsManager.h"
#include "GraphicsWiring.h"
#include "GxPresenter.h"
#include "ShaderGLSL.h"
#include "ShaderMap.h"
#include "Thread.h"

struct BenchScene : GxPresenter {
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLContext context = EGL_NO_CONTEXT;
  std::unique_ptr<ShaderGLSL> shader;
  bool ok = false;

  BenchScene() {
    if (!open()) {
      std::fprintf(stderr, "no surfaceless EGL pbuffer\n");
      return;
    }
    Thread::setMainThread();
    wireData();
    wireGraphics();
    setPresenter(this);
    ShaderMap::create();
    std::ifstream in(std::string(KIV_SOURCE_ROOT) + "/demo/DefaultShaders/Default.shader", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    shader.reset(buildShaderFromText(text.str(), "Default"));
    if (!shader || !shader->getProgram()) return;
    ShaderMap::add(shader.get());
    GraphicsManager::getInstance()->setShader("Default");
    ok = true;
  }
  static BenchScene& get() {
    static BenchScene scene;
    return scene;
  }
  bool open() {
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    auto getDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) return false;
    display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr)) return false;
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint attribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                              EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_ALPHA_SIZE, 8, EGL_NONE};
    EGLConfig config;
    EGLint n = 0;
    if (!eglChooseConfig(display, attribs, &config, 1, &n) || n < 1) return false;
    const EGLint size[] = {EGL_WIDTH, 1024, EGL_HEIGHT, 768, EGL_NONE};
    surface = eglCreatePbufferSurface(display, config, size);
    const EGLint version[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    context = eglCreateContext(display, config, EGL_NO_CONTEXT, version);
    return surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
           eglMakeCurrent(display, surface, surface, context);
  }
  void swapBuffers() override { eglSwapBuffers(display, surface); }
  uint32_t getSurfaceWidth() const override { return 1024; }
  uint32_t getSurfaceHeight() const override { return 768; }
};
