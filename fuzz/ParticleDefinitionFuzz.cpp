// Arbitrary bytes as a particle effect definition: loaded onto a 32 by 32
// texture with a grid taken from the last byte, then a few hundred updates
// and draws on a headless GL context. The live count never passes 100.
#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdint>
#include <cstdlib>

#include "GraphicsManager.h"
#include "GxActor2DEffect.h"
#include "GxParticleSystem.h"
#include "GxTexture.h"
#include "KivAssert.h"
#include "Matrix3D.h"

namespace {

// Does nothing, so an assertion raised by a malformed definition is not reported and the updates
// can go on.
void ignoreAssertion(const char*, const char*, int) {}

// A surfaceless Mesa context, current for the whole run; false without one.
bool makeContext() {
  // The final 0 keeps a value already in the environment. It is set before EGL starts, since Mesa
  // reads it from there.
  setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
  // An extension entry point has to be looked up at run time; null means there is none, and no
  // context is made.
  auto getPlatformDisplay =
      reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
  if (!getPlatformDisplay) return false;
  EGLDisplay display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  if (display == EGL_NO_DISPLAY || !eglInitialize(display, nullptr, nullptr) ||
      !eglBindAPI(EGL_OPENGL_ES_API))
    return false;
  const EGLint configAttribs[] = {EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                                  EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  // eglChooseConfig can succeed with no match, so the count is tested as well.
  if (!eglChooseConfig(display, configAttribs, &config, 1, &count) || count < 1) return false;
  const EGLint surfaceAttribs[] = {EGL_WIDTH, 64, EGL_HEIGHT, 64, EGL_NONE};
  EGLSurface surface = eglCreatePbufferSurface(display, config, surfaceAttribs);
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttribs);
  return surface != EGL_NO_SURFACE && context != EGL_NO_CONTEXT &&
         eglMakeCurrent(display, surface, surface, context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Runs for the first input only; the context must be current before the texture is created and
  // uploaded, and both serve every later input.
  static GxTexture* texture = [] {
    setAssertReporter(&ignoreAssertion);
    if (!makeContext()) std::abort();
    auto* t = new GxTexture(32, 32, false, true);
    const uint8_t white[4] = {255, 255, 255, 255};
    t->fill(white);
    t->createTexture();
    t->upload();
    return t;
  }();
  const uint8_t last = size ? data[size - 1] : 0;
  // Columns run from 1 to 40 and rows from 1 to 4, so the grid never has a zero side: a last byte
  // of 197 gives 38 columns (197 % 40 = 37) and 4 rows (197 >> 6 = 3).
  const uint32_t columns = 1 + last % 40, rows = 1 + (last >> 6);
  GxActor2DEffect effect;
  effect.getParticles()->load(size ? data : nullptr, int32_t(size), texture, columns, rows, 30.0f);
  const Matrix3D viewProjection;
  GraphicsManager* gm = GraphicsManager::getInstance();
  for (int i = 0; i < 300; ++i) {
    effect.setPosition({float(i % 17) * 30.0f, float(i % 5) * 40.0f});
    // From halfway on, updates, draws and hit tests run with both axes scaled to nothing.
    if (i == 150) effect.setScale({0.0f, 0.0f});
    // Every seventh step is a half-second jump, so the 300 steps cover about 30 seconds.
    effect.update(i % 7 == 0 ? 0.5f : 0.033f);
    if (i % 3 == 0) effect.render(viewProjection);
    if (i % 50 == 0) gm->beginFrame();
    if (GxParticleSystem* system = effect.getParticles()->getSystem()) {
      if (system->liveCount() > GxParticleSystem::kMaxParticles) std::abort();
    }
    (void)effect.hitTest(float(i), float(i));
  }
  clearAssertState();
  return 0;
}
