// The arithmetic and text rules of the application shell and its start-up,
// kept free of SDL, EGL and the engine's singletons so that they hold without
// a window. Pure functions; any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace ShellRules {

// The virtual screen every layout is made for.
constexpr uint16_t kVirtualWidth = 1024;
constexpr uint16_t kVirtualHeight = 768;
// Frames never pass less than 1 ms or more than 100 ms to the kernel.
constexpr uint32_t kMinStepMs = 1;
constexpr uint32_t kMaxStepMs = 100;
// Start-up frames run whatever the focus for this long after start.
constexpr uint32_t kStartupGraceMs = 21000;

struct Size {
  uint16_t width;
  uint16_t height;
};

// The borderless full-screen window on a desktop of the given size: the
// desktop's height at the 1024:768 aspect, or its width when that is too
// wide. Integer arithmetic on 16-bit values.
Size fullScreenWindowSize(uint16_t screenWidth, uint16_t screenHeight);

// The step of a frame: milliseconds since the last frame (both counted from
// the start time, wrapping like the clock), clamped to 1..100.
uint32_t frameStep(uint32_t elapsedNow, uint32_t lastElapsed);

// Whether the start-up grace still holds at `now`: true for the first 21,000
// ms after `start`, measured as an unsigned difference so that it ends 21 s
// after start whatever the clock reads.
bool withinStartupGrace(uint32_t now, uint32_t start);

// The "windowmode" file's answer: windowed only when the file was read, is
// not empty and its first byte is '0'; full screen otherwise.
bool fullScreenFromWindowMode(const void* data, size_t size);
// The byte written for a mode: '1' full screen, '0' windowed.
char windowModeByte(bool fullScreen);

// The folder part of the program path, up to and including its last "/";
// empty when it has none (then files "beside the program" are looked for in
// the working folder).
std::string programFolder(const std::string& argv0);
// The "windowmode" file beside the program: in argv0's folder when argv0
// names one, else (started through PATH) in the folder of programFile, the
// program's resolved file; in the working folder when neither has a folder.
std::string windowModePath(const std::string& argv0, const std::string& programFile);

// The data root from the first argument: trailing "/", "\" and '"' dropped,
// then one "/" appended when anything is left; a "\" inside stays a file-name
// byte. An argument of only such characters gives "".
std::string dataRootFromArgument(const std::string& argument);
// The data root without an argument: working folder + "/Data/"; empty when
// the working folder is unknown (then no data root is set).
std::string dataRootFromWorkingFolder(const std::string& workingFolder);

// The program's save name: its file name (after the last "/") up to its first
// "_", else up to its first ".", else the whole name; empty when argv0 is
// empty or ends in "/".
std::string programSaveName(const std::string& argv0);

// The 256-entry-per-channel gamma ramp for `value` from the saved ramp:
// entry = pow(saved / 65535, 2^-value) * 65535, truncated. Value 0 gives the
// saved ramp back; positive values brighten.
void gammaRamp(const uint16_t saved[3][256], float value, uint16_t out[3][256]);

}  // namespace ShellRules
