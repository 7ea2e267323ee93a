// libkiv_swapmark.so, preloaded (LD_PRELOAD) into the programs the start-up
// benchmark times: it passes eglSwapBuffers on to EGL and, when the first call
// has returned, writes "kiv-swapmark: first eglSwapBuffers returned" to
// standard error in one unbuffered write. Both the game and the bare window
// are timed at this one mark.
#include <EGL/egl.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>

extern "C" __attribute__((visibility("default"))) EGLBoolean eglSwapBuffers(EGLDisplay display,
                                                                            EGLSurface surface) {
  using Swap = EGLBoolean (*)(EGLDisplay, EGLSurface);
  static const Swap next = reinterpret_cast<Swap>(dlsym(RTLD_NEXT, "eglSwapBuffers"));
  static std::atomic<bool> marked{false};
  const EGLBoolean result = next ? next(display, surface) : EGL_FALSE;
  if (!marked.exchange(true)) {
    static const char kMark[] = "kiv-swapmark: first eglSwapBuffers returned\n";
    [[maybe_unused]] const ssize_t n = write(2, kMark, sizeof kMark - 1);
  }
  return result;
}
