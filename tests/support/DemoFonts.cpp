/*
 * Provides the demo fonts in two ways: stage() copies the files to disk under a data root, while
 * load() hands their bytes straight to the resource manager. Both take their sources from the same
 * three path functions.
 */
#include "DemoFonts.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "DemoArchive.h"
#include "GxFontResource.h"
#include "Memory.h"
#include "ResourceManager.h"

namespace {

std::string readFile(const std::string& path, bool* ok) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  *ok = bool(in);
  return s.str();
}

bool assign(const char* id, const std::string& path) {
  bool ok = false;
  const std::string bytes = readFile(path, &ok);
  if (!ok) return false;
  // One extra zero byte lets the content also be read as a C string; the size passed on leaves it
  // out. The buffer is not freed here.
  void* data = Memory::allocate(bytes.size() + 1);
  std::memcpy(data, bytes.data(), bytes.size());
  static_cast<char*>(data)[bytes.size()] = 0;
  return ResourceManager::getInstance()->assignData(KivWString(id), data, uint32_t(bytes.size())) != nullptr;
}

}  // namespace

namespace DemoFonts {

std::string sansPath() { return std::string(kDemoFaceFolder) + "DejaVuSans.ttf"; }
std::string monoPath() { return std::string(kDemoFaceFolder) + "DejaVuSansMono.ttf"; }
std::string definitionPath() { return std::string(KIV_SOURCE_ROOT) + "/demo/Common/Fonts/Fonts.font"; }

bool stage(const std::string& dataRoot) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::path(dataRoot) / "Common" / "Fonts";
  std::error_code error;
  // An error here is not checked on its own: without the folder the first copy fails and reports
  // it.
  fs::create_directories(folder, error);
  for (const std::string& from : {sansPath(), monoPath(), definitionPath()}) {
    fs::copy_file(from, folder / fs::path(from).filename(), fs::copy_options::overwrite_existing, error);
    if (error) return false;
  }
  return true;
}

GxFontResource* load() {
  ResourceManager* manager = ResourceManager::getInstance();
  if (!assign(kSansId, sansPath()) || !assign(kMonoId, monoPath()) ||
      !assign(kDefinitionId, definitionPath()))
    return nullptr;
  // All three ids are assigned before this, the faces ahead of the definition that names them.
  manager->initResources();
  // The cast also turns a resource of another type into null.
  return dynamic_cast<GxFontResource*>(manager->getResource(KivWString(kDefinitionId)));
}

}  // namespace DemoFonts
