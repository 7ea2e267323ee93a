/*
 * Computes the shell's window size, frame timing, file locations, save name and gamma ramp from
 * its arguments alone, with no shared state.
 */
#include "ShellRules.h"

#include <cmath>

#include "SaturatingCast.h"

namespace ShellRules {

// A 1920 x 1080 desktop gives 1440 x 1080. On 1280 x 1024 the width would be 1365, so the second
// step gives 1280 x 960.
Size fullScreenWindowSize(uint16_t screenWidth, uint16_t screenHeight) {
  Size size{static_cast<uint16_t>(screenHeight * kVirtualWidth / kVirtualHeight), screenHeight};
  if (size.width > screenWidth) {
    size.width = screenWidth;
    size.height = static_cast<uint16_t>(screenWidth * kVirtualHeight / kVirtualWidth);
  }
  return size;
}

uint32_t frameStep(uint32_t elapsedNow, uint32_t lastElapsed) {
  // Unsigned subtraction survives the wrap: 5 after 4294967290 is a step of 11.
  const uint32_t step = elapsedNow - lastElapsed;
  if (step < kMinStepMs) return kMinStepMs;
  if (step > kMaxStepMs) return kMaxStepMs;
  return step;
}

bool withinStartupGrace(uint32_t now, uint32_t start) { return now - start <= kStartupGraceMs; }

bool fullScreenFromWindowMode(const void* data, size_t size) {
  // Compares with the character '0', not a zero byte; the null and size tests must come before the
  // read.
  return !(data && size > 0 && static_cast<const char*>(data)[0] == '0');
}

char windowModeByte(bool fullScreen) { return fullScreen ? '1' : '0'; }

std::string programFolder(const std::string& argv0) {
  // Keeping the slash lets callers append a file name directly.
  const size_t slash = argv0.rfind('/');
  return slash == std::string::npos ? std::string() : argv0.substr(0, slash + 1);
}

std::string windowModePath(const std::string& argv0, const std::string& programFile) {
  const std::string folder = programFolder(argv0);
  return (folder.empty() ? programFolder(programFile) : folder) + "windowmode";
}

std::string dataRootFromArgument(const std::string& argument) {
  std::string root = argument;
  while (!root.empty() && (root.back() == '\\' || root.back() == '/' || root.back() == '"')) root.pop_back();
  if (!root.empty()) root += '/';
  return root;
}

std::string dataRootFromWorkingFolder(const std::string& workingFolder) {
  // Without this check an unknown folder would become "/Data/" at the file system's root.
  if (workingFolder.empty()) return std::string();
  return workingFolder + "/Data/";
}

std::string programSaveName(const std::string& argv0) {
  const size_t slash = argv0.rfind('/');
  const std::string file = slash == std::string::npos ? argv0 : argv0.substr(slash + 1);
  // An underscore wins even after a dot: "a.b_c" gives "a.b", while "game.bin" gives "game".
  size_t end = file.find('_');
  if (end == std::string::npos) end = file.find('.');
  return end == std::string::npos ? file : file.substr(0, end);
}

void gammaRamp(const uint16_t saved[3][256], float value, uint16_t out[3][256]) {
  // Value 1 gives exponent 0.5, so a saved 16384 (about 0.25) rises to about 32767.
  const float exponent = std::pow(2.0f, -value);
  for (int channel = 0; channel < 3; ++channel) {
    for (int i = 0; i < 256; ++i) {
      const float x = static_cast<float>(saved[channel][i]) / 65535.0f;
      out[channel][i] = saturatingCast<uint16_t>(std::pow(x, exponent) * 65535.0f);
    }
  }
}

}  // namespace ShellRules
