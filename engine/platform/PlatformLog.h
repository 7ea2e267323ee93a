// Log lines of the layers that have no engine log of their own below them
// (the platform layer itself) and the formatting the engine log shares:
// "file(line) : " (this prefix at most 1,024 characters), then the message,
// the two cut so that the line holds at most 2,046 characters, then a
// newline, to the debugger output sink. Fixed stack buffers, no allocation:
// any thread, also inside the allocator's failure path.
#pragma once
#include <cstdarg>

namespace Platform {

void logLine(const char* file, int line, const char* format, ...) __attribute__((format(printf, 3, 4)));
void logLineV(const char* file, int line, const char* format, va_list args);

}  // namespace Platform

#define PLATFORM_LOG(...) ::Platform::logLine(__FILE__, __LINE__, __VA_ARGS__)
