// The program's start-up between the shell and the main loop, and the main
// loop itself. Main thread.
#pragma once
#include <SDL.h>

#include <string>

class SDLApp;

// Whether the program runs full screen: from the "windowmode" file beside
// the program (argv[0]'s folder; the working folder when it has none), read
// natively; windowed only when its first byte is '0'.
bool readWindowMode(const std::string& argv0);

// The roots to the resource manager, then "default.efs" from the data root.
// When it mounts: the "DefaultShaders" group, the cursor hidden, key
// characters on, the initial GL state and the screen size; true. When it does
// not: the window shrinks to 1 x 1, "Game File Corrupted" is shown, and the
// process ends with code 0 (never returns).
bool startUp(SDLApp& app, int argc, char** argv);

// The initial GL state: clear colour opaque black, depth 1 with GL_LESS and
// the depth test, alpha blending, culling, dithering, the viewport.
void InitGL(int width, int height);

// One event of the loop: false for the quit request (never handed on); Left
// Alt and Tab key-downs, resize events and, in full screen, activation events
// are dropped; everything else goes to the shell.
bool routeEvent(SDLApp& app, const SDL_Event& event, bool fullScreen);
// One pass of the loop: every queued event, the full-screen foreground rule,
// then a frame unless the application is inactive. False once a quit request
// was seen (after that pass's frame).
bool runMainLoopPass(SDLApp& app);
// Clears and presents twice, then passes until a quit request, each pass
// paced by FramePacer (a sleep only after a pass that ended early).
void RunMainLoop();
