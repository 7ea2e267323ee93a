// A private X server (Xvfb) for tests that open real windows, and a few
// looks at its windows from outside (the way a person or a window manager
// sees them). Each test gets a screen nobody else draws on.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <sys/types.h>

class XvfbServer {
 public:
  XvfbServer() = default;
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // Starts Xvfb with one screen of that size (24 bits, -noreset) and points
  // $DISPLAY at it. False with error() set when it does not come up in 30 s.
  bool start(int width = 1280, int height = 1024);
  void stop();
  const std::string& display() const { return m_display; }
  const std::string& error() const { return m_error; }

 private:
  pid_t m_pid = -1;
  std::string m_display;
  std::string m_error;
  std::string m_previousDisplay;
  bool m_hadDisplay = false;
};

// A window of the display, seen from a connection of the test's own.
struct XWindowInfo {
  unsigned long id = 0;
  int x = 0, y = 0;  // relative to the root window
  int width = 0, height = 0;
  bool found() const { return id != 0; }
  // "WIDTHxHEIGHT+X+Y", or "none" when not found.
  std::string geometry() const;
};

// The first window (depth first from the root) whose name is `name`; waits
// up to timeoutMs for it to appear and be mapped.
XWindowInfo findWindow(const std::string& display, const std::string& name, int timeoutMs);
// Polls until the window named `name` has the geometry `expected`
// ("WxH+X+Y") or timeoutMs passes; returns the last geometry seen ("none"
// when the window never showed). Windows are placed after they appear.
std::string waitForGeometry(const std::string& display, const std::string& name, const std::string& expected,
                            int timeoutMs);
// Its geometry now (id 0 when it is gone).
XWindowInfo windowInfo(const std::string& display, unsigned long id);
// One pixel of the screen's content at root coordinates, RGBA.
std::array<uint8_t, 4> screenPixel(const std::string& display, int x, int y);
// Plays a window manager's part: sets the root window's _NET_ACTIVE_WINDOW
// to `id` (0 for "no window").
bool setActiveWindow(const std::string& display, unsigned long id);
// The functions field of the window's _MOTIF_WM_HINTS, -1 without them.
long motifFunctions(const std::string& display, unsigned long id);
// Sends a key press and release to the window (XSendEvent).
bool sendKey(const std::string& display, unsigned long id);
