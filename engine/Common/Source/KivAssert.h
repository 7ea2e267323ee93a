// The engine's assertion: for the system's own author errors and programming
// mistakes, never for damaged data (that is logged and survived).
//
// A failed assertion shows the message box "Assertion Failure" with
// "%s\n File: %s\n Line: %d", writes "%s:" and "@ %s: %d" to the debugger
// output, then hands over to the reporter. The production reporter marks an
// assertion active, paints the blue screen through a hook and waits through
// another hook until the window closes: it never returns. Tests install a
// reporter that throws or that records and returns.
#pragma once

#define KIV_ASSERT(cond, message)                                  \
  do {                                                             \
    if (!(cond)) ::kivAssertFailed((message), __FILE__, __LINE__); \
  } while (0)

// The same with a printf-style message (formatted into at most 255 bytes).
#define KIV_ASSERT_F(cond, ...)                                       \
  do {                                                                \
    if (!(cond)) ::kivAssertFailedF(__FILE__, __LINE__, __VA_ARGS__); \
  } while (0)

// Runs the whole assertion road for a failed condition.
void kivAssertFailed(const char* message, const char* file, int line);
void kivAssertFailedF(const char* file, int line, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// The tail of every assertion: with a false condition hands the assertion to
// the reporter (extra goes to the blue screen only). A true condition does
// nothing.
void assertCondition(bool condition, const char* message, const char* extra, const char* file, int line);

// True from the first failed assertion until clearAssertState().
bool isAssertActive();
// Failed assertions seen by this process (for tests).
unsigned assertionCount();
// Test hook: forget that an assertion happened.
void clearAssertState();

// What happens after the message box and the debugger lines. Null restores
// the production reporter.
using AssertReporter = void (*)(const char* message, const char* file, int line);
AssertReporter setAssertReporter(AssertReporter reporter);

// The production reporter's reach into graphics and the shell. Until they are
// set it prints a last line on stderr and aborts the process.
struct AssertScreenHooks {
  // Paints the screen opaque blue with the message and presents it.
  void (*drawAssertionScreen)(const char* message, const char* file, int line);
  // Presents the blue frame again and polls one event; ends the process when
  // the window is closed. Called every 100 ms. False: there is no window to
  // wait on (the reporter then ends the process as without the hook).
  bool (*waitForQuit)();
};
// Installs the hooks (a null member: none for that one); returns the previous
// ones.
AssertScreenHooks setAssertScreenHooks(const AssertScreenHooks& hooks);
// The hooks as set, so that one side (graphics, shell) can fill in its own.
AssertScreenHooks getAssertScreenHooks();
