/*
 * Pins the text that the log, the debug print and the message box hand on, above all where each
 * one cuts an overlong text. LogCapture collects debugger lines, standard output and boxes, so
 * each test writes first and reads the capture afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "KivLog.h"
#include "LogCapture.h"

namespace {

TEST(Log, LinesCarryTheSitePrefixAndANewline) {
  LogCapture log;
  logPrintf(LogContext("engine/a.cpp", 12), "value %d", 5);
  KIV_LOG("plain");
  const auto lines = log.debugLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "engine/a.cpp(12) : value 5\n");
  EXPECT_EQ(lines[1].rfind("tests/engine/Common/KivLogTest.cpp(", 0), 0u);
  // The ten characters of ") : plain\n" are compared from the end, which leaves the line number
  // between prefix and tail unchecked.
  EXPECT_EQ(lines[1].substr(lines[1].size() - 10), ") : plain\n");
  EXPECT_TRUE(log.stdoutText().empty());  // the log goes to the debugger output only
}

TEST(Log, CutLengths) {
  LogCapture log;
  const std::string longText(5000, 'x');
  logPrintf(LogContext("f.cpp", 1), "%s", longText.c_str());
  const std::string longFile(3000, 'p');
  logPrintf(LogContext(longFile.c_str(), 7), "tail");
  const auto lines = log.debugLines();
  ASSERT_EQ(lines.size(), 2u);
  // The line holds at most 2,046 characters before its newline.
  EXPECT_EQ(lines[0].size(), 2047u);
  EXPECT_EQ(lines[0].back(), '\n');
  EXPECT_EQ(lines[0].rfind("f.cpp(1) : xxx", 0), 0u);
  // The prefix is cut at 1,024 characters; the message follows it.
  EXPECT_EQ(lines[1].substr(0, 1024), std::string(1024, 'p'));
  // The cut takes the "(7) : " part with it: "tail" follows straight after the path characters.
  EXPECT_EQ(lines[1].substr(1024), "tail\n");
}

TEST(DebugPrint, GoesToBothOutputsCutAt252) {
  LogCapture log;
  debugPrint("%s", std::string(400, 'd').c_str());
  debugPrint("short %s", "line");
  const auto lines = log.debugLines();
  ASSERT_EQ(lines.size(), 2u);
  // The newline is added after the cut, so the line is 253 characters long.
  EXPECT_EQ(lines[0], std::string(252, 'd') + "\n");
  EXPECT_EQ(lines[1], "short line\n");
  EXPECT_EQ(log.stdoutText(), std::string(252, 'd') + "\n\nshort line\n\n");
}

TEST(MessageBox, FormatsAtMost255Characters) {
  LogCapture log;
  showMessageBox(1, "Caption", "%s", std::string(300, 'm').c_str());
  showMessageBox(0, "Info", "n=%d", 3);
  const auto boxes = log.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].kind, 1);
  EXPECT_EQ(boxes[0].caption, "Caption");
  // 300 characters go in and the last 45 are dropped without an error.
  EXPECT_EQ(boxes[0].text, std::string(255, 'm'));
  EXPECT_EQ(boxes[1].text, "n=3");
}

}  // namespace
