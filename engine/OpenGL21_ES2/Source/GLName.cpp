/*
 * Makes and deletes the GL names behind the holders and keeps the count of context losses. A
 * holder stores the count next to the name that make gave it and calls destroy only while the two
 * counts still agree, so raising the count is enough to disown the names made before.
 */
#include "GLName.h"

#include "GLCheck.h"

namespace {
uint32_t g_generation = 0;
}  // namespace

uint32_t glContextGeneration() { return g_generation; }
void markGLContextLost() { ++g_generation; }

// The glGen* calls leave the name 0 when GL gives none.

GLuint GLTextureKind::make() {
  GLuint name = 0;
  KIV_GL(glGenTextures(1, &name));
  return name;
}
void GLTextureKind::destroy(GLuint name) { KIV_GL(glDeleteTextures(1, &name)); }

GLuint GLFramebufferKind::make() {
  GLuint name = 0;
  KIV_GL(glGenFramebuffers(1, &name));
  return name;
}
void GLFramebufferKind::destroy(GLuint name) { KIV_GL(glDeleteFramebuffers(1, &name)); }

GLuint GLRenderbufferKind::make() {
  GLuint name = 0;
  KIV_GL(glGenRenderbuffers(1, &name));
  return name;
}
void GLRenderbufferKind::destroy(GLuint name) { KIV_GL(glDeleteRenderbuffers(1, &name)); }

GLuint GLBufferKind::make() {
  GLuint name = 0;
  KIV_GL(glGenBuffers(1, &name));
  return name;
}
void GLBufferKind::destroy(GLuint name) { KIV_GL(glDeleteBuffers(1, &name)); }

// Programs and shaders come back as the result of the call, which passes through because KIV_GL
// has the value of its expression.
GLuint GLProgramKind::make() { return KIV_GL(glCreateProgram()); }
void GLProgramKind::destroy(GLuint name) { KIV_GL(glDeleteProgram(name)); }

GLuint GLShaderKind::make(GLenum type) { return KIV_GL(glCreateShader(type)); }
void GLShaderKind::destroy(GLuint name) { KIV_GL(glDeleteShader(name)); }
