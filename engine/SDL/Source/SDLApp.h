// The application shell: one SDL 1.2 window (a framed 1024 x 768 window, or a
// borderless aspect-fitted full-screen window inside a black backdrop), the
// EGL display, surface and context on SDL's own X11 window, the desktop gamma
// ramp, the cursor and the per-frame function. It is the graphics manager's
// presenter (through the shell's wiring). Lazily created singleton; main
// thread only.
#pragma once
#include <EGL/egl.h>
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "DesktopGamma.h"
#include "GxPresenter.h"
#include "PlatformWindow.h"
#include "SingletonSlot.h"

class SDLApp final : public GxPresenter {
 public:
  // Builds the shell on the first call (the argument is ignored afterwards):
  // video mode, window and EGL, the saved gamma ramp, the engine's start-up
  // registrations, graphics and audio managers. SDL video that cannot start
  // ends the process: "Couldn't initialize SDL: %s\n" on stderr, exit code 1.
  static SDLApp* getInstance(bool fullScreen);
  // The shell when it exists, else null (never builds it).
  static SDLApp* existingInstance();

  // The orderly end: gamma ramp back, the engine shut down, SDL closed, then
  // exit code 0, or, when a window-mode change asked for it, the program
  // started again with the same arguments. Never returns.
  [[noreturn]] static void quit();
  // The end for roads that skip the shut-down (fatal errors, the corrupted
  // archive dialog): the audio threads are stopped, the gamma ramp is put
  // back, SDL is closed, then the process exits with `code`. Never returns.
  [[noreturn]] static void exitProcess(int code);
  // Tests: the orderly shut-down without ending the process.
  static void deleteInstance();

  // The assertion wait's step (the shell's wiring installs it): polls one
  // event, ends the program on a quit and presents the frame again; false
  // while there is no shell to wait in.
  static bool assertionWaitStep();

  // Keeps copies of every argument for a relaunch and for the program's path.
  void setArguments(int argc, char** argv);

  void setVideoMode(bool fullScreen);
  // Builds what is missing of display, surface and context and makes them
  // current; false while any is missing (retried at the next frame).
  bool createEGLContext();
  bool hasEGL() const;
  // Why the first video start-up cannot draw (no surface, no window, no EGL
  // context), empty when it can or when the driver is SDL's dummy one.
  std::string videoStartFailure() const;

  // GxPresenter: eglSwapBuffers; the video surface's size.
  void swapBuffers() override;
  uint32_t getSurfaceWidth() const override;
  uint32_t getSurfaceHeight() const override;

  // One frame: relaunch on a window-mode change, EGL repair, the clamped
  // step through the kernel, a root state when the stack is empty.
  void runFrame();
  // One SDL event: activation, keys and mouse to the input managers; an
  // unplanned event type shows "Unplanned for SDL Event" and exits with -99.
  void handleEvent(const SDL_Event& event);
  // After a new EGL context: screen size, the context objects (textures,
  // fonts, render targets, text layouts, shaders), then the music resumes.
  void rebuildGLObjects();

  // Applies the saved ramp raised to 2^-value; false (and nothing done) when
  // no ramp was saved or it cannot be applied.
  bool setGamma(float value);
  // "BLANK" or null hides the pointer; any other name shows it (the system's
  // arrow stands in for the cursor pictures).
  void setCursor(const char* name);
  bool isCursorHidden() const { return m_cursorHidden; }
  // Writes "windowmode" beside the program ('1' full screen, '0' windowed).
  // False when the program path is unknown or the file cannot be written.
  bool writeWindowMode(bool fullScreen);

  // False during the first 21,000 ms after start; then true while focus is
  // lost or SDL reports the application not active.
  bool isInactive();
  bool isMouseButtonDown(unsigned short button) const;
  void applyScreenSize();

  // One step of the wait after an assertion: a quit request ends the process
  // (quit()), anything else presents the last frame again and sleeps 100 ms.
  bool waitForQuit();

  const Platform::NativeWindow& getWindowHandle() const { return m_window; }
  static unsigned long getBackdropHandle();
  uint16_t getWindowWidth() const { return m_windowWidth; }
  uint16_t getWindowHeight() const { return m_windowHeight; }
  uint16_t getScreenWidth() const { return m_screenWidth; }
  uint16_t getScreenHeight() const { return m_screenHeight; }
  uint32_t getVirtualWidth() const override { return 1024; }
  uint32_t getVirtualHeight() const override { return 768; }
  bool isFullScreen() const { return m_currentFullScreen; }
  bool isBusy() const { return m_busy; }
  bool isRelaunchPending() const { return m_relaunchPending; }
  bool isFocusLost() const { return m_focusLost; }
  bool isCaptured() const { return m_captured; }
  // The program path (argv[0]), empty before setArguments.
  std::string programPath() const;
  // The "windowmode" file beside the program (ShellRules::windowModePath).
  std::string windowModeFile() const;

  // Written by the game framework when the player's "fullscreen" setting
  // changes; a difference from the current mode relaunches the program.
  uint8_t requestedFullScreen = 0;

 private:
  friend class SingletonSlot<SDLApp>;
  explicit SDLApp(bool fullScreen);
  ~SDLApp() override;
  SDLApp(const SDLApp&) = delete;
  SDLApp& operator=(const SDLApp&) = delete;

  void tearDownEGL();
  void shutDownVideo();
  void askRelaunch();

  std::vector<std::string> m_arguments;
  bool m_recreateVideoMode = false;
  bool m_busy = false;
  bool m_relaunchPending = false;
  bool m_currentFullScreen = false;
  bool m_focusLost = false;
  bool m_captured = false;
  bool m_cursorHidden = false;
  bool m_graceOver = false;
  uint16_t m_windowWidth = 1024;
  uint16_t m_windowHeight = 768;
  uint16_t m_screenWidth = 1024;
  uint16_t m_screenHeight = 768;
  uint32_t m_startTime = 0;
  uint32_t m_lastElapsed = 0;
  SDL_Surface* m_surface = nullptr;
  Platform::NativeWindow m_window;
  DesktopGamma m_gamma;
};
