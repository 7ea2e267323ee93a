// The engine's log outputs and its message box. All formatting uses fixed
// stack buffers (no allocation), so they work inside the allocator's failure
// path and on any thread; the message box is meant for the main thread.
#pragma once

// A log site: the source file and line a log line names.
struct LogContext {
  LogContext(const char* file, int line) : file(file), line(line) {}
  const char* file;
  int line;
};

// "%s(%d) : " (file and line; this prefix at most 1,024 characters), then the
// message, the two cut so that the line holds at most 2,046 characters, then a
// newline; to the debugger output only.
void logPrintf(const LogContext& site, const char* format, ...) __attribute__((format(printf, 2, 3)));
#define KIV_LOG(...) ::logPrintf(::LogContext(__FILE__, __LINE__), __VA_ARGS__)

// At most 252 characters and a newline to the debugger output; the same line
// and one more newline to standard output.
void debugPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// A modal box (kind 0 information, 1 warning, 2 error, other: no icon) with a
// text of at most 255 characters.
void showMessageBox(int kind, const char* caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
