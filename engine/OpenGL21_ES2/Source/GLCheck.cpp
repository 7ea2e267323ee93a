#include "GLCheck.h"

#include "KivLog.h"

#ifndef NDEBUG

namespace {

// GL keeps one flag per error kind; ES 2 has five kinds and a driver may add
// a few, so eight distinct codes are as many as can be pending at once.
constexpr int kQueueSize = 8;
// A driver that keeps answering an error (no context, a lost one) must not
// hold a check in its loop.
constexpr int kMaxReads = kQueueSize;

struct ErrorQueue {
  GLenum codes[kQueueSize] = {};
  int count = 0;

  // A code already waiting is not added again, as GL records a kind once.
  void push(GLenum code) {
    for (int i = 0; i < count; ++i)
      if (codes[i] == code) return;
    if (count < kQueueSize) codes[count++] = code;
  }

  GLenum pop() {
    if (count == 0) return GL_NO_ERROR;
    const GLenum code = codes[0];
    for (int i = 1; i < count; ++i) codes[i - 1] = codes[i];
    --count;
    return code;
  }
};

thread_local ErrorQueue t_queue;

}  // namespace

GLCheck::GLCheck(const char* expression, const char* file, int line)
    : m_expression(expression), m_file(file), m_line(line) {
  // Raised by an unchecked call earlier: kept for whoever asks, not blamed here.
  for (int i = 0; i < kMaxReads; ++i) {
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR) break;
    t_queue.push(code);
  }
}

GLCheck::~GLCheck() {
  for (int i = 0; i < kMaxReads; ++i) {
    const GLenum code = glGetError();
    if (code == GL_NO_ERROR) break;
    logPrintf(LogContext(m_file, m_line), "OpenGL error 0x%04X %s after %s (%s:%d)", unsigned(code),
              glErrorName(code), m_expression, m_file, m_line);
    t_queue.push(code);
  }
}

GLenum takeGLError() {
  const GLenum queued = t_queue.pop();
  return queued != GL_NO_ERROR ? queued : glGetError();
}

#else

GLenum takeGLError() { return glGetError(); }

#endif

const char* glErrorName(GLenum code) {
  switch (code) {
    case GL_NO_ERROR:
      return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    default:
      return "unknown";
  }
}
