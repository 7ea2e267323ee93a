/*
 * Supplies two assertion reporters: one turns an assertion into an exception, the other appends
 * its message to the list behind g_recorded and returns. AssertRecorder creates that list, swaps
 * the second reporter in for its lifetime and then puts the previous one back.
 */
#include "TestAssert.h"

#include <algorithm>
#include <mutex>

namespace {

std::mutex g_mutex;
std::vector<std::string>* g_recorded = nullptr;

void throwingReporter(const char* message, const char* file, int line) {
  throw TestAssertion(message ? message : "", file ? file : "", line);
}

void recordingReporter(const char* message, const char* file, int line) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Without a list the message is dropped.
  if (g_recorded) g_recorded->push_back(message ? message : "");
}

}  // namespace

void installThrowingAssertReporter() { setAssertReporter(&throwingReporter); }

AssertRecorder::AssertRecorder() {
  std::lock_guard<std::mutex> lock(g_mutex);
  delete g_recorded;
  g_recorded = new std::vector<std::string>;
  m_previous = setAssertReporter(&recordingReporter);
}

AssertRecorder::~AssertRecorder() {
  // The previous reporter goes back before the list is freed, so new assertions stop coming here
  // first.
  setAssertReporter(m_previous);
  clearAssertState();
  std::lock_guard<std::mutex> lock(g_mutex);
  delete g_recorded;
  g_recorded = nullptr;
}

const std::vector<std::string>& AssertRecorder::messages() const { return *g_recorded; }

bool AssertRecorder::saw(const std::string& message) const {
  std::lock_guard<std::mutex> lock(g_mutex);
  return std::find(g_recorded->begin(), g_recorded->end(), message) != g_recorded->end();
}
