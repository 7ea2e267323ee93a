/*
 * Shows a message in a plain Xlib window and runs a small event loop until it is dismissed. The
 * window has its own display connection, so its events stay apart from SDL's. The text is split
 * into lines first, because the window size is computed from them and each repaint draws them
 * again. The sink at the end of the file makes this the engine's message box, with stderr written
 * first.
 */
#include "PlatformMessageWindow.h"

#include <SDL.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "PlatformOutput.h"

namespace Platform {
namespace {

// Empty lines are kept: "a\n\nb" gives three entries and an empty text gives one, so the window
// has at least one line of height.
std::vector<std::string> splitLines(const char* text) {
  std::vector<std::string> lines;
  std::string line;
  for (const char* p = text; *p; ++p) {
    if (*p == '\n') {
      lines.push_back(line);
      line.clear();
    } else {
      line += *p;
    }
  }
  lines.push_back(line);
  return lines;
}

void windowSink(int, const char* caption, const char* text, void*) {
  std::fprintf(stderr, "%s\n%s\n", caption ? caption : "", text ? text : "");
  std::fflush(stderr);
  // The result can be ignored, since the text has already reached stderr when no window can be
  // shown.
  showMessageWindow(caption, text);
}

}  // namespace

bool showMessageWindow(const char* caption, const char* text) {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return false;
  Display* display = XOpenDisplay(name);
  if (!display) return false;
  const int screen = DefaultScreen(display);
  const std::vector<std::string> lines = splitLines(text ? text : "");

  XFontStruct* font = XLoadQueryFont(display, "fixed");
  // The server may lack the "fixed" font; the estimates of 14 pixels a line and 7 a character then
  // stand in for its metrics.
  const int lineHeight = font ? font->ascent + font->descent + 2 : 14;
  const int ascent = font ? font->ascent : 11;
  int width = 240;
  for (const std::string& l : lines) {
    const int w =
        font ? XTextWidth(font, l.c_str(), static_cast<int>(l.size())) : static_cast<int>(l.size()) * 7;
    // The 40 pixels are a margin of 20 on each side, matching the x position the lines are drawn
    // at.
    if (w + 40 > width) width = w + 40;
  }
  // Three lines of 14 pixels put the OK row at 20 + 42 + 10 = 72 and make the window 106 high.
  const int okTop = 20 + static_cast<int>(lines.size()) * lineHeight + 10;
  const int height = okTop + lineHeight + 20;
  const int x = (DisplayWidth(display, screen) - width) / 2;
  const int y = (DisplayHeight(display, screen) - height) / 2;

  Window window = XCreateSimpleWindow(display, RootWindow(display, screen), x, y,
                                      static_cast<unsigned>(width), static_cast<unsigned>(height), 1,
                                      BlackPixel(display, screen), WhitePixel(display, screen));
  XStoreName(display, window, caption ? caption : "");
  // Asks the window manager to send a message when the user closes the window, instead of cutting
  // the connection.
  Atom deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
  XSetWMProtocols(display, window, &deleteWindow, 1);
  XSelectInput(display, window, ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask);
  XMapRaised(display, window);
  GC gc = XCreateGC(display, window, 0, nullptr);
  XSetForeground(display, gc, BlackPixel(display, screen));
  if (font) XSetFont(display, gc, font->fid);

  for (bool open = true; open;) {
    // A quit request to the program (SIGTERM, which SDL turns into one)
    // dismisses the window too, so the program can still end.
    if (XPending(display) == 0) {
      // SDL_QuitRequested only peeks, so the quit event stays queued for the program's own loop.
      if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_QuitRequested()) break;
      pollfd p{ConnectionNumber(display), POLLIN, 0};
      // Sleeps until the server sends something, but for 100 ms at most, so that a quit request is
      // noticed without any X event.
      poll(&p, 1, 100);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    switch (event.type) {
      case Expose:
        // A count above zero means more expose events follow; drawing waits for the last one.
        if (event.xexpose.count == 0) {
          for (size_t i = 0; i < lines.size(); ++i)
            XDrawString(display, window, gc, 20, 20 + ascent + static_cast<int>(i) * lineHeight,
                        lines[i].c_str(), static_cast<int>(lines[i].size()));
          XDrawRectangle(display, window, gc, width / 2 - 30, okTop - 4, 60,
                         static_cast<unsigned>(lineHeight) + 6);
          XDrawString(display, window, gc, width / 2 - 6, okTop + ascent, "OK", 2);
        }
        break;
      case KeyPress:
      case ButtonPress:
      case DestroyNotify:
        open = false;
        break;
      case ClientMessage:
        if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) open = false;
        break;
      default:
        break;
    }
  }
  XFreeGC(display, gc);
  if (font) XFreeFont(display, font);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return true;
}

void installMessageWindowSink() { setMessageBoxSink(&windowSink, nullptr); }

}  // namespace Platform
