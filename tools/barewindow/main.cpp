// barewindow: the reference for the start-up benchmark. A bare SDL 1.2 +
// EGL program that opens the game's 1024 x 768 window, clears and swaps once,
// prints "presented", then waits for a quit request (SIGTERM or the window's
// close) and exits 0.
#include <EGL/egl.h>
#include <GLES2/gl2.h>
#include <SDL.h>

#include <cstdio>

#include "PlatformWindow.h"

int main() {
  if (SDL_Init(SDL_INIT_VIDEO) < 0) return 1;
  // The window has to exist before its native handles are asked for below.
  if (!SDL_SetVideoMode(1024, 768, 24, 0)) return 1;
  const Platform::NativeWindow window = Platform::sdlNativeWindow();
  EGLDisplay display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(window.display));
  if (!eglInitialize(display, nullptr, nullptr)) return 1;
  // The colour sizes are minimums, so deeper configs match as well.
  const EGLint attributes[] = {EGL_RED_SIZE,
                               5,
                               EGL_GREEN_SIZE,
                               6,
                               EGL_BLUE_SIZE,
                               5,
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_ES2_BIT,
                               EGL_SURFACE_TYPE,
                               EGL_WINDOW_BIT,
                               EGL_NONE};
  EGLConfig configs[64];
  EGLint count = 0;
  if (!eglChooseConfig(display, attributes, configs, 64, &count) || count == 0) return 1;
  EGLSurface surface = EGL_NO_SURFACE;
  EGLConfig chosen = nullptr;
  // A matching config may still not fit the window SDL has made, so they are tried in turn until
  // one gives a surface. That config is kept, as the context must be compatible with the surface.
  for (EGLint i = 0; i < count && surface == EGL_NO_SURFACE; ++i) {
    surface = eglCreateWindowSurface(display, configs[i], static_cast<EGLNativeWindowType>(window.drawable),
                                     nullptr);
    chosen = configs[i];
  }
  if (surface == EGL_NO_SURFACE) return 1;
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(display, chosen, EGL_NO_CONTEXT, contextAttributes);
  // A failed context creation also ends here, since a surface cannot be made current without a
  // context.
  if (!eglMakeCurrent(display, surface, surface, context)) return 1;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  eglSwapBuffers(display, surface);
  std::printf("presented\n");
  // Into a pipe stdout is buffered in full, so without the flush a waiting reader would not see
  // the line while the program runs.
  std::fflush(stdout);
  SDL_Event event;
  // An error from SDL_WaitEvent, which returns 0, ends the wait too.
  while (SDL_WaitEvent(&event) && event.type != SDL_QUIT) {
  }
  SDL_Quit();
  return 0;
}
