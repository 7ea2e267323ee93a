/*
 * Formats messages into stack buffers, cuts what does not fit and passes the text to the platform
 * outputs.
 */
#include "KivLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "PlatformLog.h"
#include "PlatformOutput.h"

namespace {

// vsnprintf returns the uncut length: 300 with room 253 gives 252, the terminator's index. An
// error gives 0, an empty line.
int clampWritten(int written, int room) {
  if (written < 0) return 0;
  return written < room ? written : room - 1;
}

}  // namespace

void logPrintf(const LogContext& site, const char* format, ...) {
  va_list args;
  va_start(args, format);
  Platform::logLineV(site.file, site.line, format, args);
  va_end(args);
}

void debugPrint(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  // At n = 252 the newlines and terminator fill 252 to 254 of 256 bytes.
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
