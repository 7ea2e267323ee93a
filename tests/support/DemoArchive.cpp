/*
 * Builds a data root in four steps: stage the files, pack them, mount the archive, point the
 * resource manager at the folder. The data path changes only after the mount succeeded.
 */
#include "DemoArchive.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "EFS.h"
#include "EfsPacker.h"
#include "KivWString.h"
#include "ResourceManager.h"

std::string mountPackedDemoArchive(const std::string& folderName, std::string& error) {
  namespace fs = std::filesystem;
  const std::string root = ::testing::TempDir() + folderName + "/";
  fs::create_directories(root);
  // As make-demo-data.sh packs it: demo/ with the demo fonts' faces.
  const fs::path stage = root + "stage";
  std::error_code failed;
  // Leftovers of an earlier run would end up in the archive, and the copies below do not overwrite
  // existing files.
  fs::remove_all(stage, failed);
  fs::copy(fs::path(KIV_SOURCE_ROOT) / "demo", stage, fs::copy_options::recursive, failed);
  fs::create_directories(stage / "Common" / "Fonts", failed);
  // After one failed copy the next is skipped, so the first failure is the one reported.
  for (const char* face : {"DejaVuSans.ttf", "DejaVuSansMono.ttf"})
    if (!failed) fs::copy_file(fs::path(kDemoFaceFolder) / face, stage / "Common" / "Fonts" / face, failed);
  if (failed) {
    error = "staging the demo data in " + stage.string() + " failed: " + failed.message();
    return "";
  }
  if (!EfsPacker::packFolder(stage.string(), root + "default.efs", {}, error)) return "";
  EFS::initArchiveKey();
  if (!EFS::mount(KivWString(root.c_str()) + "default.efs")) {
    error = "mounting " + root + "default.efs failed";
    return "";
  }
  ResourceManager::getInstance()->setDataPath(root.c_str());
  return root;
}
