// Owners of GL object names: one holder per texture, framebuffer,
// renderbuffer, buffer, program or shader name, deleting it with the GL call
// of its kind when the holder lets it go. Move-only. Main thread, with the GL
// context current.
//
// A name belongs to the GL context it was made in. After a lost context (see
// markGLContextLost) the old names are dead and their numbers may already
// stand for new objects, so a holder of a name from an earlier context only
// forgets it: no GL call touches it, neither from reset, create, adopt nor the
// destructor.
#pragma once
#include <GLES2/gl2.h>

#include <cstdint>

// The number of context losses so far; a holder records it with its name.
uint32_t glContextGeneration();
// Every name made so far belongs to a lost context from now on. The
// context-object rebuild calls it before it rebuilds anything.
void markGLContextLost();

// Kind: a struct with static GLuint make(...) (0 when GL gives no name) and
// static void destroy(GLuint).
template <class Kind>
class GLName {
 public:
  GLName() = default;
  ~GLName() { reset(); }
  GLName(const GLName&) = delete;
  GLName& operator=(const GLName&) = delete;
  GLName(GLName&& other) noexcept : m_name(other.m_name), m_generation(other.m_generation) {
    other.m_name = 0;
  }
  GLName& operator=(GLName&& other) noexcept {
    if (this != &other) {
      reset();
      m_name = other.m_name;
      m_generation = other.m_generation;
      other.m_name = 0;
    }
    return *this;
  }

  // Lets the held name go, then makes a new one (the shader kind takes the
  // stage type). Answers the new name, 0 when GL gave none.
  template <class... Args>
  GLuint create(Args... args) {
    reset();
    hold(Kind::make(args...));
    return m_name;
  }
  // Lets the held name go and takes charge of name, made in the current
  // context (0: holds nothing).
  void adopt(GLuint name) {
    reset();
    hold(name);
  }
  // Deletes the name through GL when it belongs to the current context; holds
  // nothing after.
  void reset() {
    if (m_name && m_generation == glContextGeneration()) Kind::destroy(m_name);
    m_name = 0;
  }
  // Forgets the name without a GL call (its context is gone).
  void abandon() { m_name = 0; }
  // Hands the name to the caller, who deletes it; holds nothing after.
  GLuint release() {
    const GLuint name = m_name;
    m_name = 0;
    return name;
  }

  GLuint get() const { return m_name; }
  explicit operator bool() const { return m_name != 0; }
  // True for a name of a lost context.
  bool isStale() const { return m_name && m_generation != glContextGeneration(); }

 private:
  void hold(GLuint name) {
    m_name = name;
    m_generation = glContextGeneration();
  }

  GLuint m_name = 0;
  uint32_t m_generation = 0;
};

struct GLTextureKind {
  static GLuint make();
  static void destroy(GLuint name);
};
struct GLFramebufferKind {
  static GLuint make();
  static void destroy(GLuint name);
};
struct GLRenderbufferKind {
  static GLuint make();
  static void destroy(GLuint name);
};
struct GLBufferKind {
  static GLuint make();
  static void destroy(GLuint name);
};
struct GLProgramKind {
  static GLuint make();
  static void destroy(GLuint name);
};
struct GLShaderKind {
  // type: GL_VERTEX_SHADER or GL_FRAGMENT_SHADER.
  static GLuint make(GLenum type);
  static void destroy(GLuint name);
};

using GLTextureName = GLName<GLTextureKind>;
using GLFramebufferName = GLName<GLFramebufferKind>;
using GLRenderbufferName = GLName<GLRenderbufferKind>;
using GLBufferName = GLName<GLBufferKind>;
using GLProgramName = GLName<GLProgramKind>;
using GLShaderName = GLName<GLShaderKind>;
