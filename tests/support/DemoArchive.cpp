#include "DemoArchive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "EFS.h"
#include "EfsPacker.h"
#include "KivWString.h"
#include "ResourceManager.h"

std::string mountPackedDemoArchive(const std::string& folderName, std::string& error) {
  const std::string root = ::testing::TempDir() + folderName + "/";
  std::filesystem::create_directories(root);
  if (!EfsPacker::packFolder(std::string(KIV_SOURCE_ROOT) + "/demo", root + "default.efs", {}, error))
    return "";
  EFS::initArchiveKey();
  if (!EFS::mount(KivWString(root.c_str()) + "default.efs")) {
    error = "mounting " + root + "default.efs failed";
    return "";
  }
  ResourceManager::getInstance()->setDataPath(root.c_str());
  return root;
}
