// The GL error check around every GL call of the engine. KIV_GL(expr) runs
// expr and, in debug builds (NDEBUG not set), then logs each GL error it
// raised as one line "OpenGL error 0x%04X %s after %s (%s:%d)" with the code,
// its name, the expression, the source file and line. In release builds it is
// expr and nothing else. The value of expr is the value of KIV_GL(expr), so it
// also wraps calls whose result is used.
//
// The check never swallows an error: the codes it reads from GL (those raised
// before the call, unlogged, and those of the call, logged) wait in a small
// queue, one entry per code as GL keeps them, until takeGLError() hands them
// on. Code that asks for GL's error state calls takeGLError(), never
// glGetError(), so that it sees the same errors in every build.
//
// Thread: the one that has the GL context current (the main thread).
#pragma once
#include <GLES2/gl2.h>

#ifndef NDEBUG

// One checked call: the constructor moves pending errors into the queue, the
// destructor (at the end of the full expression) logs and queues the call's.
class GLCheck {
 public:
  GLCheck(const char* expression, const char* file, int line);
  ~GLCheck();
  GLCheck(const GLCheck&) = delete;
  GLCheck& operator=(const GLCheck&) = delete;

 private:
  const char* m_expression;
  const char* m_file;
  int m_line;
};

#define KIV_GL(expr) (::GLCheck(#expr, __FILE__, __LINE__), (expr))

#else

#define KIV_GL(expr) (expr)

#endif

// The oldest error the check queued, else glGetError(); GL_NO_ERROR when
// there is none. Takes the error it answers.
GLenum takeGLError();
// "GL_INVALID_ENUM" and the other ES 2 codes; "unknown" for any other value.
const char* glErrorName(GLenum code);
