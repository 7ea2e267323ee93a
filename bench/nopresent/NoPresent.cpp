// libkiv_nopresent.so, preloaded (LD_PRELOAD) into the game by hand when the
// idle program's CPU is taken apart (tools/measure-idle-cpu.sh): its
// eglSwapBuffers flushes GL instead of presenting, so every frame is still
// drawn in full but none is sent to the window. Beside a normal run it gives
// the share of the frame's presentation; the picture on the screen stays the
// first one. Not for any test or benchmark result.
#include <EGL/egl.h>
#include <GLES2/gl2.h>

extern "C" __attribute__((visibility("default"))) EGLBoolean eglSwapBuffers(EGLDisplay, EGLSurface) {
  glFlush();
  return EGL_TRUE;
}
