/*
 * Runs Xvfb as a child process and looks at its windows through short Xlib connections. start
 * forks, reads the display number from a pipe and points DISPLAY at it; stop ends the child and
 * restores the variable. The helpers need just the display's name: a look opens its own
 * connection, ignores X errors while it lasts and closes it again. The window finders repeat such
 * looks until a deadline.
 */
#include "XvfbServer.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

XvfbServer::~XvfbServer() { stop(); }

bool XvfbServer::start(int width, int height) {
  int fds[2];
  if (pipe(fds) != 0) {
    m_error = "pipe failed";
    return false;
  }
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  m_pid = fork();
  if (m_pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);  // never outlives a crashed test
    close(fds[0]);
    // With -displayfd the server picks a free display itself and writes its number and a newline
    // to this descriptor, which stays open across the exec.
    const std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-noreset", "-nolisten", "tcp", "-screen", "0",
           screen.c_str(), static_cast<char*>(nullptr));
    // Reached when the exec fails. _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
  // The parent must drop its write end, or a child that dies would not show as end of file and the
  // loop below would run its full 30 seconds.
  close(fds[1]);
  if (m_pid < 0) {
    close(fds[0]);
    m_error = "fork failed";
    return false;
  }
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    // Waiting in slices of 100 ms lets the deadline be checked while nothing arrives.
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    const ssize_t n = read(fds[0], &c, 1);
    if (n <= 0) break;
    // The newline completes the number: "9", "9", newline gives display ":99".
    if (c == '\n') break;
    number += c;
  }
  close(fds[0]);
  if (number.empty()) {
    m_error = "Xvfb did not report a display";
    stop();
    return false;
  }
  m_display = ":" + number;
  const char* old = std::getenv("DISPLAY");
  // Tells an unset DISPLAY from an empty one, so that stop can restore either.
  m_hadDisplay = old != nullptr;
  if (old) m_previousDisplay = old;
  setenv("DISPLAY", m_display.c_str(), 1);
  return true;
}

void XvfbServer::stop() {
  // m_pid is -1 before a start and after a stop, so a repeated stop does nothing. The test also
  // keeps -1 from kill, where it would mean all processes that may be signalled.
  if (m_pid > 0) {
    kill(m_pid, SIGTERM);
    int status = 0;
    // Reaps the child, so no zombie stays and the server is gone before DISPLAY changes back.
    waitpid(m_pid, &status, 0);
    m_pid = -1;
    if (m_hadDisplay)
      setenv("DISPLAY", m_previousDisplay.c_str(), 1);
    else
      unsetenv("DISPLAY");
  }
}

namespace {

// Tests the window itself, then its children in order. A window with the right name that is not
// viewable is no hit, but its children are still searched.
Window findIn(Display* d, Window w, const std::string& name) {
  char* windowName = nullptr;
  if (XFetchName(d, w, &windowName) && windowName) {
    const bool match = name == windowName;
    XFree(windowName);
    XWindowAttributes a;
    if (match && XGetWindowAttributes(d, w, &a) && a.map_state == IsViewable) return w;
  }
  Window root, parent;
  Window* children = nullptr;
  unsigned count = 0;
  Window hit = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !hit; ++i) hit = findIn(d, children[i], name);
    if (children) XFree(children);
  }
  return hit;
}

int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// Xlib's default handler ends the process on any error, and a window can
// vanish between finding it and asking about it: the helpers ignore errors
// while they talk to the server.
class ScopedIgnoreErrors {
 public:
  // The handler is global to the process; XSetErrorHandler returns the one it replaces, which the
  // destructor puts back.
  ScopedIgnoreErrors() : m_previous(XSetErrorHandler(&ignoreErrors)) {}
  ~ScopedIgnoreErrors() { XSetErrorHandler(m_previous); }
  ScopedIgnoreErrors(const ScopedIgnoreErrors&) = delete;
  ScopedIgnoreErrors& operator=(const ScopedIgnoreErrors&) = delete;

 private:
  XErrorHandler m_previous;
};

}  // namespace

std::string XWindowInfo::geometry() const {
  if (!id) return "none";
  return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
         std::to_string(y);
}

XWindowInfo windowInfo(const std::string& display, unsigned long id) {
  XWindowInfo info;
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return info;
  const ScopedIgnoreErrors quiet;
  XWindowAttributes a;
  Window child;
  if (XGetWindowAttributes(d, id, &a)) {
    // Set after the attributes call succeeds, so a window that has vanished comes back with id 0.
    info.id = id;
    info.width = a.width;
    info.height = a.height;
    // The x and y in the attributes are relative to the parent, which can be a window manager's
    // frame, so the origin is translated to root coordinates.
    XTranslateCoordinates(d, id, DefaultRootWindow(d), 0, 0, &info.x, &info.y, &child);
  }
  XSync(d, False);
  XCloseDisplay(d);
  return info;
}

XWindowInfo findWindow(const std::string& display, const std::string& name, int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // The body runs before the deadline is tested, so a timeout of 0 still looks once.
  do {
    Display* d = XOpenDisplay(display.c_str());
    if (d) {
      const ScopedIgnoreErrors quiet;
      const Window w = findIn(d, DefaultRootWindow(d), name);
      XSync(d, False);
      XCloseDisplay(d);
      if (w) return windowInfo(display, w);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  } while (std::chrono::steady_clock::now() < deadline);
  return XWindowInfo{};
}

std::string waitForGeometry(const std::string& display, const std::string& name, const std::string& expected,
                            int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  // Both waits share one deadline: a window found after 300 of 1000 ms leaves about 700 ms for its
  // geometry to settle.
  XWindowInfo w = findWindow(display, name, timeoutMs);
  while (w.found() && w.geometry() != expected && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    w = findWindow(display, name, 0);
  }
  return w.geometry();
}

std::array<uint8_t, 4> screenPixel(const std::string& display, int x, int y) {
  // Alpha 0 marks a failed look; a black pixel that was really read has alpha 255.
  std::array<uint8_t, 4> rgba{0, 0, 0, 0};
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return rgba;
  const ScopedIgnoreErrors quiet;
  XImage* image = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  if (image) {
    const unsigned long p = XGetPixel(image, 0, 0);
    // The shifts expect red in bits 16 to 23, green in 8 to 15 and blue in 0 to 7: 0xFF8040
    // becomes 255, 128, 64.
    rgba = {static_cast<uint8_t>((p & image->red_mask) >> 16),
            static_cast<uint8_t>((p & image->green_mask) >> 8), static_cast<uint8_t>(p & image->blue_mask),
            255};
    XDestroyImage(image);
  }
  XCloseDisplay(d);
  return rgba;
}

bool setActiveWindow(const std::string& display, unsigned long id) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const ScopedIgnoreErrors quiet;
  const Atom active = XInternAtom(d, "_NET_ACTIVE_WINDOW", False);
  // Xlib takes format 32 data as C longs, even where a long has 64 bits.
  const unsigned long value = id;
  XChangeProperty(d, DefaultRootWindow(d), active, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  XSync(d, False);
  XCloseDisplay(d);
  // True says that the display opened; an error from the server is ignored, not returned.
  return true;
}

long motifFunctions(const std::string& display, unsigned long id) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return -1;
  const ScopedIgnoreErrors quiet;
  // True asks for an existing atom only. If nobody has created the name, no window can carry the
  // hints and the result stays -1.
  const Atom motif = XInternAtom(d, "_MOTIF_WM_HINTS", True);
  long functions = -1;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (motif != None &&
      XGetWindowProperty(d, id, motif, 0, 5, False, AnyPropertyType, &type, &format, &count, &after, &data) ==
          Success &&
      data && format == 32 && count >= 2) {
    const unsigned long* hints = reinterpret_cast<const unsigned long*>(data);
    // Bit 0 of the flags says that the functions word is valid: flags 3 with functions 12 returns
    // 12, flags 2 returns -1.
    if (hints[0] & 1) functions = static_cast<long>(hints[1]);
  }
  if (data) XFree(data);
  XCloseDisplay(d);
  return functions;
}

bool sendKey(const std::string& display, unsigned long id) {
  Display* d = XOpenDisplay(display.c_str());
  if (!d) return false;
  const ScopedIgnoreErrors quiet;
  XKeyEvent key{};
  key.display = d;
  key.window = id;
  key.root = DefaultRootWindow(d);
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(d, 0xff0d);  // Return
  key.type = KeyPress;
  bool ok = XSendEvent(d, id, True, KeyPressMask, reinterpret_cast<XEvent*>(&key)) != 0;
  key.type = KeyRelease;
  // "ok" stands last so that the release is sent even when the press failed.
  ok = XSendEvent(d, id, True, KeyReleaseMask, reinterpret_cast<XEvent*>(&key)) != 0 && ok;
  XSync(d, False);
  XCloseDisplay(d);
  return ok;
}
