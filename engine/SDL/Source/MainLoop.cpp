/*
 * Brings the engine's data, shaders and GL state up, then repeats passes that drain events, settle
 * activation and draw a frame. startUp() runs before RunMainLoop() and needs a current GL context
 * for InitGL(). In full screen, activation comes from asking which window is in front instead of
 * from SDL's own events. The SDLApp instance holds the state that the passes share.
 */
#include "MainLoop.h"

#include <GLES2/gl2.h>

#include "FramePacer.h"
#include "GLCheck.h"
#include "IOFileImplementation.h"
#include "KivLog.h"
#include "KivWString.h"
#include "Memory.h"
#include "PlatformClock.h"
#include "PlatformWindow.h"
#include "SDLApp.h"
#include "ShellEngine.h"
#include "PlatformProcess.h"
#include "ShellRules.h"
#include "StartupRoots.h"

namespace {

constexpr int kLeftAltSymbol = 308;
constexpr int kTabSymbol = 9;
constexpr GLenum kPerspectiveCorrectionHint = 0x0C50;

}  // namespace

bool readWindowMode(const std::string& argv0) {
  uint32_t size = 0;
  const std::string path = ShellRules::windowModePath(argv0, Platform::programFile());
  void* data = IOFileImplementation::loadNative(KivWString(path.c_str()), size);
  const bool fullScreen = ShellRules::fullScreenFromWindowMode(data, size);
  Memory::free(data);
  return fullScreen;
}

void InitGL(int width, int height) {
  KIV_GL(glClearColor(0.0f, 0.0f, 0.0f, 1.0f));
  KIV_GL(glClearDepthf(1.0f));
  KIV_GL(glDepthFunc(GL_LESS));
  KIV_GL(glEnable(GL_DEPTH_TEST));
  KIV_GL(glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA));
  KIV_GL(glEnable(GL_BLEND));
  // Not an ES 2 hint: GL answers GL_INVALID_ENUM, which is dropped here so
  // that the first frame's error check does not report it (and the call is
  // left unchecked, so that the debug check does not log it either).
  glHint(kPerspectiveCorrectionHint, GL_NICEST);
  while (takeGLError() != GL_NO_ERROR) {
  }
  KIV_GL(glEnable(GL_CULL_FACE));
  KIV_GL(glEnable(GL_DITHER));
  KIV_GL(glViewport(0, 0, width, height));
}

bool startUp(SDLApp& app, int argc, char** argv) {
  const ShellEngine& engine = shellEngine();
  const StartupRoots roots = computeStartupRoots(argc, argv);
  engine.setRoots(roots.data.c_str(), roots.hasData, roots.save.c_str(), roots.cache.c_str());

  // Joined without a separator, so the data root must already end with one.
  const std::string archive = roots.data + "default.efs";
  if (!engine.mountArchive(archive.c_str())) {
    Platform::resizeWindow(app.getWindowHandle(), 1, 1);
    showMessageBox(2, "Game File Corrupted",
                   "Game file has become corrupted. Please reinstall the application.");
    SDLApp::exitProcess(0);
  }
  engine.loadDefaultShaders();
  SDL_ShowCursor(SDL_DISABLE);
  SDL_EnableUNICODE(1);
  InitGL(app.getWindowWidth(), app.getWindowHeight());
  app.applyScreenSize();
  return true;
}

bool routeEvent(SDLApp& app, const SDL_Event& event, bool fullScreen) {
  switch (event.type) {
    case SDL_KEYDOWN:
      // Only the key-down is dropped; the matching key-up still reaches the shell.
      if (event.key.keysym.sym == kLeftAltSymbol || event.key.keysym.sym == kTabSymbol) return true;
      break;
    case SDL_QUIT:
      return false;
    case SDL_VIDEORESIZE:
      return true;
    case SDL_ACTIVEEVENT:
      if (fullScreen) return true;
      break;
    default:
      break;
  }
  app.handleEvent(event);
  return true;
}

bool runMainLoopPass(SDLApp& app) {
  const bool fullScreen = app.isFullScreen();
  bool running = true;
  SDL_Event event;
  // The queue is drained even after a quit request, so events behind it are still handled in this
  // pass.
  while (SDL_PollEvent(&event)) {
    if (!routeEvent(app, event, fullScreen)) running = false;
  }
  if (fullScreen) {
    // quit() ends the process, so nothing below runs once the backdrop has been closed.
    if (Platform::backdropClosed()) SDLApp::quit();
    // The events made below go straight to handleEvent(), because routeEvent() would drop them in
    // full screen. One is sent when the foreground window disagrees with isInactive(): inactive
    // with the game in front gives gain 1, active with another window in front gives gain 0.
    const Platform::Foreground fg =
        Platform::foregroundWindow(app.getWindowHandle(), SDLApp::getBackdropHandle());
    const bool inactive = app.isInactive();
    SDL_Event made{};
    made.type = SDL_ACTIVEEVENT;
    if (inactive && fg == Platform::Foreground::Game) {
      made.active.gain = 1;
      app.handleEvent(made);
    } else if (!inactive && fg != Platform::Foreground::Game) {
      made.active.gain = 0;
      app.handleEvent(made);
    }
  }
  // Asked again instead of reusing the value above, since the event just made may have changed the
  // answer.
  if (!app.isInactive()) app.runFrame();
  return running;
}

void RunMainLoop() {
  SDLApp* app = SDLApp::getInstance(false);
  // Two rounds blank both buffers where the surface alternates between two.
  for (int i = 0; i < 2; ++i) {
    KIV_GL(glClear(GL_COLOR_BUFFER_BIT));
    app->swapBuffers();
  }
  // Started after the opening swaps, so their time does not count against the first frame.
  FramePacer pacer(Platform::timeMs());
  while (runMainLoopPass(*app)) paceAfterPass(pacer);
}
