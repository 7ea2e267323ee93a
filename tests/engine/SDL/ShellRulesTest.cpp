/*
 * Checks the shell's rules for window size, timing, file paths, names and gamma with tables of
 * plain values. DesktopGamma is instead driven through a fake display: the fixture installs
 * FakeRamp as the gamma device before each of its tests and puts the previous device back
 * afterwards. FakeRamp's state is static and outlives a test, so SetUp has to reset it.
 */
#include "ShellRules.h"

#include <gtest/gtest.h>

#include <string>

#include "DesktopGamma.h"
#include "PlatformGamma.h"

namespace {

// The window is the largest 4:3 area that fits: 1366 x 768 is limited by its height, 768 * 4 / 3 =
// 1024, and 768 x 1024 by its width, 768 * 3 / 4 = 576. A 1 x 1 screen must not round down to a
// height of 0.
TEST(ShellRules, FullScreenWindowKeepsTheAspectOfTheVirtualScreen) {
  struct Case {
    uint16_t screenW, screenH, windowW, windowH;
  };
  const Case cases[] = {
      {1920, 1080, 1440, 1080},  // wide desktop: full height, narrower window
      {1280, 1024, 1280, 960},   // 5:4 desktop: full width, lower window
      {1024, 768, 1024, 768},   {1280, 720, 960, 720},
      {800, 600, 800, 600},     {768, 1024, 768, 576},  // portrait
      {1366, 768, 1024, 768},   {1, 1, 1, 1},
  };
  for (const Case& c : cases) {
    const ShellRules::Size size = ShellRules::fullScreenWindowSize(c.screenW, c.screenH);
    EXPECT_EQ(size.width, c.windowW) << c.screenW << "x" << c.screenH;
    EXPECT_EQ(size.height, c.windowH) << c.screenW << "x" << c.screenH;
  }
}

// The elapsed time is an unsigned 32-bit difference, so it survives the wrap: 5 - 0xFFFFFFF0 = 21.
// The clamp then turns 0 into 1 and 150 into 100.
TEST(ShellRules, FrameStepIsClampedToOneToHundredMilliseconds) {
  struct Case {
    uint32_t elapsedNow, lastElapsed, step;
  };
  const Case cases[] = {
      {150, 0, 100},  // a long frame (breakpoint, load, inactive time)
      {5, 5, 1},      // two frames in one millisecond
      {42, 10, 32},  {101, 1, 100},        {100, 0, 100},
      {1, 0, 1},     {5, 0xFFFFFFF0u, 21},  // across the clock's wrap
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShellRules::frameStep(c.elapsedNow, c.lastElapsed), c.step)
        << c.elapsedNow << " " << c.lastElapsed;
}

// The limit is inclusive: 22000 - 1000 = 21000 ms is still within the grace time, 21001 is not.
// The unsigned difference decides, so 0x1000 - 0xFFFFF000 = 0x2000, or 8192 ms, is inside.
TEST(ShellRules, StartupGraceEndsTwentyOneSecondsAfterStartWhateverTheClockReads) {
  struct Case {
    uint32_t start, now;
    bool grace;
  };
  const Case cases[] = {
      {1000, 1000, true},
      {1000, 22000, true},
      {1000, 22001, false},
      {0, 21000, true},
      {0, 21001, false},                          // a start time of 0 has no special meaning
      {0x80000000u, 0x80000000u + 21001, false},  // negative as a signed value
      {0x80000000u, 0x80000000u + 20000, true},
      {0xFFFFF000u, 0x00001000u, true},  // the clock wrapped 8 s after start
      {0xFFFFF000u, 0x00005000u, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShellRules::withinStartupGrace(c.now, c.start), c.grace) << std::hex << c.start << " " << c.now;
}

// The first byte alone decides, and with size 0 the content must not be read, as it may be null.
// Anything but '0' means full screen, including an empty or missing file.
TEST(ShellRules, WindowModeFileAnswersWindowedOnlyForALeadingZero) {
  struct Case {
    const char* content;
    size_t size;
    bool fullScreen;
  };
  const Case cases[] = {
      {"0", 1, false}, {"0\n", 2, false}, {"01", 2, false}, {"1", 1, true},
      {"x", 1, true},  {" 0", 2, true},   {"", 0, true},    {nullptr, 0, true},  // no file
  };
  for (const Case& c : cases)
    EXPECT_EQ(ShellRules::fullScreenFromWindowMode(c.content, c.size), c.fullScreen)
        << (c.content ? c.content : "<no file>");
  EXPECT_EQ(ShellRules::windowModeByte(true), '1');
  EXPECT_EQ(ShellRules::windowModeByte(false), '0');
}

// With a slash in argv0 its folder part is kept as typed, even if relative. Without one the folder
// of programFile is used, and if that is empty too, the bare file name remains.
TEST(ShellRules, WindowModeFileLiesBesideTheProgram) {
  const struct {
    std::string argv0, programFile, path;
  } cases[] = {
      {"/opt/game/Brindlemoor", "/opt/real/Brindlemoor", "/opt/game/windowmode"},
      {"./Brindlemoor", "/opt/real/Brindlemoor", "./windowmode"},
      // Started through PATH: beside the program's file, not in the working folder.
      {"Brindlemoor", "/opt/real/Brindlemoor", "/opt/real/windowmode"},
      {"Brindlemoor", "", "windowmode"},
      {"C:\\Games\\Quest.exe", "/opt/real/Quest.exe",
       "/opt/real/windowmode"},  // "\" is a file-name byte here
      {"", "", "windowmode"},
      {"/", "/opt/real/x", "/windowmode"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ShellRules::windowModePath(c.argv0, c.programFile), c.path) << c.argv0 << " " << c.programFile;
}

// Trailing slashes, backslashes and quotes are stripped before one slash is added, so a file name
// can be appended directly. If nothing is left, no slash is added, because "/" would mean the file
// system root.
TEST(ShellRules, DataRootFromTheFirstArgument) {
  const std::pair<std::string, std::string> cases[] = {
      {"/games/Data/", "/games/Data/"},
      {"/games/Data", "/games/Data/"},
      {"/games/Data\\\"", "/games/Data/"},  // trailing backslash and quote dropped
      {"D:\\Games\\Data\\\"", "D:\\Games\\Data/"},
      {"Data", "Data/"},
      {"a\\b", "a\\b/"},  // backslashes inside stay
      {"///", ""},        // only separators: empty, "default.efs" is then relative
      {"\"", ""},
      {"", ""},
  };
  for (const auto& [argument, root] : cases)
    EXPECT_EQ(ShellRules::dataRootFromArgument(argument), root) << argument;
  EXPECT_EQ(ShellRules::dataRootFromWorkingFolder("/home/player/Play"), "/home/player/Play/Data/");
  EXPECT_EQ(ShellRules::dataRootFromWorkingFolder(""), "");
}

// The folder is cut off before the search for an underscore or dot, so the dot in "/a.b/Quest"
// does not shorten the name. The result may be empty.
TEST(ShellRules, SaveNameIsTheProgramNameUpToItsFirstUnderscoreOrDot) {
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/game/Quest_v2", "Quest"},
      {"/opt/game/Quest.bin", "Quest"},
      {"Quest_v2.exe", "Quest"},
      {"./Quest", "Quest"},
      {"Quest", "Quest"},
      {"/a.b/Quest", "Quest"},
      {"/opt/game/", ""},
      {"", ""},
      {"_x", ""},
  };
  for (const auto& [argv0, name] : cases) EXPECT_EQ(ShellRules::programSaveName(argv0), name) << argv0;
}

// A linear ramp 0, 257, ..., 65535 on all three channels, with a few probes.
struct Ramp {
  uint16_t table[3][256];
  Ramp() {
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) table[c][i] = static_cast<uint16_t>(i * 257);
    // Replaces three linear entries with the smallest step, a quarter and a half of the range,
    // whose powers are easy to check by hand.
    for (int c = 0; c < 3; ++c) {
      table[c][1] = 1;
      table[c][2] = 16384;
      table[c][3] = 32768;
    }
  }
};

// Each entry v becomes 65535 * (v / 65535) ^ (2 ^ -value) with the fraction dropped: at value 1
// the exponent is 0.5, and 16384 gives 32767.75, so 32767. Entries 0 and 65535 stay fixed under
// any positive exponent.
TEST(ShellRules, GammaRampRaisesTheSavedRampToTwoToTheMinusValue) {
  const Ramp saved;
  struct Case {
    float value;
    uint16_t e0, e1, e2, e3, e255;
  };
  const Case cases[] = {
      {0.0f, 0, 1, 16384, 32768, 65535},    // the saved ramp back
      {1.0f, 0, 255, 32767, 46340, 65535},  // brighter: square root
      {-1.0f, 0, 0, 4096, 16384, 65535},    // darker: square
      {0.5f, 0, 25, 24589, 40143, 65535},
  };
  for (const Case& c : cases) {
    uint16_t out[3][256];
    ShellRules::gammaRamp(saved.table, c.value, out);
    for (int ch = 0; ch < 3; ++ch) {
      EXPECT_EQ(out[ch][0], c.e0) << c.value;
      EXPECT_EQ(out[ch][1], c.e1) << c.value;
      EXPECT_EQ(out[ch][2], c.e2) << c.value;
      EXPECT_EQ(out[ch][3], c.e3) << c.value;
      EXPECT_EQ(out[ch][255], c.e255) << c.value;
    }
  }
}

// A display whose ramp the test owns.
struct FakeRamp {
  // Static because the device receives get and set as plain function addresses, with no object to
  // hold the state.
  static inline Platform::GammaTable current{};
  static inline bool readable = true;
  static inline int sets = 0;
  static bool get(Platform::GammaTable& ramp) {
    if (!readable) return false;
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) ramp[c][i] = current[c][i];
    return true;
  }
  static bool set(const Platform::GammaTable& ramp) {
    ++sets;
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) current[c][i] = ramp[c][i];
    return true;
  }
};

class DesktopGammaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const Ramp linear;
    for (int c = 0; c < 3; ++c)
      for (int i = 0; i < 256; ++i) FakeRamp::current[c][i] = linear.table[c][i];
    FakeRamp::readable = true;
    FakeRamp::sets = 0;
    m_previous = Platform::setGammaDevice({&FakeRamp::get, &FakeRamp::set});
  }
  void TearDown() override { Platform::setGammaDevice(m_previous); }
  Platform::GammaDevice m_previous{};
};

TEST_F(DesktopGammaTest, SetComputesFromTheSavedRampAndRestorePutsItBack) {
  DesktopGamma gamma;
  ASSERT_TRUE(gamma.save());
  ASSERT_TRUE(gamma.set(1.0f));
  EXPECT_EQ(FakeRamp::current[0][2], 32767);
  // A second setting starts again from the saved ramp, not from the last one.
  ASSERT_TRUE(gamma.set(1.0f));
  // Had the second call started from the ramp already set, 32767 would have become about 46340.
  EXPECT_EQ(FakeRamp::current[1][2], 32767);
  ASSERT_TRUE(gamma.restore());
  EXPECT_EQ(FakeRamp::current[2][2], 16384);
  EXPECT_EQ(FakeRamp::current[2][255], 65535);
}

// Until save succeeds, set has to refuse even 0, the value that changes nothing; the sets counter
// shows that no call reached the device.
TEST_F(DesktopGammaTest, WithoutASavedRampNothingIsEverSet) {
  FakeRamp::readable = false;
  DesktopGamma gamma;
  EXPECT_FALSE(gamma.save());
  EXPECT_FALSE(gamma.set(0.0f));
  EXPECT_FALSE(gamma.set(1.0f));
  EXPECT_FALSE(gamma.restore());
  EXPECT_EQ(FakeRamp::sets, 0);  // the screen is never blacked out
  EXPECT_EQ(FakeRamp::current[0][255], 65535);
}

}  // namespace
