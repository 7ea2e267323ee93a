#include "RootState.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "DataWiring.h"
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
    m_root = fs::temp_directory_path() / ("kiv-root-" + std::to_string(::getpid()));
    fs::remove_all(m_root);
    fs::create_directories(m_root / "cache");
    fs::create_directories(m_root / "Data" / "Common");
    std::ofstream(m_root / "Data" / "Common" / "Strings.str")
        << "<KIV><Strings><String id=\"Ok\" text=\"OK\"/></Strings></KIV>";
    wireData();
    registerDataResources();
    registerXmlAndJsonResources();
    ResourceManager* resources = ResourceManager::getInstance();
    resources->setDataPath(KivWString((m_root / "Data").string() + "/"));
    resources->setCachePath(KivWString(cacheRoot()));
  }
  void TearDown() override {
    ResourceManager::shutdown();
    FactoryManager::deleteInstance();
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
  EXPECT_TRUE(fs::is_regular_file(m_root / "cache" / "imgcache.dev"));
  EXPECT_EQ(cachePath(), cacheRoot() + "imgcache/");
}

TEST_F(RootStateTest, WithTheMarkerTheImageCacheIsKept) {
  fs::create_directories(m_root / "cache" / "imgcache");
  std::ofstream(m_root / "cache" / "imgcache" / "kept.ch32") << "x";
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

  log.clear();
  State* second = createRootState();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_FALSE(log.contains("loadPackage(Common)"));
  EXPECT_EQ(cachePath(), cacheRoot() + "imgcache/");  // not "imgcache/imgcache/"
  delete first;
  delete second;
}

}  // namespace
