// A GLES 2 program of the raw loops, linking nothing of the engine: the two
// sources compiled and linked with the engine's attribute slots (0
// a_position, 1 a_colour, 2 a_texCoord). 0 when it does not link.
#pragma once
#include <GLES2/gl2.h>

inline GLuint linkRawProgram(const char* vertexSource, const char* fragmentSource) {
  GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
  glShaderSource(v, 1, &vertexSource, nullptr);
  glShaderSource(f, 1, &fragmentSource, nullptr);
  glCompileShader(v);
  glCompileShader(f);
  GLuint program = glCreateProgram();
  glAttachShader(program, v);
  glAttachShader(program, f);
  glBindAttribLocation(program, 0, "a_position");
  glBindAttribLocation(program, 1, "a_colour");
  glBindAttribLocation(program, 2, "a_texCoord");
  glLinkProgram(program);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (linked) return program;
  glDeleteProgram(program);
  return 0;
}
