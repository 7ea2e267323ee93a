// Assertion reporters for tests. The test main installs the throwing one, so
// a failed engine assertion becomes a TestAssertion exception that
// EXPECT_THROW / expectAssert can catch. Code under test that must continue
// after an assertion (destructors, noexcept paths, other threads) uses
// AssertRecorder, which records and returns.
#pragma once
#include <stdexcept>
#include <string>
#include <vector>

#include "KivAssert.h"

struct TestAssertion : std::runtime_error {
  TestAssertion(const std::string& message, std::string file, int line)
      : std::runtime_error(message), file(std::move(file)), line(line) {}
  std::string file;
  int line;
};

// Installs the throwing reporter (the test main does this for every test).
void installThrowingAssertReporter();

// Records every assertion and returns to the caller; restores the previous
// reporter and clears the assertion state on destruction.
class AssertRecorder {
 public:
  AssertRecorder();
  ~AssertRecorder();
  AssertRecorder(const AssertRecorder&) = delete;
  AssertRecorder& operator=(const AssertRecorder&) = delete;

  const std::vector<std::string>& messages() const;
  size_t count() const { return messages().size(); }
  bool saw(const std::string& message) const;

 private:
  AssertReporter m_previous;
};

// Runs fn and returns the message of the assertion it raised (through the
// throwing reporter), or "<no assertion>".
template <class Fn>
std::string assertMessageOf(Fn&& fn) {
  try {
    fn();
  } catch (const TestAssertion& a) {
    clearAssertState();
    return a.what();
  }
  return "<no assertion>";
}
