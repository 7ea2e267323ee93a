// Where the graphics manager hands a finished frame and learns the drawing
// surface's size. The shell's wiring installs its window (SDL + EGL);
// headless tests install a pbuffer. Main thread only.
#pragma once
#include <cstdint>

class GxPresenter {
 public:
  virtual ~GxPresenter() = default;
  // Shows the frame drawn since the last call.
  virtual void swapBuffers() = 0;
  // The drawing surface in pixels (the window, or the pbuffer).
  virtual uint32_t getSurfaceWidth() const = 0;
  virtual uint32_t getSurfaceHeight() const = 0;
  // The virtual screen every layout is made for.
  virtual uint32_t getVirtualWidth() const { return 1024; }
  virtual uint32_t getVirtualHeight() const { return 768; }
};

// The installed presenter; null puts back the default, which presents nothing
// and reports a 1024 by 768 surface. Returns the previous one (null for the
// default). The caller keeps ownership.
GxPresenter* setPresenter(GxPresenter* presenter);
// Never null: the installed presenter or the default one.
GxPresenter& presenter();
