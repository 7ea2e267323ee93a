// The program's entry: window mode, the application shell, the roots and the
// archive, the main loop, and the orderly end (or a relaunch after a change
// of window mode).
#include <string>

#include "MainLoop.h"
#include "GameWiring.h"
#include "RootState.h"
#include "SDLApp.h"
#include "ShellEngine.h"
#include "ShellWiring.h"

int main(int argc, char** argv) {
  wireEngine(&createRootState);
  wireGame();
  const bool fullScreen = readWindowMode(argc > 0 && argv[0] ? argv[0] : "");
  SDLApp* app = SDLApp::getInstance(fullScreen);
  app->setArguments(argc, argv);
  startUp(*app, argc, argv);
  RunMainLoop();
  SDLApp::getInstance(false);
  SDLApp::quit();
}
