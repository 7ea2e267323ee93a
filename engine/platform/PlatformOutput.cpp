/*
 * Routes finished text to three replaceable sinks: debugger output, standard output and message
 * boxes. Each slot pairs a function with its context, and one mutex guards all three, so a reader
 * cannot get the function of one sink with the context of another. Output calls copy their slot
 * under the lock and call the sink after releasing it.
 */
#include "PlatformOutput.h"

#include <cstdio>
#include <mutex>
#include <new>

namespace Platform {
namespace {

void defaultDebug(const char* text, void*) { std::fputs(text, stderr); }
void defaultStdout(const char* text, void*) {
  std::fputs(text, stdout);
  std::fflush(stdout);
}
void defaultMessageBox(int, const char* caption, const char* text, void*) {
  std::fprintf(stderr, "%s\n%s\n", caption ? caption : "", text ? text : "");
}

// Plain data so the sinks work before and after static construction.
DebugSinkSlot g_debug{&defaultDebug, nullptr};
StdoutSinkSlot g_stdout{&defaultStdout, nullptr};
MessageBoxSinkSlot g_box{&defaultMessageBox, nullptr};

std::mutex& sinkMutex() {
  // Never destroyed (logging may run from static destructors) and never
  // allocated (logging runs inside the allocator's failure path).
  alignas(std::mutex) static unsigned char storage[sizeof(std::mutex)];
  // A local static is initialised once even when several threads arrive together.
  static std::mutex* m = new (storage) std::mutex;
  return *m;
}

}  // namespace

void debugOutput(const char* text) {
  DebugSinkSlot slot;
  {
    std::lock_guard<std::mutex> lock(sinkMutex());
    slot = g_debug;
  }
  // Called without the lock, so a slow sink does not hold up other threads. A copy taken just
  // before a replacement may still run the old sink, so its context must outlive such calls.
  slot.fn(text, slot.context);
}

void standardOutput(const char* text) {
  StdoutSinkSlot slot;
  {
    std::lock_guard<std::mutex> lock(sinkMutex());
    slot = g_stdout;
  }
  slot.fn(text, slot.context);
}

void messageBox(int kind, const char* caption, const char* text) {
  MessageBoxSinkSlot slot;
  {
    std::lock_guard<std::mutex> lock(sinkMutex());
    slot = g_box;
  }
  slot.fn(kind, caption, text, slot.context);
}

DebugSinkSlot setDebugSink(DebugSink fn, void* context) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  DebugSinkSlot old = g_debug;
  // A null function drops the given context too. The returned slot's two fields can be passed back
  // to restore the earlier sink.
  g_debug = fn ? DebugSinkSlot{fn, context} : DebugSinkSlot{&defaultDebug, nullptr};
  return old;
}

StdoutSinkSlot setStdoutSink(StdoutSink fn, void* context) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  StdoutSinkSlot old = g_stdout;
  g_stdout = fn ? StdoutSinkSlot{fn, context} : StdoutSinkSlot{&defaultStdout, nullptr};
  return old;
}

MessageBoxSinkSlot setMessageBoxSink(MessageBoxSink fn, void* context) {
  std::lock_guard<std::mutex> lock(sinkMutex());
  MessageBoxSinkSlot old = g_box;
  g_box = fn ? MessageBoxSinkSlot{fn, context} : MessageBoxSinkSlot{&defaultMessageBox, nullptr};
  return old;
}

}  // namespace Platform
