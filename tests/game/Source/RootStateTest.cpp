/*
 * Runs the start-up work behind createRootState() in a temporary folder tree: preparing the image
 * cache, loading the Common package, and passing the saved window mode and gamma to the shell.
 * Each test gets a fresh tree and has the resource manager pointed at it before anything is
 * loaded. Preparing the cache also moves the manager's cache path into "imgcache/", so the paths
 * are shared state that has to be set again for each test. The managers are therefore deleted
 * afterwards, and the tree is removed last.
 */
#include "RootState.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "DataWiring.h"
#include "GameManager.h"
#include "GameShellHooks.h"
#include "ProfileStore.h"
#include "TestRoots.h"
#include "FactoryManager.h"
#include "KivWString.h"
#include "LogCapture.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "XmlResource.h"

namespace fs = std::filesystem;

namespace {

class RootStateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs that run at the same time out of each other's folders.
    // Ids are reused, so a tree left by an earlier run is removed first.
    m_root = fs::temp_directory_path() / ("kiv-root-" + std::to_string(::getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "cache");
    fs::create_directories(m_root / "save");
    fs::create_directories(m_root / "Data" / "Common");
    // The stream is a temporary: it is flushed and closed at the end of the statement, so the file
    // is complete before any package load.
    std::ofstream(m_root / "Data" / "Common" / "Strings.str")
        << "<KIV><Strings><String id=\"Ok\" text=\"OK\"/></Strings></KIV>";
    wireData();
    registerDataResources();
    registerXmlAndJsonResources();
    ResourceManager* resources = ResourceManager::getInstance();
    // The roots end in a slash because names are appended to them directly, as in "cache/" +
    // "imgcache/".
    resources->setDataPath(KivWString((m_root / "Data").string() + "/"));
    resources->setCachePath(KivWString(cacheRoot()));
    // The settings file goes to the test's own save root, never the working folder.
    resources->setSavePath(KivWString((m_root / "save").string() + "/"));
  }
  void TearDown() override {
    // The hooks are static and would otherwise still call into this test's lambdas from later
    // ones.
    GameShellHooks::setRequestFullScreen(nullptr);
    GameShellHooks::setSetGamma(nullptr);
    GameManager::deleteInstance();
    ProfileStore::deleteInstance();
    ResourceManager::shutdown();
    FactoryManager::deleteInstance();
    // Last, when the managers that use files below this folder are gone.
    fs::remove_all(m_root);
  }
  std::string cacheRoot() const { return (m_root / "cache").string() + "/"; }
  std::string cachePath() const {
    return KivWStringToChar(ResourceManager::getInstance()->getCachePath()).c_str();
  }

  fs::path m_root;
};

TEST_F(RootStateTest, WithoutTheMarkerTheImageCacheStartsEmpty) {
  fs::create_directories(m_root / "cache" / "imgcache" / "old");
  std::ofstream(m_root / "cache" / "imgcache" / "old" / "stale.ch32") << "x";
  scanImageCache();
  EXPECT_TRUE(fs::is_directory(m_root / "cache" / "imgcache"));
  EXPECT_TRUE(fs::is_empty(m_root / "cache" / "imgcache"));
  // The scan leaves the marker beside the folder, not in it. A later scan finds it and keeps the
  // images, so the emptying happens once per cache root.
  EXPECT_TRUE(fs::is_regular_file(m_root / "cache" / "imgcache.dev"));
  EXPECT_EQ(cachePath(), cacheRoot() + "imgcache/");
}

TEST_F(RootStateTest, WithTheMarkerTheImageCacheIsKept) {
  fs::create_directories(m_root / "cache" / "imgcache");
  std::ofstream(m_root / "cache" / "imgcache" / "kept.ch32") << "x";
  // An empty file is enough: its presence counts, not its contents.
  std::ofstream(m_root / "cache" / "imgcache.dev");
  scanImageCache();
  EXPECT_TRUE(fs::is_regular_file(m_root / "cache" / "imgcache" / "kept.ch32"));
  EXPECT_EQ(cachePath(), cacheRoot() + "imgcache/");
}

TEST_F(RootStateTest, FirstRootStateDoesTheStartUpWorkOnceAndIsReadyAtOnce) {
  LogCapture log;
  State* first = createRootState();
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->isLoading());
  EXPECT_EQ(cachePath(), cacheRoot() + "imgcache/");
  EXPECT_TRUE(log.contains("loadPackage(Common)"));
  EXPECT_NE(ResourceManager::getInstance()->getResource(KivWString("Common/Strings.str")), nullptr);
  EXPECT_EQ(std::string(XmlResource::getRootTag()), "KIV");
  EXPECT_EQ(std::string(XmlResource::getAltRootTag()), "QNV");

  // Without this the first call's load message would still be in the log and the check below would
  // fail.
  log.clear();
  State* second = createRootState();
  ASSERT_NE(second, nullptr);
  // Each call makes a new state; just the work around it is done once. The test owns both and
  // deletes them before TearDown takes the managers away.
  EXPECT_NE(second, first);
  EXPECT_FALSE(log.contains("loadPackage(Common)"));
  EXPECT_EQ(cachePath(), cacheRoot() + "imgcache/");  // not "imgcache/imgcache/"
  delete first;
  delete second;
}

// A cache folder that is a link: the link goes, what it pointed at stays.
TEST_F(RootStateTest, AnImageCacheThatIsALinkIsReplacedAndItsTargetKept) {
  fs::create_directories(m_root / "elsewhere");
  std::ofstream(m_root / "elsewhere" / "precious.txt") << "keep";
  fs::create_directory_symlink(m_root / "elsewhere", m_root / "cache" / "imgcache");
  scanImageCache();
  // is_directory() follows links and would be true for the old link as well, so this check is what
  // proves the replacement.
  EXPECT_FALSE(fs::is_symlink(m_root / "cache" / "imgcache"));
  EXPECT_TRUE(fs::is_directory(m_root / "cache" / "imgcache"));
  EXPECT_TRUE(fs::is_regular_file(m_root / "elsewhere" / "precious.txt"));
  EXPECT_TRUE(fs::is_regular_file(m_root / "cache" / "imgcache.dev"));
}

// At namespace scope so that the hook lambdas can reach it without capturing anything.
std::vector<std::string> g_requests;

// The window mode asked of the shell (strictly above 0.5 is full screen)
// and the gamma handed to it (2 x setting - 1).
TEST_F(RootStateTest, TheRootAsksTheShellForTheSavedWindowModeAndGamma) {
  TestRoots roots((m_root / "Data").string() + "/", (m_root / "save").string() + "/", cacheRoot());
  fs::create_directories(m_root / "save");
  GameShellHooks::setRequestFullScreen([](bool full) { g_requests.push_back(full ? "full" : "window"); });
  GameShellHooks::setSetGamma([](float g) { g_requests.push_back("gamma " + std::to_string(g)); });
  struct Case {
    float fullscreen, gamma;
    // The first case sits on the limit: 0.5 is still a window, and a gamma of 0.25 gives 2 x 0.25
    // - 1 = -0.5, which to_string prints with six decimals. The order matters too: the window mode
    // is requested before the gamma.
    std::vector<std::string> requests;
  } cases[] = {{0.5f, 0.25f, {"window", "gamma -0.500000"}}, {0.51f, 1.0f, {"full", "gamma 1.000000"}}};
  for (const Case& c : cases) {
    g_requests.clear();
    ProfileStore::getInstance()->setFullscreen(c.fullscreen);
    ProfileStore::getInstance()->setGamma(c.gamma);
    // Both requests are made while the state is created, and for each new root state, unlike the
    // package load that happens once.
    State* root = createRootState();
    EXPECT_EQ(g_requests, c.requests);
    delete root;
  }
}

}  // namespace
