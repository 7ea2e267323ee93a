/*
 * Drives a failed assertion along its two endings: with a reporter in place, control comes back to
 * the caller or leaves by an exception, and with the reporter set to null the process ends.
 * LogCapture holds the message box, debugger lines and standard output that the failure writes,
 * while AssertRecorder collects the reported messages. The endings without a reporter run as death
 * tests, so the process that ends is a child and the hooks set there are gone afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "KivAssert.h"
#include "LogCapture.h"
#include "TestAssert.h"

namespace {

TEST(Assert, ShowsTheBoxAndDebuggerLinesThenReports) {
  LogCapture log;
  AssertRecorder asserts;
  // Has to be false before the failure, so that the true below is known to come from
  // kivAssertFailed.
  EXPECT_FALSE(isAssertActive());
  kivAssertFailed("Something broke", "engine/x.cpp", 42);
  EXPECT_TRUE(isAssertActive());
  EXPECT_EQ(assertionCount(), 1u);
  ASSERT_EQ(log.boxes().size(), 1u);
  EXPECT_EQ(log.boxes()[0].kind, 3);
  EXPECT_EQ(log.boxes()[0].caption, "Assertion Failure");
  EXPECT_EQ(log.boxes()[0].text, "Something broke\n File: engine/x.cpp\n Line: 42");
  const auto lines = log.debugLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Something broke:\n");
  EXPECT_EQ(lines[1], "@ engine/x.cpp: 42\n");
  // Standard output gets each debugger line with one more newline, hence the blank lines.
  EXPECT_EQ(log.stdoutText(), "Something broke:\n\n@ engine/x.cpp: 42\n\n");
  EXPECT_TRUE(asserts.saw("Something broke"));
}

TEST(Assert, MacroReportsOnlyFalseConditionsWithItsSite) {
  AssertRecorder asserts;
  LogCapture log;
  KIV_ASSERT(1 + 1 == 2, "never");
  EXPECT_EQ(asserts.count(), 0u);
  KIV_ASSERT_F(false, "value %d out of range", 7);
  ASSERT_EQ(asserts.count(), 1u);
  EXPECT_EQ(asserts.messages()[0], "value 7 out of range");
  // The fragment stops before the line number, so moving the assertion does not break the check.
  EXPECT_TRUE(log.containsFragment("@ tests/engine/Common/KivAssertTest.cpp: "));
  assertCondition(true, "ignored", nullptr, "f", 1);
  EXPECT_EQ(asserts.count(), 1u);
}

TEST(Assert, ThrowingReporterCarriesMessageFileAndLine) {
  try {
    KIV_ASSERT(false, "thrown");
    // Reached only if KIV_ASSERT comes back; no recorder is in scope here, so it has to throw.
    FAIL() << "no exception";
  } catch (const TestAssertion& a) {
    EXPECT_STREQ(a.what(), "thrown");
    EXPECT_EQ(a.file, "tests/engine/Common/KivAssertTest.cpp");
    EXPECT_GT(a.line, 0);
  }
}

// The screen hooks capture nothing, so the count of paints lives outside the test.
int g_draws = 0;

TEST(AssertDeathTest, ProductionRoadPaintsThenWaitsAndNeverReturns) {
  // This style runs the test binary afresh for the child, so g_draws and the static wait count
  // start at zero.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        setAssertReporter(nullptr);
        setAssertScreenHooks({[](const char*, const char*, int) { ++g_draws; },
                              [] {
                                // The window is "closed" on the third wait.
                                static int waits = 0;
                                // Code 5 means one paint for three waits; any other number of
                                // paints exits with 6 and fails the test.
                                if (++waits == 3) std::exit(g_draws == 1 ? 5 : 6);
                                return true;
                              }});
        KIV_ASSERT(false, "fatal");
      },
      ::testing::ExitedWithCode(5), "");
}

TEST(AssertDeathTest, AWaitWithNoWindowYetEndsTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        setAssertReporter(nullptr);
        setAssertScreenHooks({nullptr, [] { return false; }});
        KIV_ASSERT(false, "before the window");
      },
      "Assertion failure with no window to wait on: before the window");
}

TEST(AssertDeathTest, WithoutAWindowTheProcessEnds) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        setAssertReporter(nullptr);
        KIV_ASSERT(false, "nowhere to wait");
      },
      "nowhere to wait");
}

}  // namespace
