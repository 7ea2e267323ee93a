// The debug GL check: one log line per error a checked call raises, and no
// error lost for the code that asks GL's error state afterwards.
#include "GLCheck.h"

#include <string>

#include "GLTestContext.h"
#include "LogCapture.h"

namespace {

// Raises GL errors on purpose and compares what KIV_GL logs with what GL's error state still
// reports afterwards. Each test starts a LogCapture before its first GL call, and looks at the
// messages before reading the errors, since takeGLError uses up what it returns. All tests are
// skipped in release builds.
class GLCheckTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
#ifdef NDEBUG
    GTEST_SKIP() << "the check is compiled out of release builds";
#endif
  }
};

std::string site(int line) { return std::string(__FILE__) + ":" + std::to_string(line); }

}  // namespace

TEST_F(GLCheckTest, AForcedErrorLogsOneLineWithTheExpression) {
  LogCapture log;
  // Must stay directly above the KIV_GL call, whose line number the message carries.
  const int line = __LINE__ + 1;
  KIV_GL(glBindTexture(0x1234, 0));
  EXPECT_EQ(log.messages(),
            std::vector<std::string>{"OpenGL error 0x0500 GL_INVALID_ENUM after glBindTexture(0x1234, 0) (" +
                                     site(line) + ")"});
  // Still there for whoever asks, once.
  EXPECT_EQ(takeGLError(), GLenum(GL_INVALID_ENUM));
  EXPECT_EQ(takeGLError(), GLenum(GL_NO_ERROR));
}

TEST_F(GLCheckTest, CallsThatSucceedLogNothingAndKeepTheirValue) {
  LogCapture log;
  KIV_GL(glActiveTexture(GL_TEXTURE0));
  const GLuint program = KIV_GL(glCreateProgram());
  EXPECT_NE(program, 0u);
  EXPECT_TRUE(glIsProgram(program));
  KIV_GL(glDeleteProgram(program));
  EXPECT_TRUE(log.messages().empty());
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GLCheckTest, AnErrorOfAnUncheckedCallIsNotBlamedOnTheNextOneNorLost) {
  LogCapture log;
  // Leaves GL_INVALID_ENUM pending before the checked call, which itself succeeds and so must log
  // nothing.
  glEnable(0x7FFF);  // unchecked
  KIV_GL(glActiveTexture(GL_TEXTURE0));
  EXPECT_TRUE(log.messages().empty());
  EXPECT_EQ(GLTestContext::drainErrors(), std::vector<GLenum>{GL_INVALID_ENUM});
}

TEST_F(GLCheckTest, EachFailingCallLogsButAKindWaitsOnceAsInGL) {
  LogCapture log;
  KIV_GL(glBindTexture(0x1234, 0));
  KIV_GL(glBindTexture(0x1234, 0));
  KIV_GL(glActiveTexture(0));
  const auto messages = log.messages();
  ASSERT_EQ(messages.size(), 3u);
  // rfind from position 0 is a prefix test, so the line number stays open.
  EXPECT_EQ(messages[2].rfind("OpenGL error 0x0500 GL_INVALID_ENUM after glActiveTexture(0) (", 0), 0u)
      << messages[2];
  // Three failures of one kind leave a single entry.
  EXPECT_EQ(GLTestContext::drainErrors(), std::vector<GLenum>{GL_INVALID_ENUM});
}
