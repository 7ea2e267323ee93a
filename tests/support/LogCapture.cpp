/*
 * Puts its own static functions in place of the three platform sinks and passes itself as their
 * context, so each text finds its way back to this object. The sinks append under m_mutex, and the
 * readers return copies taken under the same lock. Nested captures must end in reverse order,
 * since each restores the sinks it found.
 */
#include "LogCapture.h"

#include <cstdio>

LogCapture::LogCapture(bool echo) : m_echo(echo) {
  m_prevDebug = Platform::setDebugSink(&LogCapture::onDebug, this);
  m_prevStdout = Platform::setStdoutSink(&LogCapture::onStdout, this);
  m_prevBox = Platform::setMessageBoxSink(&LogCapture::onBox, this);
}

LogCapture::~LogCapture() {
  Platform::setDebugSink(m_prevDebug.fn, m_prevDebug.context);
  Platform::setStdoutSink(m_prevStdout.fn, m_prevStdout.context);
  Platform::setMessageBoxSink(m_prevBox.fn, m_prevBox.context);
}

void LogCapture::onDebug(const char* text, void* self) {
  auto* c = static_cast<LogCapture*>(self);
  if (c->m_echo) std::fputs(text, stderr);
  std::lock_guard<std::mutex> lock(c->m_mutex);
  c->m_debug.emplace_back(text);
}

void LogCapture::onStdout(const char* text, void* self) {
  auto* c = static_cast<LogCapture*>(self);
  std::lock_guard<std::mutex> lock(c->m_mutex);
  c->m_stdout += text;
}

void LogCapture::onBox(int kind, const char* caption, const char* text, void* self) {
  auto* c = static_cast<LogCapture*>(self);
  std::lock_guard<std::mutex> lock(c->m_mutex);
  // std::string cannot be built from a null pointer, so a null caption or text is stored as empty.
  c->m_boxes.push_back(Box{kind, caption ? caption : "", text ? text : ""});
}

std::vector<std::string> LogCapture::debugLines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_debug;
}

std::vector<std::string> LogCapture::messages() const {
  std::vector<std::string> out;
  // Works on the copy from debugLines(), which has released the lock by then. Taking m_mutex here
  // as well would deadlock, as it is not recursive.
  for (std::string line : debugLines()) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    const size_t sep = line.find(") : ");
    // "Foo.cpp(12) : hello" becomes "hello". A line with no "(" before the first ") : " is kept
    // whole.
    if (sep != std::string::npos && line.find('(') < sep) line = line.substr(sep + 4);
    out.push_back(line);
  }
  return out;
}

std::string LogCapture::stdoutText() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_stdout;
}

std::vector<LogCapture::Box> LogCapture::boxes() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_boxes;
}

// Needs the whole message to match; containsFragment() searches the raw lines, prefix included.
bool LogCapture::contains(const std::string& text) const {
  for (const auto& m : messages())
    if (m == text) return true;
  return false;
}

bool LogCapture::containsFragment(const std::string& fragment) const {
  for (const auto& line : debugLines())
    if (line.find(fragment) != std::string::npos) return true;
  return false;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_debug.clear();
  m_stdout.clear();
  m_boxes.clear();
}
