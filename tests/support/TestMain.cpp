// The main of every test program: engine assertions throw TestAssertion.
#include <gtest/gtest.h>

#include "TestAssert.h"

namespace {

class AssertStateListener : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    installThrowingAssertReporter();
    clearAssertState();
  }
};

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  installThrowingAssertReporter();
  ::testing::UnitTest::GetInstance()->listeners().Append(new AssertStateListener);
  return RUN_ALL_TESTS();
}
