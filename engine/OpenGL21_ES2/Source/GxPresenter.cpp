/*
 * Keeps one process-wide presenter pointer and falls back to a static one that shows nothing. The
 * pointer is borrowed, so an installed presenter has to be replaced before it is destroyed.
 */
#include "GxPresenter.h"

namespace {

class NullPresenter final : public GxPresenter {
 public:
  void swapBuffers() override {}
  uint32_t getSurfaceWidth() const override { return 1024; }
  uint32_t getSurfaceHeight() const override { return 768; }
};

NullPresenter g_nullPresenter;
GxPresenter* g_presenter = nullptr;

}  // namespace

GxPresenter* setPresenter(GxPresenter* p) {
  GxPresenter* previous = g_presenter;
  g_presenter = p;
  return previous;
}

GxPresenter& presenter() { return g_presenter ? *g_presenter : g_nullPresenter; }
