// A linked GLSL ES program with the engine's built-in attribute slots
// (0 position, 1 colour, 2 texture coordinates) and built-in uniforms, plus
// the custom uniforms its file declares. Main thread only, GL context current.
//
// Failure: when a stage does not compile or the program does not link, the
// program name is 0 (binding it uses no program) and, in debug and test
// builds, GL's info log goes to the engine log.
#pragma once
#include <GLES2/gl2.h>

#include <cstdint>
#include <string>

#include "GLName.h"
#include "KivMap.h"
#include "KivWString.h"
#include "Shader.h"
#include "ShaderFile.h"

class ShaderGLSL : public Shader {
 public:
  enum BuiltinUniform {
    COLOUR,
    ENABLE_VERTEX_COLOUR,
    MVP_MATRIX,
    TX_SAMPLE_UNIT,
    ENABLE_TEXTURE,
    BUILTIN_COUNT
  };

  // attributes: GLSL name -> semantic; entries whose semantic is ATTRIB_VERTEX,
  // ATTRIB_COLOUR1 or ATTRIB_UV1 name the GLSL attribute of slot 0, 1 or 2.
  ShaderGLSL(const KivWString& name, const std::string& vertexSource, const std::string& fragmentSource,
             const ShaderNameMap& attributes);
  ~ShaderGLSL() override;
  KIV_CLASS_ID(ShaderGLSL)

  void bind() override;
  void unbind() override;
  bool setFloat(const KivWString& name, float value) override;
  bool setVec2(const KivWString& name, const Vector2& v) override;
  bool setVec3(const KivWString& name, const Vector3& v) override;
  bool setMatrix2x3(const KivWString& name, const Matrix2D& m) override;
  bool setMatrix4(const KivWString& name, const Matrix3D& m) override;

  // Uses the program, disables attribute arrays 0-2 (mask 0), sets
  // ENABLE_VERTEX_COLOUR 0, TX_SAMPLE_UNIT 0, ENABLE_TEXTURE 1, unit 0 active.
  virtual void resetState();
  virtual const KivWString& getName() const { return m_name; }
  virtual bool setInt(const KivWString& name, int32_t value);
  virtual bool setBool(const KivWString& name, bool value);
  virtual bool setColour(const KivWString& name, const uint8_t rgba[4]);

  // A built-in semantic gets that built-in's location; any other is recorded
  // as a custom uniform under glslName.
  void bindUniform(const KivWString& glslName, const KivWString& semantic);

  // Built-in setters; each does nothing when the program lacks the uniform.
  // rgba: the colour's bytes R, G, B, A read as one little-endian value.
  void setBuiltinColour(uint32_t rgba);
  void setMVPMatrix(const float m[16]);
  void setTextureEnabled(bool enabled);
  // Bits 1 position, 2 colour, 4 texture coordinates; only the bits that
  // differ from the last mask reach GL.
  void enableVertexAttribs(uint32_t mask);

  GLuint getProgram() const { return m_program.get(); }
  GLint getBuiltinLocation(BuiltinUniform u) const { return m_builtin[u]; }
  uint32_t getAttribMask() const { return m_attribMask; }
  // After a lost context: forget the program without GL calls.
  void abandonProgram() { m_program.abandon(); }

  // Both answer 0 on failure.
  static GLuint compileShader(GLenum type, const std::string& source, const KivWString& shaderName);
  static GLuint linkProgram(const std::string& vertexSource, const std::string& fragmentSource,
                            char names[3][32], const KivWString& shaderName);
  // -1 when semantic is not a built-in.
  static int builtinAttribSlot(const std::string& semantic);
  static int builtinUniformIndex(const std::string& semantic);

 private:
  GLint customLocation(const KivWString& name) const;

  KivWString m_name;
  GLProgramName m_program;
  KivMap<GLint, KivWString> m_custom;
  GLint m_builtin[BUILTIN_COUNT] = {-1, -1, -1, -1, -1};
  char m_attribNames[3][32] = {};
  uint32_t m_attribMask = 0;
};

// A program from a whole shader file: parsed, compiled and linked, its
// uniforms bound. Null (with a log line) when the file lacks a tag or
// section; a program that fails to compile still gives a ShaderGLSL with
// program 0. The caller owns the result.
ShaderGLSL* buildShaderFromText(std::string_view text, const char* sourceId);
