// Captures what the engine writes to the debugger output, standard output
// and message boxes while it lives; restores the previous sinks after.
#pragma once
#include <mutex>
#include <string>
#include <vector>

#include "PlatformOutput.h"

class LogCapture {
 public:
  struct Box {
    int kind;
    std::string caption;
    std::string text;
  };

  // echo: also pass debugger lines on to stderr (handy while debugging).
  explicit LogCapture(bool echo = false);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Debugger-output texts as written (log lines end with "\n").
  std::vector<std::string> debugLines() const;
  // The debugger lines with the "file(line) : " prefix and newline removed.
  std::vector<std::string> messages() const;
  std::string stdoutText() const;
  std::vector<Box> boxes() const;
  // True when some message (prefix removed) equals text.
  bool contains(const std::string& text) const;
  // True when some debugger line contains the fragment.
  bool containsFragment(const std::string& fragment) const;
  void clear();

 private:
  static void onDebug(const char* text, void* self);
  static void onStdout(const char* text, void* self);
  static void onBox(int kind, const char* caption, const char* text, void* self);

  mutable std::mutex m_mutex;
  bool m_echo;
  std::vector<std::string> m_debug;
  std::string m_stdout;
  std::vector<Box> m_boxes;
  Platform::DebugSinkSlot m_prevDebug;
  Platform::StdoutSinkSlot m_prevStdout;
  Platform::MessageBoxSinkSlot m_prevBox;
};
