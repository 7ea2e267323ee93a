/*
 * Formats a log line in one stack buffer, prefix first and message behind it, and hands it to the
 * debugger output.
 */
#include "PlatformLog.h"

#include <cstdio>

#include "PlatformOutput.h"

namespace Platform {
namespace {

constexpr int kPrefixLimit = 1024;
constexpr int kLineLimit = 2046;

// The printf family returns the length the whole text would have had: 3000 in a room of 1025
// becomes 1024.
int clampWritten(int written, int room) {
  if (written < 0) return 0;
  return written < room ? written : room - 1;
}

}  // namespace

void logLineV(const char* file, int line, const char* format, va_list args) {
  char text[kLineLimit + 2];
  const int prefix = clampWritten(std::snprintf(text, kPrefixLimit + 1, "%s(%d) : ", file ? file : "", line),
                                  kPrefixLimit + 1);
  // A 20-character prefix leaves 2027 bytes, terminator included, so the text ends at 2046 at most
  // and the newline and final zero still fit.
  const int room = kLineLimit - prefix + 1;
  const int message =
      clampWritten(std::vsnprintf(text + prefix, static_cast<size_t>(room), format, args), room);
  const int end = prefix + message;
  text[end] = '\n';
  text[end + 1] = '\0';
  debugOutput(text);
}

void logLine(const char* file, int line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  logLineV(file, line, format, args);
  va_end(args);
}

}  // namespace Platform
