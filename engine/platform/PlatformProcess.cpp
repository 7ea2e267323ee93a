/*
 * Reads or re-executes the running program through /proc/self/exe.
 */
#include "PlatformProcess.h"

#include <unistd.h>

#include <limits.h>

#include <cstdio>

namespace Platform {

std::string programFile() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof(path));
  // readlink cuts a long path silently, so a completely filled buffer counts as failure.
  return n > 0 && size_t(n) < sizeof(path) ? std::string(path, size_t(n)) : std::string();
}

bool relaunchProgram(char* const* argv) {
  if (!argv || !argv[0]) return false;
  // execv would discard buffered output.
  std::fflush(nullptr);
  execv("/proc/self/exe", argv);
  return false;
}

}  // namespace Platform
