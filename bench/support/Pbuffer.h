// The benchmarks' GL (EglPbuffer.h) standing in for the window as the
// graphics manager's presenter.
#pragma once
#include "EglPbuffer.h"
#include "GxPresenter.h"

struct Pbuffer : GxPresenter, EglPbuffer {
  void swapBuffers() override { swap(); }
  uint32_t getSurfaceWidth() const override { return 1024; }
  uint32_t getSurfaceHeight() const override { return 768; }
};
