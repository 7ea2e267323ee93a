#include "PlatformProcess.h"

#include <unistd.h>

#include <cstdio>

namespace Platform {

bool relaunchProgram(char* const* argv) {
  if (!argv || !argv[0]) return false;
  std::fflush(nullptr);
  execv("/proc/self/exe", argv);
  return false;
}

}  // namespace Platform
