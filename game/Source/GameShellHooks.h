// What the game framework asks of the application shell, as seams: quitting
// the program, the window mode wanted, the system cursor and the display
// gamma. The game wiring (wireGame) installs the shell's forms; without them
// every request is dropped (tests install recorders of their own). Each
// setter returns the previous hook; null restores the default, which does
// nothing. Main thread only.
#pragma once

struct GameShellHooks {
  using Quit = void (*)();
  using RequestFullScreen = void (*)(bool fullScreen);
  using SetCursor = void (*)(const char* name);
  using SetGamma = void (*)(float value);

  static Quit setQuit(Quit hook);
  static RequestFullScreen setRequestFullScreen(RequestFullScreen hook);
  static SetCursor setSetCursor(SetCursor hook);
  static SetGamma setSetGamma(SetGamma hook);

  static void quit();
  static void requestFullScreen(bool fullScreen);
  // "CURSOR" shows the system cursor, "BLANK" hides it.
  static void setCursor(const char* name);
  static void setGamma(float value);
};
