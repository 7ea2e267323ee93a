/*
 * Builds the per-user folder names from environment variables and the working folder, with an
 * empty string as the one sign of failure. The names are only put together here; nothing is
 * created or looked up on disk.
 */
#include "PlatformFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace Platform {
namespace {

// An absolute folder named by an environment variable, else empty.
std::string absoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  if (!value || value[0] != '/') return std::string();
  // Trailing slashes go but a lone "/" stays: "/data//" becomes "/data".
  std::string folder = value;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

std::string xdgFolder(const char* variable, const char* underHome) {
  std::string folder = absoluteFromEnvironment(variable);
  if (!folder.empty()) return folder;
  folder = absoluteFromEnvironment("HOME");
  if (folder.empty()) return folder;
  // With HOME at "/" the slash is already there, so the result is "/.cache" and not "//.cache".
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

}  // namespace Platform
