#include "KivLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "PlatformOutput.h"

namespace {

constexpr int kPrefixLimit = 1024;
constexpr int kLineLimit = 2046;

int clampWritten(int written, int room) {
  if (written < 0) return 0;
  return written < room ? written : room - 1;
}

}  // namespace

void logPrintf(const LogContext& site, const char* format, ...) {
  char line[kLineLimit + 2];
  const int prefix = clampWritten(
      std::snprintf(line, kPrefixLimit + 1, "%s(%d) : ", site.file ? site.file : "", site.line), kPrefixLimit + 1);
  va_list args;
  va_start(args, format);
  const int room = kLineLimit - prefix + 1;
  const int message = clampWritten(std::vsnprintf(line + prefix, static_cast<size_t>(room), format, args), room);
  va_end(args);
  const int end = prefix + message;
  line[end] = '\n';
  line[end + 1] = '\0';
  Platform::debugOutput(line);
}

void debugPrint(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  const int n = clampWritten(std::vsnprintf(line, 253, format, args), 253);
  va_end(args);
  line[n] = '\n';
  line[n + 1] = '\0';
  Platform::debugOutput(line);
  line[n + 1] = '\n';
  line[n + 2] = '\0';
  Platform::standardOutput(line);
}

void showMessageBox(int kind, const char* caption, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Platform::messageBox(kind, caption, text);
}
