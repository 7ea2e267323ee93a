// Where the engine's text goes: the debugger output (stderr here), standard
// output and message boxes. Each sink is replaceable so tests can capture the
// exact texts. Sinks receive finished text and must not call back into the
// engine's logging.
#pragma once

namespace Platform {

// A debugger-output line, already formatted (with its newline when the caller
// put one). Default: written to stderr. Any thread.
using DebugSink = void (*)(const char* text, void* context);
// Standard output. Default: stdout, flushed. Any thread.
using StdoutSink = void (*)(const char* text, void* context);
// A modal message box: kind 0 information, 1 warning, 2 error, other none.
// Default: caption and text on stderr. Main thread.
using MessageBoxSink = void (*)(int kind, const char* caption, const char* text, void* context);

void debugOutput(const char* text);
void standardOutput(const char* text);
void messageBox(int kind, const char* caption, const char* text);

struct DebugSinkSlot {
  DebugSink fn;
  void* context;
};
struct StdoutSinkSlot {
  StdoutSink fn;
  void* context;
};
struct MessageBoxSinkSlot {
  MessageBoxSink fn;
  void* context;
};

// Install a sink (null fn restores the default) and return the previous one.
DebugSinkSlot setDebugSink(DebugSink fn, void* context);
StdoutSinkSlot setStdoutSink(StdoutSink fn, void* context);
MessageBoxSinkSlot setMessageBoxSink(MessageBoxSink fn, void* context);

}  // namespace Platform
