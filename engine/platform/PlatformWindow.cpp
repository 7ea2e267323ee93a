/*
 * Wraps the X11 calls made around SDL's window: fetching its handles, moving, resizing and hinting
 * it, and asking which window is active. These run on SDL's own connection between SDL's lock and
 * unlock, and changes are flushed before the unlock. The backdrop lives on a second connection
 * kept in g_backdrop, whose display pointer tells whether one exists. It is created, polled with
 * backdropClosed, then destroyed, which resets the state so that another can be made.
 */
#include "PlatformWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace Platform {
namespace {

Display* xDisplay(const NativeWindow& w) { return static_cast<Display*>(w.display); }

struct Backdrop {
  Display* display = nullptr;
  Window window = 0;
  Atom deleteWindow = 0;
  // Once backdropClosed sets this it stays true, and no more events are read, until the backdrop
  // is destroyed.
  bool closed = false;
};
Backdrop g_backdrop;

void lock(const SDL_SysWMinfo& info) {
  if (info.info.x11.lock_func) info.info.x11.lock_func();
}
void unlock(const SDL_SysWMinfo& info) {
  if (info.info.x11.unlock_func) info.info.x11.unlock_func();
}

// SDL 1.2 checks the version field, so it must be filled before the query. Zero and negative
// results both mean no usable answer.
bool sdlInfo(SDL_SysWMinfo& info) {
  SDL_VERSION(&info.version);
  return SDL_GetWMInfo(&info) > 0 && info.subsystem == SDL_SYSWM_X11 && info.info.x11.display;
}

}  // namespace

NativeWindow sdlNativeWindow() {
  NativeWindow w;
  SDL_SysWMinfo info;
  if (!sdlInfo(info)) return w;
  w.display = info.info.x11.display;
  w.drawable = info.info.x11.window;
  // Where SDL gives no separate outer window, the drawing window serves as both.
  w.topLevel = info.info.x11.wmwindow ? info.info.x11.wmwindow : info.info.x11.window;
  return w;
}

void moveWindow(const NativeWindow& window, int x, int y) {
  SDL_SysWMinfo info;
  if (!window.valid() || !sdlInfo(info)) return;
  lock(info);
  XMoveWindow(xDisplay(window), window.topLevel, x, y);
  XFlush(xDisplay(window));
  unlock(info);
}

void resizeWindow(const NativeWindow& window, int width, int height) {
  SDL_SysWMinfo info;
  if (!window.valid() || !sdlInfo(info)) return;
  lock(info);
  XResizeWindow(xDisplay(window), window.topLevel, width, height);
  // X does not resize a child along with its parent, so a separate inner window needs its own
  // request.
  if (window.drawable != window.topLevel) XResizeWindow(xDisplay(window), window.drawable, width, height);
  XFlush(xDisplay(window));
  unlock(info);
}

void removeMinimiseBox(const NativeWindow& window) {
  SDL_SysWMinfo info;
  if (!window.valid() || !sdlInfo(info)) return;
  // The layout of _MOTIF_WM_HINTS: flags, functions, decorations, input
  // mode, status; bit 0 of flags says the functions are given, and 4 | 32
  // are moving and closing.
  const unsigned long hints[5] = {1, 4 | 32, 0, 0, 0};
  lock(info);
  Display* display = xDisplay(window);
  const Atom motif = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  // Xlib takes format 32 data as an array of longs, even where a long has 64 bits, so hints must
  // not become an array of 32-bit integers.
  XChangeProperty(display, window.topLevel, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(hints), 5);
  XFlush(display);
  unlock(info);
}

Foreground foregroundWindow(const NativeWindow& game, unsigned long backdrop) {
  if (!game.valid()) return Foreground::Game;
  Display* display = xDisplay(game);
  SDL_SysWMinfo info;
  if (!sdlInfo(info)) return Foreground::Game;
  lock(info);
  // Asked once per connection: the loop asks every pass. Without a window
  // manager the atom may appear later, so a miss is asked again.
  static Display* s_atomDisplay = nullptr;
  static Atom s_active = None;
  if (s_atomDisplay != display || s_active == None) {
    s_atomDisplay = display;
    // True looks up an existing atom without creating it: None comes back while no client has made
    // it, and the answer then stays Game.
    s_active = XInternAtom(display, "_NET_ACTIVE_WINDOW", True);
  }
  const Atom active = s_active;
  Foreground answer = Foreground::Game;
  if (active != None) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), active, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data);
    // A missing property leaves type at None and fails this test, so the answer stays Game.
    if (status == Success && type == XA_WINDOW && format == 32 && count == 1 && data) {
      const Window fg = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
      if (fg == None)
        answer = Foreground::NoWindow;
      else if (fg == game.topLevel || fg == game.drawable || (backdrop && fg == backdrop))
        answer = Foreground::Game;
      else
        answer = Foreground::Other;
    }
    if (data) XFree(data);
  }
  unlock(info);
  return answer;
}

unsigned long createBackdropWindow(const NativeWindow& game, int screenWidth, int screenHeight, int x,
                                   int y) {
  // Only one backdrop exists at a time: a second call returns 0 and leaves the first untouched.
  if (!game.valid() || g_backdrop.display) return 0;
  Display* display = XOpenDisplay(DisplayString(xDisplay(game)));
  if (!display) return 0;
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.event_mask = StructureNotifyMask;
  const Window window =
      XCreateWindow(display, RootWindow(display, screen), 0, 0, static_cast<unsigned>(screenWidth),
                    static_cast<unsigned>(screenHeight), 0, CopyFromParent, InputOutput, CopyFromParent,
                    CWBackPixel | CWEventMask, &attributes);
  // With this protocol announced, a close request arrives as a ClientMessage for backdropClosed to
  // find, instead of the window manager cutting the connection.
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  XStoreName(display, window, "");
  // Asked to cover the screen where a window manager listens.
  const Atom state = XInternAtom(display, "_NET_WM_STATE", False);
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  // Written before mapping, because a window manager reads the initial state from this property
  // when the window is mapped.
  XChangeProperty(display, window, state, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&fullscreen), 1);
  XMapWindow(display, window);
  XReparentWindow(display, game.topLevel, window, x, y);
  XMapRaised(display, game.topLevel);
  XFlush(display);
  g_backdrop = Backdrop{display, window, deleteWindow, false};
  return window;
}

bool backdropClosed() {
  if (!g_backdrop.display) return false;
  // XNextEvent blocks on an empty queue, so XPending is asked before each read.
  while (!g_backdrop.closed && XPending(g_backdrop.display) > 0) {
    XEvent event;
    XNextEvent(g_backdrop.display, &event);
    if (event.type == DestroyNotify && event.xdestroywindow.window == g_backdrop.window)
      g_backdrop.closed = true;
    if (event.type == ClientMessage && static_cast<Atom>(event.xclient.data.l[0]) == g_backdrop.deleteWindow)
      g_backdrop.closed = true;
  }
  return g_backdrop.closed;
}

void destroyBackdropWindow(const NativeWindow& game) {
  if (!g_backdrop.display) return;
  Display* display = g_backdrop.display;
  if (game.valid()) {
    // Destroying a window destroys its children too, so the game window must return to the root
    // first.
    XReparentWindow(display, game.topLevel, DefaultRootWindow(display), 0, 0);
    XSync(display, False);
  }
  XDestroyWindow(display, g_backdrop.window);
  XCloseDisplay(display);
  g_backdrop = Backdrop{};
}

}  // namespace Platform
