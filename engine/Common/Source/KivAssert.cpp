/*
 * Reports a failed condition and then calls the installed reporter. The kivAssertFailed functions
 * print first and end in assertCondition, which sets the shared active flag and count before the
 * reporter runs, so they hold even when it throws or never returns. The reporter is swapped
 * atomically, while the screen hooks are a plain struct without that protection.
 */
#include "KivAssert.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "KivLog.h"
#include "PlatformClock.h"
#include "PlatformOutput.h"

namespace {

std::atomic<bool> g_active{false};
std::atomic<unsigned> g_count{0};
AssertScreenHooks g_hooks{nullptr, nullptr};

[[noreturn]] void productionReporter(const char* message, const char* file, int line) {
  if (g_hooks.drawAssertionScreen) g_hooks.drawAssertionScreen(message, file, line);
  while (g_hooks.waitForQuit && g_hooks.waitForQuit()) Platform::sleepMs(100);
  // Null strings are replaced here because printing null through %s is undefined.
  std::fprintf(stderr, "Assertion failure with no window to wait on: %s (%s:%d)\n", message ? message : "",
               file ? file : "", line);
  std::abort();
}

std::atomic<AssertReporter> g_reporter{&productionReporter};

}  // namespace

void kivAssertFailed(const char* message, const char* file, int line) {
  showMessageBox(3, "Assertion Failure", "%s\n File: %s\n Line: %d", message, file, line);
  debugPrint("%s:", message);
  debugPrint("@ %s: %d", file, line);
  assertCondition(false, message, nullptr, file, line);
}

void kivAssertFailedF(const char* file, int line, const char* format, ...) {
  char message[256];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  kivAssertFailed(message, file, line);
}

void assertCondition(bool condition, const char* message, const char* extra, const char* file, int line) {
  (void)extra;
  if (condition) return;
  g_active.store(true);
  g_count.fetch_add(1);
  // A reporter that returns lets the failed caller run on, so code after an assertion still needs
  // its own way out.
  g_reporter.load()(message, file, line);
}

bool isAssertActive() { return g_active.load(); }
unsigned assertionCount() { return g_count.load(); }
void clearAssertState() {
  g_active.store(false);
  g_count.store(0);
}

AssertReporter setAssertReporter(AssertReporter reporter) {
  // The previous reporter is handed back so that a test can restore it.
  return g_reporter.exchange(reporter ? reporter : &productionReporter);
}

AssertScreenHooks setAssertScreenHooks(const AssertScreenHooks& hooks) {
  const AssertScreenHooks previous = g_hooks;
  g_hooks = hooks;
  return previous;
}
AssertScreenHooks getAssertScreenHooks() { return g_hooks; }
