#include "ShellWiring.h"

#include "AudioWiring.h"
#include "DataWiring.h"
#include "EngineShutdown.h"
#include "GraphicsWiring.h"
#include "GxPresenter.h"
#include "KeyboardManager.h"
#include "KivAssert.h"
#include "PlatformMessageWindow.h"
#include "SDLApp.h"
#include "SDLInputTranslation.h"
#include "StylusManager.h"
#include "UIWiring.h"

namespace {

// The graphics manager's presenter: the shell's window while the shell
// exists, else what the default presenter answers (nothing shown, a 1024 by
// 768 surface).
class ShellPresenter final : public GxPresenter {
 public:
  void swapBuffers() override {
    if (SDLApp* app = SDLApp::existingInstance()) app->swapBuffers();
  }
  uint32_t getSurfaceWidth() const override {
    const SDLApp* app = SDLApp::existingInstance();
    return app ? app->getSurfaceWidth() : 1024;
  }
  uint32_t getSurfaceHeight() const override {
    const SDLApp* app = SDLApp::existingInstance();
    return app ? app->getSurfaceHeight() : 768;
  }
};
ShellPresenter s_presenter;

void releaseInputManagers() {
  StylusManager::releaseInstance();
  KeyboardManager::releaseInstance();
}

}  // namespace

void wireShell() {
  setPresenter(&s_presenter);
  AssertScreenHooks hooks = getAssertScreenHooks();
  hooks.waitForQuit = &SDLApp::assertionWaitStep;
  setAssertScreenHooks(hooks);
  setInputManagersShutdownHook(&releaseInputManagers);
  // The pointer manager asks SDL's mouse which buttons are held.
  StylusManager::setButtonDownQuery(&isSdlMouseButtonDown);
}

void wireLayers() {
  wireData();
  wireAudio();
  wireGraphics();
  wireUI();
  wireShell();
}

void wireEngine(RootStateFactory rootStateFactory) {
  Platform::installMessageWindowSink();
  wireLayers();
  setRootStateFactory(rootStateFactory);
}
