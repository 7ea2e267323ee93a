#include "GameWiring.h"

#include "ProfileStore.h"
#include "SDLApp.h"

namespace {

// Never builds the application: without one there is no program path to
// write beside.
bool writeShellWindowMode(bool fullScreen) {
  SDLApp* app = SDLApp::existingInstance();
  return app && app->writeWindowMode(fullScreen);
}

}  // namespace

void wireGame() { ProfileStore::setWindowModeWriter(&writeShellWindowMode); }
