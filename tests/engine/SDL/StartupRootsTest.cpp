/*
 * Checks how computeStartupRoots() turns the program path, an optional data argument and the
 * environment into the data, save and cache folders. The fixture gives each case a fresh working
 * folder and starts it with HOME and both XDG variables unset, so a case sets just what it needs,
 * and does so before the call. Results are compared as plain strings, which pins the single
 * closing slash as well as the folder. Cases that check messages create their LogCapture before
 * the call, so that it sees them.
 */
#include "StartupRoots.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LogCapture.h"

namespace fs = std::filesystem;

namespace {

// A private folder standing in for the user's home; the XDG variables and
// HOME are set per case and the working folder moves into it.
class StartupRootsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The seed is 0 unless the tests are shuffled, so this name can repeat from run to run; the
    // test name keeps the cases apart. That is why a leftover folder is removed before the new one
    // is made.
    m_root = fs::temp_directory_path() /
             ("kiv-roots-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(m_root);
    fs::create_directories(m_root / "play");
    m_oldCwd = fs::current_path();
    // A data root taken from the working folder therefore shows up as "play/Data/" under the
    // private folder.
    fs::current_path(m_root / "play");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_CACHE_HOME");
    unsetenv("HOME");
  }
  void TearDown() override {
    // The working folder is left before it is deleted; otherwise the process would stay in a
    // folder that no longer exists, and later path lookups would fail.
    fs::current_path(m_oldCwd);
    fs::remove_all(m_root);
  }
  std::string root() const { return m_root.string(); }

  fs::path m_root;
  fs::path m_oldCwd;
};

TEST_F(StartupRootsTest, XdgFoldersTakePrecedenceOverHome) {
  setenv("HOME", (root() + "/home").c_str(), 1);
  setenv("XDG_DATA_HOME", (root() + "/data-home").c_str(), 1);
  // This value ends in a slash and the data one does not; both results must still have exactly one
  // slash at the joint.
  setenv("XDG_CACHE_HOME", (root() + "/cache-home/").c_str(), 1);
  // Two inputs are trimmed here: the program name loses its "_v2" tail in the save path, and the
  // data argument loses its stray closing quote, so /srv/Data/" becomes /srv/Data/.
  const char* argv[] = {"/opt/game/Quest_v2", "/srv/Data/\"", nullptr};
  LogCapture log;
  const StartupRoots roots = computeStartupRoots(2, argv);
  EXPECT_EQ(roots.data, "/srv/Data/");
  EXPECT_TRUE(roots.hasData);
  EXPECT_TRUE(log.contains("Setting the data path to \"/srv/Data/\""));
  EXPECT_EQ(roots.save, root() + "/data-home/Tollbridge Games/Quest/");
  EXPECT_EQ(roots.cache, root() + "/cache-home/TLB/Cache/");
  EXPECT_TRUE(fs::is_directory(roots.save));
  EXPECT_TRUE(fs::is_directory(roots.cache));
}

TEST_F(StartupRootsTest, HomeGivesTheXdgDefaultsCreatedLevelByLevel) {
  setenv("HOME", (root() + "/home").c_str(), 1);  // home itself does not exist yet
  const char* argv[] = {"Quest.bin", nullptr};
  const StartupRoots roots = computeStartupRoots(1, argv);
  // With no data argument the root is the working folder plus "Data/". SetUp() makes only "play",
  // so hasData is expected without the test having created that folder.
  EXPECT_EQ(roots.data, root() + "/play/Data/");
  EXPECT_TRUE(roots.hasData);
  EXPECT_EQ(roots.save, root() + "/home/.local/share/Tollbridge Games/Quest/");
  EXPECT_EQ(roots.cache, root() + "/home/.cache/TLB/Cache/");
  EXPECT_TRUE(fs::is_directory(roots.save));
  EXPECT_TRUE(fs::is_directory(roots.cache));
}

TEST_F(StartupRootsTest, UnusableSaveAndCacheRootsAreSurvivedAndSaidOnce) {
  // Files where the folders should be: nothing can be created below them.
  setenv("XDG_DATA_HOME", (root() + "/data-home").c_str(), 1);
  setenv("XDG_CACHE_HOME", (root() + "/cache-home").c_str(), 1);
  fs::create_directories(m_root / "data-home");
  // The cache path is blocked one level deeper than the save path, so its parent has to exist
  // before the file can be put there.
  fs::create_directories(m_root / "cache-home/TLB");
  std::ofstream(m_root / "data-home" / "Tollbridge Games") << "x";
  std::ofstream(m_root / "cache-home" / "TLB" / "Cache") << "x";
  const char* argv[] = {"/opt/game/Quest", "/srv/Data", nullptr};
  LogCapture log;
  const StartupRoots roots = computeStartupRoots(2, argv);
  // The paths are returned even though they cannot be created; the failure shows in the log alone.
  EXPECT_EQ(roots.save, root() + "/data-home/Tollbridge Games/Quest/");
  EXPECT_EQ(roots.cache, root() + "/cache-home/TLB/Cache/");
  // Comparing the whole list, not just searching it, proves that each message comes once and in
  // the order data, save, cache.
  EXPECT_EQ(
      log.messages(),
      (std::vector<std::string>{
          "Setting the data path to \"/srv/Data/\"",
          "The save folder \"" + roots.save + "\" cannot be written: progress will not be kept",
          "The cache folder \"" + roots.cache + "\" cannot be written: the texture cache will not be kept"}));
}

TEST_F(StartupRootsTest, UsableRootsLogNothingMore) {
  setenv("HOME", (root() + "/home").c_str(), 1);
  const char* argv[] = {"Quest.bin", nullptr};
  LogCapture log;
  // No data argument is passed, so even the "Setting the data path" line is absent and the log
  // stays empty.
  computeStartupRoots(1, argv);
  EXPECT_EQ(log.messages(), std::vector<std::string>{});
}

TEST_F(StartupRootsTest, WithoutHomeOrXdgTheSaveAndCacheRootsAreTheDataRoot) {
  // SetUp() has unset all three variables, which leaves the data argument as the one folder known.
  const char* argv[] = {"/opt/game/Quest", "/srv/Data", nullptr};
  const StartupRoots roots = computeStartupRoots(2, argv);
  EXPECT_EQ(roots.data, "/srv/Data/");
  EXPECT_EQ(roots.save, "/srv/Data/");
  EXPECT_EQ(roots.cache, "/srv/Data/");
}

TEST_F(StartupRootsTest, RelativeOrEmptyXdgValuesAreSkipped) {
  setenv("HOME", (root() + "/home").c_str(), 1);
  // If this value were used, the folder would appear below the working folder "play"; the last
  // check looks for exactly that.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  setenv("XDG_CACHE_HOME", "", 1);
  const char* argv[] = {"/opt/game/Quest", nullptr};
  const StartupRoots roots = computeStartupRoots(1, argv);
  EXPECT_EQ(roots.save, root() + "/home/.local/share/Tollbridge Games/Quest/");
  EXPECT_EQ(roots.cache, root() + "/home/.cache/TLB/Cache/");
  EXPECT_FALSE(fs::exists(m_root / "play" / "relative"));
}

TEST_F(StartupRootsTest, ArgumentOfOnlySeparatorsGivesAnEmptyDataRoot) {
  // The literal is two slashes and one backslash. Trimming leaves nothing, and no slash is put
  // back, so the result is "" and not "/", the file system root. hasData is still true, so it does
  // not promise a non-empty path.
  const char* argv[] = {"/opt/game/Quest", "//\\", nullptr};
  const StartupRoots roots = computeStartupRoots(2, argv);
  EXPECT_EQ(roots.data, "");
  EXPECT_TRUE(roots.hasData);
}

TEST_F(StartupRootsTest, ProgramPathEndingInASlashAddsNoProgramFolder) {
  setenv("XDG_DATA_HOME", (root() + "/data-home").c_str(), 1);
  // Nothing follows the last slash, so the program name is empty and the save path stops one level
  // earlier, without a doubled slash.
  const char* argv[] = {"/opt/game/", nullptr};
  const StartupRoots roots = computeStartupRoots(1, argv);
  EXPECT_EQ(roots.save, root() + "/data-home/Tollbridge Games/");
}

}  // namespace
