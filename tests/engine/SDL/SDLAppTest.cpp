/*
 * Tests the SDL shell from its event routing to its process exits. The engine behind it is
 * replaced by a table of functions that append a word to g_calls, so a test usually notes the
 * log's length, sends events or runs frames, and compares what was added. One fixture runs on
 * SDL's dummy driver for routing, focus and exit codes; the others use a private X server for
 * windows, GL output and full screen. The engine table goes in before the shell is made and comes
 * out after it is deleted, and a FakeClock is set up before the shell it times.
 */
#include "SDLApp.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "FakeClock.h"
#include "GLTestContext.h"
#include "GxContextObject.h"
#include "InputEvent.h"
#include "KivAssert.h"
#include "LogCapture.h"
#include "MainLoop.h"
#include "PlatformGamma.h"
#include "SDLInputTranslation.h"
#include "ShellEngine.h"
#include "ShellWiring.h"
#include "State.h"
#include "StateManager.h"
#include "StylusManager.h"
#include "XvfbServer.h"

namespace fs = std::filesystem;

namespace {

// Every call the shell makes into the engine, in order.
std::vector<std::string> g_calls;

void record(const std::string& call) { g_calls.push_back(call); }

// The lambdas capture nothing and share g_calls as their only state. Tests that need other
// entries, such as stopAudio or mountArchive, set them on the returned copy.
ShellEngine recordingEngine() {
  ShellEngine e{};
  e.startUp = [] { record("startUp"); };
  e.shutDown = [] { record("shutDown"); };
  e.updateKernel = [](uint32_t step) { record("update " + std::to_string(step)); };
  // Answers from the log itself: true once a push has been recorded. Clearing g_calls therefore
  // makes the shell see no state again and push another root.
  e.hasCurrentState = [] {
    for (const std::string& c : g_calls)
      if (c == "pushRootState") return true;
    return false;
  };
  e.pushRootState = [] { record("pushRootState"); };
  // Logged as key then kind, so "key 123 0" is key 123 with kind 0.
  e.queueKeyEvent = [](const KeyEvent& k) {
    record("key " + std::to_string(k.key) + " " + std::to_string(k.kind));
  };
  // Logged as button, kind and position, as in "stylus 2 2 512,384".
  e.queueStylusEvent = [](const StylusEvent& s) {
    record("stylus " + std::to_string(s.button) + " " + std::to_string(s.kind) + " " + std::to_string(s.x) +
           "," + std::to_string(s.y));
  };
  // One engine entry becomes two words, so the expected lists show which way the music went.
  e.pauseMusic = [](bool pause) { record(pause ? "pauseMusic" : "resumeMusic"); };
  e.setScreenSize = [](uint16_t w, uint16_t h) {
    record("screen " + std::to_string(w) + "x" + std::to_string(h));
  };
  return e;
}

// A context object that records a word when the rebuild reaches it.
class RecordingContextObject : public GxContextObject {
 public:
  // The kind goes to the base class and decides the place in the rebuild; the word only makes that
  // place visible in the log.
  RecordingContextObject(Kind kind, std::string word) : GxContextObject(kind), m_word(std::move(word)) {}

 private:
  void rebuildContextObject() override { record(m_word); }
  std::string m_word;
};

// mark is an earlier g_calls.size(). The log must not be cleared in between, or the start iterator
// would lie past the end.
std::vector<std::string> callsSince(size_t mark) {
  return std::vector<std::string>(g_calls.begin() + static_cast<long>(mark), g_calls.end());
}

SDL_Event keyDown(SDLKey sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  // SDL_Event is a union whose members all begin with the type, so this writes the same byte as
  // the line above.
  e.key.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}

// gain 0 takes the input focus away and 1 gives it back. The state names the input focus alone,
// not the mouse focus or an iconified window.
SDL_Event activation(int gain) {
  SDL_Event e{};
  e.type = SDL_ACTIVEEVENT;
  e.active.gain = static_cast<Uint8>(gain);
  e.active.state = SDL_APPINPUTFOCUS;
  return e;
}

// The shell on SDL's dummy video driver: no X11 window, hence no EGL.
class DummyShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    // Has to be set before a test's first getInstance, because SDL picks its video driver when
    // video is initialised.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    m_previous = setShellEngine(recordingEngine());
  }
  void TearDown() override {
    // Deleted while the recording engine is still installed, so the shutDown call lands in the log
    // and not in the engine restored on the next line.
    SDLApp::deleteInstance();
    setShellEngine(m_previous);
    unsetenv("SDL_VIDEODRIVER");
  }
  ShellEngine m_previous{};
};

// routeEvent returns whether the loop goes on, so a dropped event still gives true; only the log
// shows the drop. Five events go in and three come out: right Alt down as 123, left Alt up as 124
// with kind 1, and A.
TEST_F(DummyShellTest, LeftAltAndTabKeyDownsAreDroppedRightAltAndKeyUpsPass) {
  SDLApp& app = *SDLApp::getInstance(false);
  const size_t mark = g_calls.size();
  EXPECT_TRUE(routeEvent(app, keyDown(SDLK_LALT), false));
  EXPECT_TRUE(routeEvent(app, keyDown(SDLK_TAB), false));
  EXPECT_TRUE(routeEvent(app, keyDown(SDLK_RALT), false));
  SDL_Event up = keyDown(SDLK_LALT);
  up.type = up.key.type = SDL_KEYUP;
  EXPECT_TRUE(routeEvent(app, up, false));
  EXPECT_TRUE(routeEvent(app, keyDown(SDLK_a), false));
  EXPECT_EQ(callsSince(mark), (std::vector<std::string>{"key " + std::to_string(123) + " 0",
                                                        "key " + std::to_string(124) + " 1",
                                                        "key " + std::to_string(KEY_A) + " 0"}));
}

TEST_F(DummyShellTest, ResizeIsDroppedAndQuitEndsTheLoopWithoutReachingTheShell) {
  SDLApp& app = *SDLApp::getInstance(false);
  const size_t mark = g_calls.size();
  SDL_Event resize{};
  resize.type = SDL_VIDEORESIZE;
  EXPECT_TRUE(routeEvent(app, resize, false));
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  // False is what ends the main loop.
  EXPECT_FALSE(routeEvent(app, quit, false));
  EXPECT_TRUE(callsSince(mark).empty());
}

TEST_F(DummyShellTest, ActivationInAWindowPausesAndResumesOnlyTheMusic) {
  SDLApp& app = *SDLApp::getInstance(false);
  const size_t mark = g_calls.size();
  // Losing the focus in a window also releases the capture, and gaining it takes the capture back.
  routeEvent(app, activation(0), false);
  EXPECT_TRUE(app.isFocusLost());
  EXPECT_FALSE(app.isCaptured());
  routeEvent(app, activation(1), false);
  EXPECT_FALSE(app.isFocusLost());
  EXPECT_TRUE(app.isCaptured());
  EXPECT_EQ(callsSince(mark), (std::vector<std::string>{"pauseMusic", "resumeMusic"}));
}

TEST_F(DummyShellTest, MotionInAWindowRecapturesAndBecomesAMoveOfTheRightButton) {
  SDLApp& app = *SDLApp::getInstance(false);
  routeEvent(app, activation(0), false);
  // Taken after the focus loss, so its pauseMusic is not part of the comparison below.
  const size_t mark = g_calls.size();
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 512;
  motion.motion.y = 384;
  routeEvent(app, motion, false);
  // Motion alone is enough to take the capture back: no activation event came in between. The
  // music resumes before the move is queued.
  EXPECT_TRUE(app.isCaptured());
  EXPECT_EQ(callsSince(mark), (std::vector<std::string>{"resumeMusic", "stylus 2 2 512,384"}));
}

TEST_F(DummyShellTest, ActivationIsDroppedInFullScreen) {
  SDLApp& app = *SDLApp::getInstance(true);
  ASSERT_TRUE(app.isFullScreen());
  const size_t mark = g_calls.size();
  // The same event pauses the music in a window. In full screen the focus follows the foreground
  // window instead, which the main loop pass looks at.
  EXPECT_TRUE(routeEvent(app, activation(0), true));
  EXPECT_FALSE(app.isFocusLost());
  EXPECT_TRUE(callsSince(mark).empty());
}

TEST_F(DummyShellTest, StartupGraceKeepsFramesRunningForTwentyOneSeconds) {
  // Made before the shell, so that the grace period counts from 5000 on this clock.
  FakeClock clock(5000);
  SDLApp& app = *SDLApp::getInstance(false);
  routeEvent(app, activation(0), false);
  EXPECT_FALSE(app.isInactive());
  clock.advance(21000);
  // Exactly 21000 ms after the start the grace still holds; one millisecond more ends it. Until
  // then a lost focus does not make the shell inactive.
  EXPECT_FALSE(app.isInactive());
  clock.advance(1);
  EXPECT_TRUE(app.isInactive());
  routeEvent(app, activation(1), false);
  EXPECT_FALSE(app.isInactive());
  routeEvent(app, activation(0), false);
  // The grace does not come back, even when the clock wraps to the start.
  clock.set(5000);
  // By the clock alone no time has passed since the start, so a check of the elapsed time without
  // a memory of the expiry would grant the grace again.
  EXPECT_TRUE(app.isInactive());
}

TEST_F(DummyShellTest, WithoutAWindowNoFrameRuns) {
  SDLApp& app = *SDLApp::getInstance(false);
  EXPECT_FALSE(app.hasEGL());
  const size_t mark = g_calls.size();
  app.runFrame();
  EXPECT_TRUE(callsSince(mark).empty());
}

TEST_F(DummyShellTest, StartUpAndShutDownReachTheEngineOnce) {
  SDLApp::getInstance(false);
  SDLApp::deleteInstance();
  // Compares the whole log since SetUp, without a mark, so a second startUp or shutDown would fail
  // too.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"startUp", "shutDown"}));
}

// A display ramp that says on stderr when it is set, for the exit roads that
// end the process.
bool loudRampGet(Platform::GammaTable& ramp) {
  // The straight ramp: 255 * 257 = 65535 fills the 16-bit range, and entry 128 is 128 * 257 =
  // 32896. The exit tests look for that number to see the original ramp put back.
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) ramp[c][i] = static_cast<uint16_t>(i * 257);
  return true;
}
bool loudRampSet(const Platform::GammaTable& ramp) {
  std::fprintf(stderr, "ramp set, entry 128 = %u\n", ramp[0][128]);
  return true;
}

// The shell with the ramp above and an engine that reports stopAudio.
SDLApp& loudShell() {
  // The device and the engine go in before the shell is made. The callers do this inside
  // EXPECT_EXIT, so it happens in the child process and the parent's hooks stay as they were.
  Platform::setGammaDevice({&loudRampGet, &loudRampSet});
  ShellEngine e = recordingEngine();
  // Printed rather than recorded, because the parent can match the child's stderr but cannot see
  // its g_calls.
  e.stopAudio = [] { std::fprintf(stderr, "audio threads stopped\n"); };
  // Makes every archive count as unreadable, which leads startUp to the corrupted file dialog.
  e.mountArchive = [](const char*) { return false; };
  setShellEngine(e);
  return *SDLApp::getInstance(false);
}

TEST_F(DummyShellTest, QuitShutsTheEngineDownPutsTheRampBackAndExitsWithZero) {
  // Gamma 1.0 lifts entry 128 to 46431, which is 65535 times the square root of 128 / 255. The
  // second line, with 32896, shows that quit restores the ramp before the process ends.
  EXPECT_EXIT(
      {
        SDLApp& app = loudShell();
        app.setGamma(1.0f);
        g_calls.clear();
        SDLApp::quit();
      },
      ::testing::ExitedWithCode(0), "ramp set, entry 128 = 46431\nramp set, entry 128 = 32896\n");
}

TEST_F(DummyShellTest, UnplannedEventTypeWarnsAndExitsWithMinus99AfterStoppingAudioAndGamma) {
  SDL_Event reserved{};
  reserved.type = SDL_EVENT_RESERVED2;
  // -99 as the low byte of an exit status reads 157.
  EXPECT_EXIT(loudShell().handleEvent(reserved), ::testing::ExitedWithCode(157),
              "Unplanned for SDL Event\nSDLApp encounted an unplanned for SDL Event: 18\n"
              "audio threads stopped\nramp set, entry 128 = 32896\n");
}

TEST_F(DummyShellTest, MissingArchiveShowsTheDialogAndExitsWithZeroAfterStoppingAudioAndGamma) {
  // Ends with a null pointer, as the argv of main does; the count passed to startUp leaves it out.
  const char* argv[] = {"/nonexistent/Brindlemoor", "/nonexistent/Data", nullptr};
  // No per-user folders: the roots stay on the data root and nothing is made.
  unsetenv("HOME");
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CACHE_HOME");
  EXPECT_EXIT(startUp(loudShell(), 2, const_cast<char**>(argv)), ::testing::ExitedWithCode(0),
              "Game File Corrupted\nGame file has become corrupted. Please reinstall the application.\n"
              "audio threads stopped\nramp set, entry 128 = 32896\n");
}

TEST_F(DummyShellTest, VideoThatCannotStartEndsWithCodeOne) {
  // Replaces the dummy driver from SetUp; TearDown unsets the variable either way.
  setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
  // The leading ^ means that nothing may be printed before the message.
  EXPECT_EXIT(SDLApp::getInstance(false), ::testing::ExitedWithCode(1), "^Couldn't initialize SDL: .+\n");
}

// Goes straight to handleEvent, past the filter in routeEvent that drops resizes and ends the loop
// on quit. These types must be accepted silently, unlike the reserved type, which ends the
// process.
TEST_F(DummyShellTest, IgnoredEventTypesReachNothing) {
  SDLApp& app = *SDLApp::getInstance(false);
  const size_t mark = g_calls.size();
  for (Uint8 type :
       {SDL_JOYAXISMOTION, SDL_JOYBALLMOTION, SDL_JOYHATMOTION, SDL_JOYBUTTONDOWN, SDL_JOYBUTTONUP, SDL_QUIT,
        SDL_SYSWMEVENT, SDL_VIDEORESIZE, SDL_VIDEOEXPOSE, SDL_USEREVENT}) {
    SDL_Event e{};
    e.type = type;
    app.handleEvent(e);
  }
  EXPECT_TRUE(callsSince(mark).empty());
}

// The shell in a real window on a private X server, with EGL on it.
class WindowShellTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_calls.clear();
    wireLayers();
    ASSERT_TRUE(m_x.start(m_screenWidth, m_screenHeight)) << m_x.error();
    // The last argument 0 keeps a value that the environment already holds.
    setenv("MESA_GLES_VERSION_OVERRIDE", "2.0", 0);
    m_previous = setShellEngine(recordingEngine());
    // The process id keeps test processes that run at the same time out of each other's folder.
    m_folder = fs::temp_directory_path() / ("kiv-shell-" + std::to_string(getpid()));
    fs::create_directories(m_folder);
    m_program = (m_folder / "Brindlemoor").string();
  }
  void TearDown() override {
    SDLApp::deleteInstance();
    setShellEngine(m_previous);
    fs::remove_all(m_folder);
  }
  void setProgram(SDLApp& app, const std::string& argv0) {
    // The strings and the array end with this call, so nothing the shell uses later may point into
    // them.
    std::vector<std::string> copies{argv0, "/data/"};
    char* argv[] = {copies[0].data(), copies[1].data(), nullptr};
    app.setArguments(2, argv);
  }

  // SetUp starts the server with these sizes, so a derived fixture has to change them before it
  // calls SetUp. With 1280 x 1024, a centred 1024 x 768 window has its corner at (128, 128).
  int m_screenWidth = 1280;
  int m_screenHeight = 1024;
  // As a member it is destroyed after TearDown, so the display is still there while the shell is
  // deleted.
  XvfbServer m_x;
  ShellEngine m_previous{};
  fs::path m_folder;
  std::string m_program;
};

TEST_F(WindowShellTest, WindowIsCentredWithAnEGLContextOnIt) {
  SDLApp& app = *SDLApp::getInstance(false);
  ASSERT_TRUE(app.hasEGL());
  EXPECT_EQ(app.getSurfaceWidth(), 1024u);
  EXPECT_EQ(app.getSurfaceHeight(), 768u);
  EXPECT_EQ(app.getScreenWidth(), 1024);  // windowed: the screen is the window
  EXPECT_EQ(waitForGeometry(m_x.display(), "Tollbridge Games Inc", "1024x768+128+128", 5000),
            "1024x768+128+128");
  EXPECT_EQ(SDLApp::getBackdropHandle(), 0u);
  // An exact match: the bits for resize, minimize and maximize must be absent.
  EXPECT_EQ(motifFunctions(m_x.display(), app.getWindowHandle().topLevel), 4 | 32);  // move, close

  // What GL draws reaches the window on a swap.
  glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  app.swapBuffers();
  glFinish();
  // Screen coordinates: the window's corner at 128 plus the middle of its 1024 x 768 area.
  const auto pixel = screenPixel(m_x.display(), 128 + 512, 128 + 384);
  EXPECT_EQ(pixel[0], 0);
  EXPECT_EQ(pixel[1], 255);
  EXPECT_EQ(pixel[2], 0);
}

// The step is the time since the previous frame, held between 1 and 100 ms: 150 gives 100, 0 gives
// 1, 30 stays 30 and 5000 gives 100. The root state is pushed after the first update, and later
// frames find it in place.
TEST_F(WindowShellTest, FramesPassTheClampedStepAndPushOneRootState) {
  FakeClock clock(1000);
  SDLApp& app = *SDLApp::getInstance(false);
  ASSERT_TRUE(app.hasEGL());
  const size_t mark = g_calls.size();
  clock.advance(150);
  app.runFrame();  // a slow first frame: 100
  app.runFrame();  // the same millisecond: 1
  clock.advance(30);
  app.runFrame();
  clock.advance(5000);  // time spent inactive
  app.runFrame();
  EXPECT_EQ(callsSince(mark),
            (std::vector<std::string>{"update 100", "pushRootState", "update 1", "update 30", "update 100"}));
}

TEST_F(WindowShellTest, VideoModeMadeAgainGetsAFreshWindowAndContext) {
  // A second display keeps the GL driver loaded while the shell terminates
  // and makes its own again; unloaded, the driver's process-long
  // allocations would read as leaks of an unknown module.
  GLTestContext keeper;
  ASSERT_TRUE(keeper.create(16, 16)) << keeper.error();
  FakeClock clock(1000);
  SDLApp& app = *SDLApp::getInstance(false);
  ASSERT_TRUE(app.hasEGL());
  app.setVideoMode(false);  // what a lost context leads to
  ASSERT_TRUE(app.hasEGL());
  EXPECT_EQ(waitForGeometry(m_x.display(), "Tollbridge Games Inc", "1024x768+128+128", 5000),
            "1024x768+128+128");
  const size_t mark = g_calls.size();
  clock.advance(20);
  app.runFrame();
  // The push shows up here because no frame ran before the new video mode.
  EXPECT_EQ(callsSince(mark), (std::vector<std::string>{"update 20", "pushRootState"}));
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  app.swapBuffers();
  glFinish();
  const auto pixel = screenPixel(m_x.display(), 128 + 10, 128 + 10);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 0);
}

TEST_F(WindowShellTest, RebuildAfterANewContextRunsInItsOrder) {
  SDLApp& app = *SDLApp::getInstance(false);
  // Registered out of order: the rebuild goes by kind.
  RecordingContextObject shaders(GxContextObject::SHADERS, "shaders");
  RecordingContextObject layouts(GxContextObject::TEXT_LAYOUTS, "textLayouts");
  RecordingContextObject targets(GxContextObject::RENDER_TARGETS, "renderTargets");
  RecordingContextObject fonts(GxContextObject::TEXTURE_FONTS, "fonts");
  RecordingContextObject textures(GxContextObject::IMAGE_TEXTURES, "textures");
  const size_t mark = g_calls.size();
  app.rebuildGLObjects();
  // The screen size reaches the engine before the first object is rebuilt, and the music resumes
  // only after the last one.
  EXPECT_EQ(callsSince(mark),
            (std::vector<std::string>{"screen 1024x768", "textures", "fonts", "renderTargets", "textLayouts",
                                      "shaders", "resumeMusic"}));
}

TEST_F(WindowShellTest, WindowModeChangeAsksForOneRelaunchAndStopsTheFrames) {
  SDLApp& app = *SDLApp::getInstance(false);
  // The folder of argv[0] is where the "windowmode" file is written, so this has to come before
  // the frame that sees the request.
  setProgram(app, m_program);
  app.requestedFullScreen = 1;
  const size_t mark = g_calls.size();
  // The shell runs in a window and full screen is wanted. This frame writes the new mode, marks
  // the relaunch and queues the close request, all before any engine call.
  app.runFrame();
  EXPECT_TRUE(app.isRelaunchPending());
  EXPECT_TRUE(app.isBusy());
  EXPECT_EQ(readWholeFile((m_folder / "windowmode").string()), "1");
  // Two more frames with the mismatch still there: neither may queue a second close request.
  app.runFrame();
  app.runFrame();
  EXPECT_TRUE(callsSince(mark).empty());  // no frame runs after it
  // Exactly one close request reaches the loop.
  int quits = 0;
  SDL_Event e;
  while (SDL_PollEvent(&e))
    if (e.type == SDL_QUIT) ++quits;
  EXPECT_EQ(quits, 1);
}

TEST_F(WindowShellTest, UnwritableWindowModeStaysInTheCurrentModeAndSaysSo) {
  SDLApp& app = *SDLApp::getInstance(false);
  // The folder "missing" is never created, so the write has to fail.
  const std::string program = (m_folder / "missing" / "Brindlemoor").string();
  setProgram(app, program);
  app.requestedFullScreen = 1;
  LogCapture log;
  app.runFrame();
  EXPECT_FALSE(app.isRelaunchPending());
  EXPECT_FALSE(app.isBusy());
  // The request falls back to the current mode. Left at 1, it would differ again in the next frame
  // and the write would be tried once more.
  EXPECT_EQ(app.requestedFullScreen, 0);
  EXPECT_TRUE(log.contains("The window mode cannot be written to \"" + (m_folder / "missing").string() +
                           "/windowmode\"; staying in the current mode"));
  const size_t mark = g_calls.size();
  app.runFrame();
  EXPECT_FALSE(callsSince(mark).empty());  // frames go on
  SDL_Event e;
  while (SDL_PollEvent(&e)) EXPECT_NE(e.type, SDL_QUIT);
}

// A root state that takes a few polls to load, counting how often it is made.
struct SlowRoot : State {
  static inline int made = 0;
  int polls = 0;
  void enter() override {}
  void exit(bool) override {}
  void resume() override {}
  void update(float) override {}
  void loadResources() override {}
  // True for the first three polls and false from the fourth on. The count belongs to the object,
  // while made is shared by all of them and has to be reset by the test.
  bool isLoading() override { return ++polls < 4; }
};

TEST_F(WindowShellTest, RootStateStillLoadingIsNeverPushedTwice) {
  const ShellEngine& real = defaultShellEngine();
  ShellEngine e = recordingEngine();
  // The three real functions belong together. The recorded hasCurrentState looks for a logged
  // push, which the real pushRootState does not write, so mixing them would ask for a root state
  // in every frame.
  e.updateKernel = real.updateKernel;
  e.hasCurrentState = real.hasCurrentState;
  e.pushRootState = real.pushRootState;
  setShellEngine(e);
  SlowRoot::made = 0;
  const RootStateFactory previous = setRootStateFactory([]() -> State* {
    ++SlowRoot::made;
    return new SlowRoot;
  });
  FakeClock clock(1000);
  SDLApp& app = *SDLApp::getInstance(false);
  // Eight frames run well past the polls the state needs, so both the loading frames and those
  // after it are covered.
  for (int frame = 0; frame < 8; ++frame) {
    clock.advance(16);
    app.runFrame();  // "Double Push! or Pop Push!" would throw here
  }
  EXPECT_EQ(SlowRoot::made, 1);
  // Shows that the one state did finish loading and became current.
  ASSERT_NE(StateManager::getInstance()->getCurrentState(), nullptr);
  setRootStateFactory(previous);
}

class FullScreenShellTest : public WindowShellTest {
 protected:
  void SetUp() override {
    // Set before the base SetUp, which starts the X server with these sizes.
    m_screenWidth = 1920;
    m_screenHeight = 1080;
    WindowShellTest::SetUp();
  }
};

TEST_F(FullScreenShellTest, BorderlessWindowKeepsTheAspectCentredInABackdrop) {
  SDLApp& app = *SDLApp::getInstance(true);
  ASSERT_TRUE(app.isFullScreen());
  ASSERT_TRUE(app.hasEGL());
  // The full height at the 1024 x 768 aspect: 1080 * 1024 / 768 = 1440. That leaves (1920 - 1440)
  // / 2 = 240 on each side, hence the window at x 240 and a backdrop pixel at x 100.
  EXPECT_EQ(app.getWindowWidth(), 1440);
  EXPECT_EQ(app.getWindowHeight(), 1080);
  EXPECT_EQ(app.getScreenWidth(), 1920);
  EXPECT_NE(SDLApp::getBackdropHandle(), 0u);
  EXPECT_EQ(waitForGeometry(m_x.display(), "Tollbridge Games Inc", "1440x1080+240+0", 5000),
            "1440x1080+240+0");
  EXPECT_EQ(windowInfo(m_x.display(), SDLApp::getBackdropHandle()).geometry(), "1920x1080+0+0");
  // Beside the game: the black backdrop.
  const auto side = screenPixel(m_x.display(), 100, 540);
  EXPECT_EQ(side[0] + side[1] + side[2], 0);
  // No window manager: the game counts as in front, so no focus is lost.
  const size_t mark = g_calls.size();
  // A whole pass rather than runFrame, because the foreground check belongs to the main loop.
  runMainLoopPass(app);
  EXPECT_FALSE(app.isFocusLost());
  for (const std::string& c : callsSince(mark)) EXPECT_NE(c, "pauseMusic");
}

TEST_F(FullScreenShellTest, ForegroundWindowDecidesFocusOnceTheGraceIsOver) {
  FakeClock clock(1000);
  SDLApp& app = *SDLApp::getInstance(true);
  ASSERT_NE(SDLApp::getBackdropHandle(), 0u);
  const unsigned long other = 0x5A5A5A;  // some other program's window
  struct Step {
    const char* what;
    uint32_t advanceMs;
    unsigned long active;
    bool focusLost;
    std::vector<std::string> calls;  // to the music streamer
  };
  // The rows share one shell and one clock, so each builds on those before it. The third comes
  // 21200 ms after the start, past the 21000 ms grace. Both the backdrop and the game window count
  // as the game being in front.
  const Step steps[] = {
      {"other window in front, within the grace", 100, other, true, {"pauseMusic"}},
      // Still active within the grace, so the rule fires in every pass.
      {"still in front, within the grace", 100, other, true, {"pauseMusic"}},
      {"after the grace: inactive, nothing more", 21000, other, true, {}},
      {"the backdrop is in front again", 100, SDLApp::getBackdropHandle(), false, {"resumeMusic"}},
      {"no window in front", 100, 0, true, {"pauseMusic"}},
      {"the game window itself", 100, app.getWindowHandle().topLevel, false, {"resumeMusic"}},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    clock.advance(step.advanceMs);
    ASSERT_TRUE(setActiveWindow(m_x.display(), step.active));
    const size_t mark = g_calls.size();
    runMainLoopPass(app);
    std::vector<std::string> calls;
    // Passes that run a frame also log updates and the root push; only the music calls matter
    // here.
    for (const std::string& c : callsSince(mark))
      if (c.find("Music") != std::string::npos) calls.push_back(c);
    EXPECT_EQ(calls, step.calls);
    EXPECT_EQ(app.isFocusLost(), step.focusLost);
  }
}

TEST_F(WindowShellTest, StartUpHandsThePointerManagerTheMouse) {
  // In this style the child starts the test program again and runs this test from its beginning,
  // so it has its own X server and does not inherit a forked copy of a process with a GL driver
  // loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The real engine goes in before the shell is made, since its start-up sets the mouse query.
  // Setting a null query returns the one before it, which is how the test reads it, and _Exit
  // skips the normal shutdown.
  EXPECT_EXIT(
      {
        setShellEngine(defaultShellEngine());
        SDLApp::getInstance(false);
        const bool mouse = StylusManager::setButtonDownQuery(nullptr) == &isSdlMouseButtonDown;
        std::fprintf(stderr, "%s\n", mouse ? "SDL mouse query" : "another query");
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "SDL mouse query");
}

TEST_F(WindowShellTest, AssertionShowsTheBoxPaintsBlueAndWaitsForTheWindowToClose) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The spy goes in after getInstance, because making the shell installs the real hooks. The quit
  // event is queued before the assertion, so the wait for the window to close ends at once instead
  // of hanging the test.
  EXPECT_EXIT(
      {
        setShellEngine(defaultShellEngine());
        SDLApp::getInstance(false);  // the graphics manager brings the blue screen
        static AssertScreenHooks s_real;
        s_real = getAssertScreenHooks();
        AssertScreenHooks spy = s_real;
        spy.drawAssertionScreen = [](const char* message, const char* file, int line) {
          // Printed before the real drawing runs, so the parent can see that the blue screen was
          // reached. The lambda captures nothing, which is why the real hooks are kept in a
          // static.
          std::fprintf(stderr, "blue screen: %s\n", message);
          s_real.drawAssertionScreen(message, file, line);
        };
        setAssertScreenHooks(spy);
        setAssertReporter(nullptr);
        SDL_Event quit{};
        quit.type = SDL_QUIT;
        SDL_PushEvent(&quit);
        KIV_ASSERT(false, "Shell test assertion");
      },
      ::testing::ExitedWithCode(0),
      "Assertion Failure\nShell test assertion\n File: .*\n Line: [0-9]+\n(.|\n)*blue screen: Shell test "
      "assertion");
}

}  // namespace
