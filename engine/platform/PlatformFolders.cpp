#include "PlatformFolders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace Platform {
namespace {

// An absolute folder named by an environment variable, else empty.
std::string absoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::string();
  std::string folder = value;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string xdgFolder(const char* variable, const char* underHome) {
  std::string folder = absoluteFromEnvironment(variable);
  if (!folder.empty()) return folder;
  folder = absoluteFromEnvironment("HOME");
  if (folder.empty()) return folder;
  if (folder != "/") folder += '/';
  return folder + underHome;
}

}  // namespace

std::string applicationDataFolder() { return xdgFolder("XDG_DATA_HOME", ".local/share"); }

std::string temporaryFolder() {
  std::string folder = xdgFolder("XDG_CACHE_HOME", ".cache");
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string workingFolder() {
  std::vector<char> buffer(4096);
  if (!getcwd(buffer.data(), buffer.size())) return std::string();
  return std::string(buffer.data());
}

bool createFolder(const std::string& path) {
  if (path.empty()) return false;
  if (mkdir(path.c_str(), 0777) == 0) return true;
  struct stat info;
  return errno == EEXIST && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool createFolderTree(const std::string& path) {
  if (path.empty() || path[0] != '/') return false;
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    createFolder(path.substr(0, slash));
  }
  return path.back() == '/' || createFolder(path);
}

}  // namespace Platform
