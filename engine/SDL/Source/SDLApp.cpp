/*
 * Owns the program's window, its EGL context, the frame step and the way out of the process. The
 * constructor sets the video mode, checks what came up, then starts the engine; after that
 * handleEvent() feeds input to the engine and runFrame() advances it. A change between window and
 * full screen is not made in place: the wanted mode is written to a file, a quit event is queued,
 * and quit() starts the program again. The EGL handles and the backdrop are file-level state, and
 * setVideoMode() must release them before SDL's video goes down.
 */
#include "SDLApp.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "IOFileImplementation.h"
#include "InputEvent.h"
#include "KivAssert.h"
#include "KivLog.h"
#include "KivWString.h"
#include "PlatformClock.h"
#include "PlatformProcess.h"
#include "SDLInputTranslation.h"
#include "ShellEngine.h"
#include "ShellRules.h"
#include "StringUtils.h"

namespace {

constexpr const char* kDefaultCaption = "Tollbridge Games Inc";
constexpr EGLint kPostSubBufferSupportedNV = 0x30BE;

SingletonSlot<SDLApp> s_slot;
// Chooses between SDL_Init and SDL_InitSubSystem in setVideoMode(), and whether there is a video
// subsystem to close first.
bool s_firstVideoInit = true;
unsigned long s_backdrop = 0;

// Kept outside the object because the destructor leaves them in place; tearDownEGL() is what
// destroys them and sets them back to the EGL_NO values.
EGLDisplay s_display = EGL_NO_DISPLAY;
EGLSurface s_surface = EGL_NO_SURFACE;
EGLContext s_context = EGL_NO_CONTEXT;

bool hasExtension(EGLDisplay display, const char* name) {
  return stringListHasToken(eglQueryString(display, EGL_EXTENSIONS), name);
}

EGLint configAttribute(EGLDisplay display, EGLConfig config, EGLint attribute) {
  EGLint value = 0;
  eglGetConfigAttrib(display, config, attribute, &value);
  return value;
}

}  // namespace

SDLApp* SDLApp::getInstance(bool fullScreen) {
  if (SDLApp* app = s_slot.existing()) return app;
  // The mode counts only on the call that creates the instance; later calls get the existing one
  // whatever they pass.
  return s_slot.get(Memory::HEAP_CURRENT, nullptr, fullScreen);
}

SDLApp* SDLApp::existingInstance() { return s_slot.existing(); }

unsigned long SDLApp::getBackdropHandle() { return s_backdrop; }

SDLApp::SDLApp(bool fullScreen) {
  setVideoMode(fullScreen);
  // setVideoMode() returns nothing, so success is judged from the surface, window and context it
  // left behind.
  const std::string failure = videoStartFailure();
  if (!failure.empty()) {
    std::fprintf(stderr, "Couldn't initialize SDL: %s\n", failure.c_str());
    exitProcess(1);
  }
  // Saved before any brightness change: setGamma() does nothing until a ramp has been saved.
  m_gamma.save();
  shellEngine().startUp();
  m_focusLost = false;
  // Taken after the engine has started, so that its start-up time counts neither in the first
  // frame step nor against the grace period in isInactive().
  m_startTime = Platform::timeMs();
  m_lastElapsed = 0;
  SDL_ShowCursor(SDL_DISABLE);
  m_cursorHidden = true;
}

SDLApp::~SDLApp() {
  // The engine goes first, while the context is still current, so that it can still release GL
  // objects.
  shellEngine().shutDown();
  // EGL stays up until the process ends: terminating it unloads the GL
  // driver, whose process-long allocations then read as leaks of nobody.
  if (s_display != EGL_NO_DISPLAY) eglMakeCurrent(s_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  shutDownVideo();
}

void SDLApp::shutDownVideo() {
  // The handle is zeroed after use, which makes a second call harmless when several exit paths
  // lead here.
  if (s_backdrop) {
    Platform::destroyBackdropWindow(m_window);
    s_backdrop = 0;
  }
}

void SDLApp::deleteInstance() {
  SDLApp* app = s_slot.existing();
  if (!app) return;
  // The saved ramp is a member, so it must be put back before the instance is destroyed.
  app->m_gamma.restore();
  s_slot.destroyReachable();
  // Comes after the destructor, which still uses the window that SDL owns.
  SDL_Quit();
  // SDL_Quit closed all of SDL, so a new instance has to begin with a full SDL_Init again.
  s_firstVideoInit = true;
}

void SDLApp::quit() {
  std::vector<std::string> arguments;
  const SDLApp* app = s_slot.existing();
  const bool relaunch = app && app->m_relaunchPending && !app->m_arguments.empty();
  // Copied out because deleteInstance() destroys the object that owns the strings.
  if (relaunch) arguments = app->m_arguments;
  deleteInstance();
  if (relaunch) {
    std::vector<char*> argv;
    // These pointers refer into the local copies, which must not change or go away before the
    // relaunch call. The list ends with a null pointer, as an argv does.
    for (std::string& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    Platform::relaunchProgram(argv.data());
    // Reached only when the relaunch call came back; the process then ends with code 0 all the
    // same.
    KIV_LOG("The program could not be started again: %s", std::strerror(errno));
  }
  std::exit(0);
}

void SDLApp::exitProcess(int code) {
  // Unlike quit(), this does not destroy the instance: it stops the audio and puts back the gamma
  // ramp and the backdrop, which also suits a failure half-way through start-up.
  shellEngine().stopAudio();
  if (SDLApp* app = s_slot.existing()) {
    app->m_gamma.restore();
    app->shutDownVideo();
  }
  SDL_Quit();
  std::exit(code);
}

void SDLApp::setArguments(int argc, char** argv) {
  m_arguments.clear();
  for (int i = 0; i < argc && argv && argv[i]; ++i) m_arguments.emplace_back(argv[i]);
}

std::string SDLApp::programPath() const { return m_arguments.empty() ? std::string() : m_arguments[0]; }

std::string SDLApp::windowModeFile() const {
  return ShellRules::windowModePath(programPath(), Platform::programFile());
}

void SDLApp::tearDownEGL() {
  if (s_display == EGL_NO_DISPLAY) return;
  eglWaitClient();
  // EGL puts off destroying a surface or context that is still current, so both are released
  // first.
  eglMakeCurrent(s_display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (s_surface != EGL_NO_SURFACE) eglDestroySurface(s_display, s_surface);
  if (s_context != EGL_NO_CONTEXT) eglDestroyContext(s_display, s_context);
  eglTerminate(s_display);
  eglReleaseThread();
  s_display = EGL_NO_DISPLAY;
  s_surface = EGL_NO_SURFACE;
  s_context = EGL_NO_CONTEXT;
}

void SDLApp::setVideoMode(bool fullScreen) {
  // Torn down from the top: EGL uses SDL's window and display connection, so it goes before the
  // video subsystem that owns them.
  if (m_window.valid()) tearDownEGL();
  shutDownVideo();
  if (!s_firstVideoInit) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // Cleared so that the early return below leaves no stale handle; createEGLContext() and
  // videoStartFailure() both test it.
  m_window = Platform::NativeWindow{};
  m_surface = nullptr;

  m_windowWidth = ShellRules::kVirtualWidth;
  m_windowHeight = ShellRules::kVirtualHeight;
  m_currentFullScreen = fullScreen;
  requestedFullScreen = fullScreen;

  // The program draws through EGL on an X11 window: without a display SDL
  // would otherwise fall back to a text-terminal driver that shows nothing.
  // A driver chosen by the caller (tests choose the dummy one) is kept.
  setenv("SDL_VIDEODRIVER", "x11", 0);
  const int status = s_firstVideoInit ? SDL_Init(SDL_INIT_VIDEO) : SDL_InitSubSystem(SDL_INIT_VIDEO);
  if (status < 0) {
    std::fprintf(stderr, "Couldn't initialize SDL: %s\n", SDL_GetError());
    exitProcess(1);
  }
  s_firstVideoInit = false;

  const SDL_VideoInfo* info = SDL_GetVideoInfo();
  // A driver that knows no desktop size (SDL's dummy) gets the virtual one.
  const bool known = info && info->current_w > 0 && info->current_h > 0;
  m_screenWidth = static_cast<uint16_t>(known ? info->current_w : ShellRules::kVirtualWidth);
  m_screenHeight = static_cast<uint16_t>(known ? info->current_h : ShellRules::kVirtualHeight);
  if (fullScreen) {
    const ShellRules::Size size = ShellRules::fullScreenWindowSize(m_screenWidth, m_screenHeight);
    m_windowWidth = size.width;
    m_windowHeight = size.height;
  }

  SDL_EnableUNICODE(1);
  SDL_WM_SetCaption("", nullptr);
  m_surface = SDL_SetVideoMode(m_windowWidth, m_windowHeight, 24, fullScreen ? SDL_NOFRAME : 0);
  if (!m_surface && fullScreen) {
    // Requested full screen with no surface would read as windowed and
    // relaunch for ever; a window is the better answer.
    KIV_LOG("No %dx%d full-screen video mode (%s); opening a window instead", m_windowWidth, m_windowHeight,
            SDL_GetError());
    // Both flags change together, because a difference between them is what makes runFrame() ask
    // for a relaunch.
    m_currentFullScreen = false;
    requestedFullScreen = false;
    fullScreen = false;
    m_windowWidth = ShellRules::kVirtualWidth;
    m_windowHeight = ShellRules::kVirtualHeight;
    m_surface = SDL_SetVideoMode(m_windowWidth, m_windowHeight, 24, 0);
  }
  if (!m_surface) {
    KIV_LOG("No video surface: %s", SDL_GetError());
    m_currentFullScreen = false;
    return;
  }
  // EGL is not up yet: this is the last time SDL paints its own surface.
  SDL_FillRect(m_surface, nullptr, 0);
  SDL_Flip(m_surface);

  m_window = Platform::sdlNativeWindow();
  SDL_WM_SetCaption(kDefaultCaption, nullptr);
  // Centres the window: 1280 x 720 on a 1920 x 1080 screen goes to 320, 180. Worked out before the
  // windowed branch below overwrites the screen size.
  const int left = (m_screenWidth - m_windowWidth) / 2;
  const int top = (m_screenHeight - m_windowHeight) / 2;
  if (fullScreen) {
    s_backdrop = Platform::createBackdropWindow(m_window, m_screenWidth, m_screenHeight, left, top);
  } else {
    Platform::removeMinimiseBox(m_window);
    Platform::moveWindow(m_window, left, top);
    // In a window, the screen size passed to the engine is the window's own, not the desktop's.
    m_screenWidth = m_windowWidth;
    m_screenHeight = m_windowHeight;
  }
  // The result is not needed here: hasEGL() shows it, and runFrame() tries again while the context
  // is missing.
  createEGLContext();
}

std::string SDLApp::videoStartFailure() const {
  char driver[32] = "";
  SDL_VideoDriverName(driver, sizeof(driver));
  // SDL's dummy driver makes no window by design.
  if (std::strcmp(driver, "dummy") == 0) return std::string();
  char text[160];
  // Tested in the order in which setVideoMode() builds them, so the message names the first stage
  // that failed.
  if (!m_surface) {
    std::snprintf(text, sizeof(text), "No video surface on the \"%s\" video driver", driver);
  } else if (!m_window.valid()) {
    std::snprintf(text, sizeof(text), "No window on the \"%s\" video driver", driver);
  } else if (!hasEGL()) {
    std::snprintf(text, sizeof(text), "No EGL context for the window (EGL error 0x%04X)",
                  static_cast<unsigned>(eglGetError()));
  } else {
    return std::string();
  }
  return text;
}

bool SDLApp::hasEGL() const {
  return s_display != EGL_NO_DISPLAY && s_surface != EGL_NO_SURFACE && s_context != EGL_NO_CONTEXT;
}

bool SDLApp::createEGLContext() {
  // May be called again after a partial failure: a display, surface or context that already exists
  // is kept and only what is missing is made.
  if (!m_window.valid()) return false;
  if (s_display == EGL_NO_DISPLAY) {
    s_display = eglGetDisplay(reinterpret_cast<EGLNativeDisplayType>(m_window.display));
    if (s_display == EGL_NO_DISPLAY) return false;
  }
  if (!eglInitialize(s_display, nullptr, nullptr)) return false;
  // Counts all configurations first; the matches cannot be more, so an array of that size holds
  // them.
  EGLint available = 0;
  if (!eglGetConfigs(s_display, nullptr, 0, &available) || available <= 0) return false;
  // Colour sizes are minimums, so 5-6-5 also lets 8-8-8 configurations through. Multisampled ones
  // are not asked for.
  const EGLint attributes[] = {EGL_RED_SIZE,
                               5,
                               EGL_GREEN_SIZE,
                               6,
                               EGL_BLUE_SIZE,
                               5,
                               EGL_ALPHA_SIZE,
                               EGL_DONT_CARE,
                               EGL_DEPTH_SIZE,
                               EGL_DONT_CARE,
                               EGL_STENCIL_SIZE,
                               EGL_DONT_CARE,
                               EGL_SAMPLE_BUFFERS,
                               0,
                               EGL_RENDERABLE_TYPE,
                               EGL_OPENGL_ES2_BIT,
                               EGL_SURFACE_TYPE,
                               EGL_WINDOW_BIT,
                               EGL_NONE};
  std::vector<EGLConfig> configs(static_cast<size_t>(available));
  EGLint count = 0;
  if (!eglChooseConfig(s_display, attributes, configs.data(), available, &count) || count <= 0) return false;
  configs.resize(static_cast<size_t>(count));
  // Any depth and stencil are allowed; the frame clears and uses both, so a
  // configuration that has them goes first.
  std::stable_partition(configs.begin(), configs.end(), [](EGLConfig c) {
    // The partition is stable, so EGL's own order survives in each group: if only the second and
    // fourth of four have both buffers, the order becomes 2, 4, 1, 3.
    return configAttribute(s_display, c, EGL_DEPTH_SIZE) > 0 &&
           configAttribute(s_display, c, EGL_STENCIL_SIZE) > 0;
  });

  EGLConfig chosen = nullptr;
  if (s_surface == EGL_NO_SURFACE) {
    std::vector<EGLint> surfaceAttributes;
    // Added only where the extension is present, since EGL rejects a surface attribute it does not
    // know.
    if (hasExtension(s_display, "EGL_NV_post_sub_buffer")) {
      surfaceAttributes.push_back(kPostSubBufferSupportedNV);
      surfaceAttributes.push_back(EGL_FALSE);
    }
    surfaceAttributes.push_back(EGL_NONE);
    // The window's visual decides which configurations fit it.
    for (EGLConfig c : configs) {
      s_surface = eglCreateWindowSurface(s_display, c, static_cast<EGLNativeWindowType>(m_window.drawable),
                                         surfaceAttributes.data());
      if (s_surface != EGL_NO_SURFACE) {
        chosen = c;
        break;
      }
    }
    if (s_surface == EGL_NO_SURFACE) {
      KIV_LOG("eglCreateWindowSurface failed: 0x%04X", eglGetError());
      return false;
    }
  } else {
    // The context has to fit the surface that is already there, so the surface's own configuration
    // is looked up by id.
    EGLint id = 0;
    eglQuerySurface(s_display, s_surface, EGL_CONFIG_ID, &id);
    for (EGLConfig c : configs)
      if (configAttribute(s_display, c, EGL_CONFIG_ID) == id) chosen = c;
    if (!chosen) chosen = configs.front();
  }
  if (s_context == EGL_NO_CONTEXT) {
    const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    // Shares nothing with an earlier context, which is why runFrame() calls rebuildGLObjects()
    // after a new one.
    s_context = eglCreateContext(s_display, chosen, EGL_NO_CONTEXT, contextAttributes);
    if (s_context == EGL_NO_CONTEXT) {
      KIV_LOG("eglCreateContext failed: 0x%04X", eglGetError());
      return false;
    }
  }
  if (eglMakeCurrent(s_display, s_surface, s_surface, s_context) != EGL_TRUE) return false;
  // Presentation waits for the display, as a desktop driver's swap usually
  // does; where the surface has no vsync the main loop's pacer takes over.
  eglSwapInterval(s_display, 1);
  return true;
}

void SDLApp::swapBuffers() {
  // Without a surface, as with SDL's dummy driver, presenting does nothing.
  if (s_display != EGL_NO_DISPLAY && s_surface != EGL_NO_SURFACE) eglSwapBuffers(s_display, s_surface);
}

uint32_t SDLApp::getSurfaceWidth() const {
  const SDL_Surface* surface = SDL_GetVideoSurface();
  return surface ? static_cast<uint32_t>(surface->w) : 0;
}

uint32_t SDLApp::getSurfaceHeight() const {
  const SDL_Surface* surface = SDL_GetVideoSurface();
  return surface ? static_cast<uint32_t>(surface->h) : 0;
}

void SDLApp::askRelaunch() {
  // The new process reads "windowmode": without it the new run would come up
  // in the old mode and ask again, for ever.
  if (!writeWindowMode(requestedFullScreen)) {
    KIV_LOG("The window mode cannot be written to \"%s\"; staying in the current mode",
            windowModeFile().c_str());
    // Taking the request back ends the mismatch, so the next runFrame() draws again instead of
    // asking once more.
    requestedFullScreen = m_currentFullScreen;
    return;
  }
  // Left set on purpose: runFrame() may run again before the quit request takes effect and must
  // not ask twice. quit() reads m_relaunchPending.
  m_busy = true;
  m_relaunchPending = true;
  // Closing the window: the main loop sees the quit request and ends.
  SDL_Event quitEvent{};
  quitEvent.type = SDL_QUIT;
  SDL_PushEvent(&quitEvent);
}

void SDLApp::runFrame() {
  // No frame is drawn while the requested mode differs from the current one.
  if (m_currentFullScreen != static_cast<bool>(requestedFullScreen)) {
    if (!m_busy) askRelaunch();
    return;
  }
  if (!m_busy && !hasEGL()) {
    // Marks a rebuild in progress, so that a nested runFrame() starts neither a second rebuild nor
    // a relaunch.
    m_busy = true;
    if (createEGLContext()) rebuildGLObjects();
    m_busy = false;
  } else if (m_recreateVideoMode && !m_busy) {
    m_recreateVideoMode = false;
    m_busy = true;
    setVideoMode(requestedFullScreen);
    if (hasEGL()) rebuildGLObjects();
    m_busy = false;
  }
  if (!hasEGL()) return;
  if (!eglMakeCurrent(s_display, s_surface, s_surface, s_context)) {
    // A lost context takes everything in it along, so the next frame sets the whole video mode
    // again. Other failures skip this frame only.
    if (eglGetError() == EGL_CONTEXT_LOST) m_recreateVideoMode = true;
    return;
  }

  // The unsigned difference survives the clock's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
  const uint32_t elapsed = Platform::timeMs() - m_startTime;
  shellEngine().updateKernel(ShellRules::frameStep(elapsed, m_lastElapsed));
  m_lastElapsed = elapsed;

  // Tested after the update, so a root state is pushed whenever the update leaves the engine
  // without one.
  if (!shellEngine().hasCurrentState()) shellEngine().pushRootState();
}

void SDLApp::rebuildGLObjects() {
  const ShellEngine& engine = shellEngine();
  engine.setScreenSize(m_screenWidth, m_screenHeight);
  engine.rebuildContextObjects();
  engine.pauseMusic(false);
}

void SDLApp::applyScreenSize() { shellEngine().setScreenSize(m_screenWidth, m_screenHeight); }

void SDLApp::handleEvent(const SDL_Event& event) {
  const ShellEngine& engine = shellEngine();
  switch (event.type) {
    case SDL_ACTIVEEVENT:
      // Windows' mouse capture has no X11 counterpart worth having (SDL
      // already reports motion while a button is held); the flag stays.
      m_captured = event.active.gain != 0;
      // Read by isInactive(), which the main loop asks before it draws. In full screen these
      // events are the ones the main loop makes itself.
      m_focusLost = event.active.gain == 0;
      engine.pauseMusic(event.active.gain == 0);
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyEvent key;
      makeKeyEvent(key, event);
      engine.queueKeyEvent(key);
      break;
    }
    case SDL_MOUSEMOTION:
      // In a window, the first motion after a focus loss resumes the music; setting m_captured
      // keeps later motions from repeating it.
      if (!m_currentFullScreen && !m_captured) {
        m_captured = true;
        engine.pauseMusic(false);
      }
      [[fallthrough]];
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Applied again on each pointer event, so the cursor keeps the state that setCursor() chose.
      SDL_ShowCursor(m_cursorHidden ? SDL_DISABLE : SDL_ENABLE);
      StylusEvent stylus;
      makeStylusEvent(stylus, event, getSurfaceWidth(), getSurfaceHeight());
      engine.queueStylusEvent(stylus);
      break;
    }
    // Listed so that they are ignored: a type missing from this switch falls to the default, which
    // ends the process.
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_QUIT:
    case SDL_SYSWMEVENT:
    case SDL_VIDEORESIZE:
    case SDL_VIDEOEXPOSE:
    case SDL_USEREVENT:
      break;
    default:
      showMessageBox(1, "Unplanned for SDL Event", "SDLApp encounted an unplanned for SDL Event: %i",
                     static_cast<int>(event.type));
      // A process status keeps eight bits, so the parent sees 256 - 99 = 157.
      exitProcess(-99);
  }
}

bool SDLApp::setGamma(float value) { return m_gamma.set(value); }

void SDLApp::setCursor(const char* name) {
  // No name, or "BLANK", hides the cursor; any other name shows it without choosing a shape.
  m_cursorHidden = !name || std::strcmp(name, "BLANK") == 0;
  SDL_ShowCursor(m_cursorHidden ? SDL_DISABLE : SDL_ENABLE);
}

bool SDLApp::writeWindowMode(bool fullScreen) {
  // Without the program's arguments quit() could not relaunch, so failing here makes askRelaunch()
  // stay in the current mode.
  if (m_arguments.empty()) return false;
  IOFileImplementation* file = IOFileImplementation::openNative(KivWString(windowModeFile().c_str()), 1);
  if (!file) return false;
  // Only one byte counted as written is success; the file is closed and deleted either way.
  const bool written = file->writeByte(static_cast<uint8_t>(ShellRules::windowModeByte(fullScreen))) == 1;
  file->close();
  delete file;
  return written;
}

bool SDLApp::isInactive() {
  if (!m_graceOver) {
    // During the grace the program counts as active even without focus, so frames run while the
    // window is still coming up.
    if (ShellRules::withinStartupGrace(Platform::timeMs(), m_startTime)) return false;
    // Once over, the grace never comes back when the clock wraps.
    m_graceOver = true;
  }
  // SDL clears SDL_APPACTIVE when the window is minimised, which m_focusLost alone would not show.
  return m_focusLost || !(SDL_GetAppState() & SDL_APPACTIVE);
}

bool SDLApp::isMouseButtonDown(unsigned short button) const { return isSdlMouseButtonDown(button); }

bool SDLApp::waitForQuit() {
  // A quit request ends the process inside this step, so the false below means the wait goes on.
  // The delay keeps a caller that repeats it from spinning.
  assertionWaitStep();
  SDL_Delay(100);
  return false;
}

bool SDLApp::assertionWaitStep() {
  SDLApp* app = s_slot.existing();
  if (!app) return false;
  SDL_Event event;
  // Takes one event a step and drops it unless it is the quit request. quit() does not return, so
  // the instance is still there for the swap below.
  if (SDL_PollEvent(&event) && event.type == SDL_QUIT) quit();
  app->swapBuffers();
  return true;
}
