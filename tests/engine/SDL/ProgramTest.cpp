// The program end to end: the real executable on a private X server, with a
// temporary data, save and cache root, ended the way a desktop ends it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DemoFonts.h"
#include "EfsPacker.h"
#include "MainLoop.h"
#include "SignedProfile.h"
#include "SDLApp.h"
#include "ShellWiring.h"
#include "XvfbServer.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kCaption = "Tollbridge Games Inc";
constexpr int kStartMs = 60000;
// How long a click is given to show before it is repeated.
constexpr int kRetryMs = 5000;
constexpr const char* kSettingsFile = "BrindlemoorVantorDE_DE_.per";
// The settings the game makes from nothing, but windowed.
constexpr const char* kWindowedSettings =
    R"({"cursor":1,"fullscreen":0,"gamma":0.5,"language":"","musicvol":0.5,"profiles":[)"
    R"({"data":{},"name":""},{"data":{},"name":""},{"data":{},"name":""},{"data":{},"name":""},)"
    R"({"data":{},"name":""}],"renderQ":1,"sfxvol":0.5})";

void writeFile(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// A temporary home with Data/, bin/ (where the program "lives", beside its
// windowmode file), and the XDG folders pointed into it.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_root = fs::temp_directory_path() / ("kiv-program-" + std::to_string(getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "Data");
    fs::create_directories(m_root / "bin");
    m_output = (m_root / "output.txt").string();
  }
  void TearDown() override {
    m_child.signal(SIGKILL);
    m_child.wait(5000);
    fs::remove_all(m_root);
  }

  bool startX(int width, int height) {
    if (!m_x.start(width, height)) {
      ADD_FAILURE() << m_x.error();
      return false;
    }
    return true;
  }
  // As make-demo-data.sh does: demo/ with the demo fonts' faces staged.
  void packDemoData() {
    const fs::path stage = m_root / "stage";
    fs::copy(fs::path(KIV_SOURCE_ROOT) / "demo", stage, fs::copy_options::recursive);
    ASSERT_TRUE(DemoFonts::stage(stage.string()));
    std::string error;
    ASSERT_TRUE(EfsPacker::packFolder(stage.string(), (m_root / "Data" / "default.efs").string(),
                                      EfsPacker::Options(), error))
        << error;
  }
  std::map<std::string, std::string> environment() const {
    return {{"DISPLAY", m_x.display()},
            {"HOME", (m_root / "home").string()},
            {"XDG_DATA_HOME", (m_root / "share").string()},
            {"XDG_CACHE_HOME", (m_root / "cache").string()},
            {"MESA_GLES_VERSION_OVERRIDE", "2.0"}};
  }
  // The real program, started as bin/Brindlemoor with the data root.
  void startProgram() {
    const std::string exe = std::string(KIV_TOOLS_DIR) + "/../game/Brindlemoor";
    ASSERT_TRUE(fs::exists(exe)) << exe;
    ASSERT_TRUE(m_child.start(exe, {(m_root / "bin" / "Brindlemoor").string(), (m_root / "Data").string()},
                              environment(), m_output));
  }
  std::string output() const { return readWholeFile(m_output); }
  fs::path saveRoot() const { return m_root / "share" / "Tollbridge Games" / "Brindlemoor"; }
  void writeWindowedSettings() { writeFile(saveRoot() / kSettingsFile, signedProfile(kWindowedSettings)); }
  // The demo archive, "windowmode" 0 and windowed settings: the program
  // comes up in its 1024 x 768 window at (128, 128) and stays there.
  void startWindowed() {
    ASSERT_TRUE(startX(1280, 1024));
    packDemoData();
    writeFile(m_root / "bin" / "windowmode", "0");
    writeWindowedSettings();
    startProgram();
    ASSERT_EQ(waitForGeometry(m_x.display(), kCaption, "1024x768+128+128", kStartMs), "1024x768+128+128")
        << output();
  }
  // A left click at a point of the virtual screen of the 1024 x 768 window
  // at (128, 128).
  void click(int x, int y) {
    const std::string command = "DISPLAY=" + m_x.display() + " xdotool mousemove " + std::to_string(128 + x) +
                                " " + std::to_string(128 + y) + " sleep 0.2 mousedown 1 sleep 0.2 mouseup 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }
  // Clicks at (x, y) until the output shows text: a busy machine can still
  // be in the screen's warm-up frames at the first click. The point must
  // hold nothing on the screen that follows.
  bool clickUntilText(int x, int y, const std::string& text) {
    for (int waited = 0; waited < kStartMs; waited += kRetryMs) {
      click(x, y);
      if (waitForFileText(m_output, text, kRetryMs)) return true;
    }
    return false;
  }
  // The same until the program has ended.
  bool clickUntilExit(int x, int y) {
    for (int waited = 0; waited < kStartMs; waited += kRetryMs) {
      click(x, y);
      if (m_child.wait(kRetryMs)) return true;
    }
    return false;
  }
  size_t count(const std::string& text) const {
    const std::string all = output();
    size_t n = 0;
    for (size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1)) ++n;
    return n;
  }
  void endWithSigterm() {
    m_child.signal(SIGTERM);
    ASSERT_TRUE(m_child.wait(kStartMs)) << output();
    EXPECT_TRUE(m_child.exited()) << "signal " << m_child.termSignal() << "\n" << output();
    EXPECT_EQ(m_child.exitCode(), 0) << output();
  }

  fs::path m_root;
  std::string m_output;
  XvfbServer m_x;
  ChildProcess m_child;
};

TEST_F(ProgramTest, StartsWindowedOnThePackedDemoArchiveAndEndsWithZeroOnSigterm) {
  ASSERT_NO_FATAL_FAILURE(startWindowed());
  ASSERT_TRUE(waitForFileText(m_output, "Setting the data path to \"" + (m_root / "Data").string() + "/\"",
                              kStartMs));
  EXPECT_TRUE(m_child.running()) << output();
  EXPECT_TRUE(fs::is_directory(m_root / "share" / "Tollbridge Games" / "Brindlemoor"));
  // The default shaders, then the root state's one-time start-up loaded the
  // "Common" package from the archive, and the root state was pushed.
  EXPECT_TRUE(waitForFileText(m_output, "ResID: \"DefaultShaders/Default.shader\"", kStartMs)) << output();
  EXPECT_TRUE(waitForFileText(m_output, "ResID: \"Common/Strings.str\"", kStartMs)) << output();
  EXPECT_TRUE(waitForFileText(m_output, "ResID: \"Common/Fonts/Fonts.font\"", kStartMs)) << output();
  EXPECT_TRUE(waitForFileText(m_output, "[WD] Setting current resource level: 0", kStartMs)) << output();
  EXPECT_TRUE(fs::is_regular_file(m_root / "cache" / "TLB" / "Cache" / "imgcache.dev"));
  EXPECT_TRUE(fs::is_directory(m_root / "cache" / "TLB" / "Cache" / "imgcache"));
  // Every demo picture was decoded and went into the texture cache as CH32
  // (image sides, padded sides, then the padded pixels).
  const fs::path images = m_root / "cache" / "TLB" / "Cache" / "imgcache" / "Common";
  const std::pair<const char*, uintmax_t> cached[] = {
      {"TexNotFound.PNG", 12 + 32 * 32 * 4},     {"Gfx/Blocks.png", 12 + 512 * 256 * 4},
      {"Gfx/Atlas/Menu.png", 12 + 128 * 64 * 4}, {"Gfx/J2k/Stream.jp2", 12 + 16 * 8 * 4},
      {"Gfx/Tga/Mapped.tga", 12 + 16 * 8 * 4},   {"Gfx/Kivt/Packed.png", 12 + 16 * 8 * 4}};
  for (const auto& [name, size] : cached) {
    EXPECT_TRUE(fs::is_regular_file(images / name)) << name << "\n" << output();
    if (fs::is_regular_file(images / name)) {
      EXPECT_EQ(fs::file_size(images / name), size) << name;
      EXPECT_EQ(readWholeFile((images / name).string()).substr(0, 4), "CH32") << name;
    }
  }
  EXPECT_TRUE(waitForFileText(m_output, "(12 x 6 x 8)", kStartMs)) << output();
  EXPECT_EQ(output().find("NULL buffer returned from ResourceManager"), std::string::npos) << output();
  EXPECT_EQ(output().find(".$$$"), std::string::npos) << output();
  // The root state pushed the intro (level 1), whose fade pushed the menu
  // (level 2).
  EXPECT_TRUE(waitForFileText(m_output, "[WD] Setting current resource level: 2", kStartMs)) << output();
  // Frames run and present: away from the title, the book, the buttons, the
  // HUD and the cursor's sparkle (by the top left corner until the pointer
  // moves) the picture is the menu's backdrop (16, 20, 36), once the menu
  // draws.
  for (const auto& [x, y] :
       {std::pair{128 + 900, 128 + 400}, {128 + 100, 128 + 400}, {128 + 1000, 128 + 750}}) {
    std::array<uint8_t, 4> pixel{};
    for (int waited = 0; waited < kStartMs; waited += 100) {
      pixel = screenPixel(m_x.display(), x, y);
      if (pixel[0] == 16 && pixel[1] == 20 && pixel[2] == 36) break;
      usleep(100 * 1000);
    }
    EXPECT_EQ(pixel[0], 16) << x << "," << y;
    EXPECT_EQ(pixel[1], 20) << x << "," << y;
    EXPECT_EQ(pixel[2], 36) << x << "," << y;
  }
  endWithSigterm();
  // The root, the intro and the menu ran their initState, once each.
  EXPECT_EQ(count("calling initState"), 3u) << output();
  EXPECT_EQ(output().find("Game File Corrupted"), std::string::npos) << output();
  EXPECT_EQ(output().find("OpenGL error"), std::string::npos) << output();
  // The state files load without a complaint, and the demo fonts are built
  // from the package (their problems are ERROR lines).
  for (const char* complaint : {"UI file", "ERROR", "already exists", "is no UI", "No command",
                                "not available", "refused", "should not be null", "waits a frame"})
    EXPECT_EQ(output().find(complaint), std::string::npos) << complaint << "\n" << output();
}

TEST_F(ProgramTest, StartedThroughPathItReadsTheWindowModeBesideItsFile) {
  // As a shell starts it from PATH: argv[0] without a folder, the working
  // folder elsewhere (this test's), the program file in bin/.
  ASSERT_TRUE(startX(1280, 1024));
  packDemoData();
  const fs::path copy = m_root / "bin" / "Brindlemoor";
  fs::copy_file(std::string(KIV_TOOLS_DIR) + "/../game/Brindlemoor", copy);
  writeFile(m_root / "bin" / "windowmode", "0");
  writeWindowedSettings();
  ASSERT_FALSE(fs::exists("windowmode"));
  ASSERT_TRUE(
      m_child.start(copy.string(), {"Brindlemoor", (m_root / "Data").string()}, environment(), m_output));
  EXPECT_EQ(waitForGeometry(m_x.display(), kCaption, "1024x768+128+128", kStartMs), "1024x768+128+128")
      << output();
  endWithSigterm();
}

// Nothing could be drawn: the program says why on stderr and ends with 1
// at once instead of running on with no picture.
TEST_F(ProgramTest, WithoutADisplayOrAnEGLDriverItSaysSoAndEndsWithOne) {
  ASSERT_TRUE(startX(1280, 1024));
  packDemoData();
  writeFile(m_root / "bin" / "windowmode", "0");
  const struct {
    const char* name;
    std::map<std::string, std::string> change;
    const char* message;
  } cases[] = {
      {"no display", {{"DISPLAY", ""}}, "Couldn't initialize SDL: "},
      {"no EGL driver",
       {{"__EGL_VENDOR_LIBRARY_FILENAMES", (m_root / "none.json").string()}},
       "Couldn't initialize SDL: No EGL context for the window"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::map<std::string, std::string> env = environment();
    for (const auto& [name, value] : c.change) env[name] = value;
    ASSERT_TRUE(m_child.start(std::string(KIV_TOOLS_DIR) + "/../game/Brindlemoor",
                              {(m_root / "bin" / "Brindlemoor").string(), (m_root / "Data").string()}, env,
                              m_output));
    ASSERT_TRUE(m_child.wait(kStartMs)) << output();
    EXPECT_TRUE(m_child.exited()) << output();
    EXPECT_EQ(m_child.exitCode(), 1) << output();
    EXPECT_NE(output().find(c.message), std::string::npos) << output();
  }
}

// Through the menu with the pointer: "Exit" plays the click, marks the
// profile and opens the question; "Yes" ends the program in order.
TEST_F(ProgramTest, ExitAndYesOnTheMenuEndTheProgramWithTheProfileSaved) {
  ASSERT_NO_FATAL_FAILURE(startWindowed());
  ASSERT_TRUE(waitForFileText(m_output, "[WD] Setting current resource level: 2", kStartMs)) << output();
  // The menu's input counts after its UI manager's warm-up frames and once
  // its page has blotted in (presses are dropped while that runs); the exit
  // question has nothing under "Exit", the ending program nothing to take a
  // second "Yes".
  usleep(1500 * 1000);
  ASSERT_TRUE(clickUntilText(392 + 120, 560 + 32, "[WD] Setting current resource level: 3")) << output();
  usleep(1500 * 1000);
  ASSERT_TRUE(clickUntilExit(312 + 80, 420 + 32)) << output();
  EXPECT_TRUE(m_child.exited()) << output();
  EXPECT_EQ(m_child.exitCode(), 0) << output();
  EXPECT_EQ(count("Setting the data path to"), 1u) << output();
  const std::string saved = readWholeFile((saveRoot() / kSettingsFile).string());
  ASSERT_GT(saved.size(), 32u);
  const std::string text = saved.substr(0, saved.size() - 32);
  EXPECT_EQ(saved.substr(saved.size() - 32), profileDigest(text));
  // The first profile's data: the mark and the new game the menu started.
  const size_t data = text.find(R"("profiles":[{"data":{)");
  ASSERT_NE(data, std::string::npos) << text;
  const std::string first = text.substr(data, text.find('}', data) - data);
  EXPECT_NE(first.find(R"("demo.exitPressed":true)"), std::string::npos) << text;
  EXPECT_NE(first.find(R"("started":true)"), std::string::npos) << text;
  for (const auto& entry : fs::directory_iterator(saveRoot()))
    EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  EXPECT_EQ(readWholeFile((m_root / "bin" / "windowmode").string()), "0");
}

// The settings ask for full screen (the defaults) while "windowmode" says
// window: the game relaunches once, full screen, and stays.
TEST_F(ProgramTest, WithoutSettingsAWindowedStartRelaunchesOnceFullScreen) {
  ASSERT_TRUE(startX(1280, 1024));
  packDemoData();
  writeFile(m_root / "bin" / "windowmode", "0");
  startProgram();
  ASSERT_TRUE(waitForFileText(m_output, "[WD] Setting current resource level: 2", kStartMs)) << output();
  usleep(1000 * 1000);
  EXPECT_EQ(count("Setting the data path to"), 2u) << output();
  EXPECT_EQ(readWholeFile((m_root / "bin" / "windowmode").string()), "1");
  endWithSigterm();
  EXPECT_EQ(count("Setting the data path to"), 2u) << output();
}

TEST_F(ProgramTest, WithoutAWindowModeFileItRunsFullScreenAtTheDesktopsHeight) {
  ASSERT_TRUE(startX(1920, 1080));
  packDemoData();
  startProgram();
  EXPECT_EQ(waitForGeometry(m_x.display(), kCaption, "1440x1080+240+0", kStartMs), "1440x1080+240+0")
      << output();
  endWithSigterm();
}

TEST_F(ProgramTest, DamagedMissingOrFifoArchiveShowsTheDialogAndEndsWithZero) {
  enum Kind { kDamaged, kMissing, kFifo };
  for (const Kind kind : {kDamaged, kMissing, kFifo}) {
    SCOPED_TRACE(kind == kDamaged ? "damaged" : kind == kMissing ? "missing" : "FIFO");
    const fs::path archive = m_root / "Data" / "default.efs";
    fs::remove(archive);
    if (kind == kDamaged) writeFile(archive, "not an archive");
    // Nothing ever writes to the FIFO: opening it for reading would wait for ever.
    if (kind == kFifo) {
      ASSERT_EQ(mkfifo(archive.c_str(), 0600), 0);
    }
    ASSERT_TRUE(startX(1280, 1024));
    writeFile(m_root / "bin" / "windowmode", "0");
    startProgram();
    ASSERT_TRUE(waitForFileText(
        m_output, "Game File Corrupted\nGame file has become corrupted. Please reinstall the application.",
        kStartMs))
        << output();
    const XWindowInfo dialog = findWindow(m_x.display(), "Game File Corrupted", kStartMs);
    ASSERT_TRUE(dialog.found());
    // The game window shrank out of the way while the dialog is up.
    EXPECT_EQ(waitForGeometry(m_x.display(), kCaption, "1x1+128+128", 1000), "1x1+128+128");
    EXPECT_TRUE(m_child.running());
    // A key closes it; so does the end of the session (SIGTERM).
    if (kind != kMissing)
      ASSERT_TRUE(sendKey(m_x.display(), dialog.id));
    else
      m_child.signal(SIGTERM);
    ASSERT_TRUE(m_child.wait(kStartMs)) << output();
    EXPECT_TRUE(m_child.exited()) << output();
    EXPECT_EQ(m_child.exitCode(), 0) << output();
    m_x.stop();
  }
}

// The relaunch runs this test program itself as the "game": it reads its
// window mode like the program does, then asks for the mode the player's
// settings hold (as the game framework does), and runs the real loop. It is
// registered only in that child (KIV_RELAUNCH_LOG set), so it is never listed
// as a test of its own.
class RelaunchChild : public ::testing::Test {
 public:
  void TestBody() override {
    std::vector<std::string> args;
    {
      std::ifstream cmdline("/proc/self/cmdline", std::ios::binary);
      std::string arg;
      while (std::getline(cmdline, arg, '\0')) args.push_back(arg);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const bool fullScreen = readWindowMode(args[0]);
    std::ofstream(std::getenv("KIV_RELAUNCH_LOG"), std::ios::app)
        << "start " << (fullScreen ? 1 : 0) << std::endl;
    wireLayers();
    SDLApp* app = SDLApp::getInstance(fullScreen);
    app->setArguments(static_cast<int>(args.size()), argv.data());
    const char* want = std::getenv("KIV_RELAUNCH_WANT");
    app->requestedFullScreen = want && want[0] == '1';
    RunMainLoop();
    SDLApp::quit();
  }
};

[[maybe_unused]] const bool kRelaunchChildRegistered = [] {
  if (!std::getenv("KIV_RELAUNCH_LOG")) return false;
  ::testing::RegisterTest("RelaunchChild", "Run", nullptr, nullptr, __FILE__, __LINE__,
                          []() -> RelaunchChild* { return new RelaunchChild; });
  return true;
}();

class WindowModeChangeTest : public ProgramTest {
 protected:
  // Starts the child as `argv0` wanting `want`; returns once it runs.
  void startChild(const std::string& argv0, const char* want) {
    ASSERT_TRUE(startX(1280, 1024));
    std::map<std::string, std::string> env = environment();
    env["KIV_RELAUNCH_LOG"] = (m_root / "starts.txt").string();
    env["KIV_RELAUNCH_WANT"] = want;
    ASSERT_TRUE(m_child.start(fs::read_symlink("/proc/self/exe").string(),
                              {argv0, "--gtest_filter=RelaunchChild.Run"}, env, m_output));
  }
  std::string starts() const { return readWholeFile((m_root / "starts.txt").string()); }
};

TEST_F(WindowModeChangeTest, ChangeRelaunchesExactlyOnceInTheNewMode) {
  writeFile(m_root / "bin" / "windowmode", "0");
  startChild((m_root / "bin" / "Brindlemoor").string(), "1");
  ASSERT_TRUE(waitForFileText((m_root / "starts.txt").string(), "start 0\nstart 1\n", kStartMs)) << output();
  // The new run is full screen, in the same process (execv), and stays.
  EXPECT_EQ(waitForGeometry(m_x.display(), kCaption, "1280x960+0+32", kStartMs), "1280x960+0+32") << output();
  usleep(1500 * 1000);
  EXPECT_EQ(starts(), "start 0\nstart 1\n");
  EXPECT_EQ(readWholeFile((m_root / "bin" / "windowmode").string()), "1");
  endWithSigterm();
}

TEST_F(WindowModeChangeTest, UnwritableWindowModeNeverRelaunches) {
  // No folder beside the program: the mode is read as full screen and the
  // windowed mode the settings ask for cannot be written.
  const std::string argv0 = (m_root / "gone" / "Brindlemoor").string();
  startChild(argv0, "0");
  ASSERT_TRUE(waitForFileText(m_output,
                              "The window mode cannot be written to \"" + (m_root / "gone").string() +
                                  "/windowmode\"; staying in the current mode",
                              kStartMs))
      << output();
  usleep(1500 * 1000);
  EXPECT_EQ(starts(), "start 1\n");
  endWithSigterm();
}

}  // namespace
