// What the shell needs of the windowing system around SDL 1.2's own X11
// window: its handles for EGL, placing it, the full-screen backdrop and the
// foreground query. Everything is a no-op (or false) without an X11 window,
// for example under SDL's dummy video driver. Main thread.
#pragma once
#include <cstdint>

namespace Platform {

struct NativeWindow {
  // The X11 display of SDL's connection (an EGLNativeDisplayType), the window
  // SDL draws into (the EGLNativeWindowType) and the top-level window the
  // window manager sees. All zero when SDL has no X11 window.
  void* display = nullptr;
  unsigned long drawable = 0;
  unsigned long topLevel = 0;
  bool valid() const { return display && drawable; }
};

// SDL's window after SDL_SetVideoMode.
NativeWindow sdlNativeWindow();

// Moves the top-level window so that its content's top-left corner is at x, y.
void moveWindow(const NativeWindow& window, int x, int y);
// Resizes the top-level window (and SDL's drawable inside it).
void resizeWindow(const NativeWindow& window, int width, int height);

// Asks the window manager (Motif hints) to offer only moving and closing the
// window: no minimise button, as the windowed game has on its title bar.
void removeMinimiseBox(const NativeWindow& window);

// Whose window is in front, as the full-screen focus rule asks it.
enum class Foreground { Game, Other, NoWindow };
// With a window manager that keeps _NET_ACTIVE_WINDOW: Game when that is the
// game window or the backdrop, NoWindow when it names no window, Other else.
// Without one (a bare X server such as Xvfb) the game window counts as in
// front.
Foreground foregroundWindow(const NativeWindow& game, unsigned long backdrop);

// The full-screen backdrop: a black window over the whole screen, on a
// connection of its own (SDL's event loop drops events for windows it does
// not know), with the game window reparented into it at x, y. Returns its
// id, 0 when it cannot be made.
unsigned long createBackdropWindow(const NativeWindow& game, int screenWidth, int screenHeight, int x, int y);
// True once the backdrop was closed by the window manager or destroyed.
bool backdropClosed();
// Takes the game window back out of the backdrop and destroys it (without
// counting as closed).
void destroyBackdropWindow(const NativeWindow& game);

}  // namespace Platform
