/*
 * Connects the hooks of the settings store and the game framework to the application shell through
 * small free functions, and installs the game flow's host. wireGame hands over their addresses;
 * all but the quit function look the shell up when called, so a request made without one is
 * dropped.
 */
#include "GameWiring.h"

#include "GameManagerFlowHost.h"
#include "GameShellHooks.h"
#include "ProfileStore.h"
#include "SDLApp.h"

namespace {

// Never builds the application: without one there is no program path to
// write beside.
bool writeShellWindowMode(bool fullScreen) {
  SDLApp* app = SDLApp::existingInstance();
  return app && app->writeWindowMode(fullScreen);
}

void quitShell() { SDLApp::quit(); }

void requestShellFullScreen(bool fullScreen) {
  // The wish is left in a field, 1 for full screen and 0 for a window.
  if (SDLApp* app = SDLApp::existingInstance()) app->requestedFullScreen = fullScreen ? 1 : 0;
}

void setShellCursor(const char* name) {
  if (SDLApp* app = SDLApp::existingInstance()) app->setCursor(name);
}

void setShellGamma(float value) {
  if (SDLApp* app = SDLApp::existingInstance()) app->setGamma(value);
}

}  // namespace

void wireGame() {
  ProfileStore::setWindowModeWriter(&writeShellWindowMode);
  GameShellHooks::setQuit(&quitShell);
  GameShellHooks::setRequestFullScreen(&requestShellFullScreen);
  GameShellHooks::setSetCursor(&setShellCursor);
  GameShellHooks::setSetGamma(&setShellGamma);
  GameFlowHost::install(GameManagerFlowHost::get());
}
