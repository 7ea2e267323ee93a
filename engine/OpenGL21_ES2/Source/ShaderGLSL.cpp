/*
 * Builds a GL program from two stage sources and drives its uniforms and vertex arrays. The
 * constructor compiles and links with fixed attribute locations; bindUniform() then sorts each
 * uniform into a built-in slot, found by semantic, or the custom map, found by GLSL name. The
 * setters write to whichever program GL has current, so bind() must come before them. m_attribMask
 * mirrors the enabled arrays, letting enableVertexAttribs() touch only what changed.
 */
#include "ShaderGLSL.h"

#include <cstring>
#include <vector>

#include "ClassHash.h"
#include "GLCheck.h"
#include "KivLog.h"

namespace {

// The index is the attribute's GL location and also its bit in the mask of enableVertexAttribs().
const char* const kAttribSemantics[3] = {"ATTRIB_VERTEX", "ATTRIB_COLOUR1", "ATTRIB_UV1"};
// The order must match the built-in constants of ShaderGLSL: bindUniform() stores a location under
// the index found here, and the setters read it back by constant.
const char* const kUniformSemantics[ShaderGLSL::BUILTIN_COUNT] = {
    "UNIFORM_COLOUR", "UNIFORM_ENABLE_VERTEX_COLOUR", "UNIFORM_MVP_MATRIX", "UNIFORM_TX_SAMPLE_UNIT",
    "UNIFORM_ENABLE_TEXTURE"};
// GLSL accepts #version only ahead of all other code, so this goes in as the first of the two
// source strings.
const char kVersionLine[] = "#version 100\n";

// A data error in a shader would otherwise fail silently.
void logInfo(bool program, GLuint object, const char* what, const KivWString& shaderName) {
#ifndef NDEBUG
  // GL counts the terminating zero in the length, so 0 or 1 means no message, and the one-byte
  // buffer prints as an empty string.
  GLint length = 0;
  if (program)
    KIV_GL(glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length));
  else
    KIV_GL(glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length));
  std::vector<char> log(length > 1 ? size_t(length) : 1, '\0');
  if (length > 1) {
    if (program)
      KIV_GL(glGetProgramInfoLog(object, length, nullptr, log.data()));
    else
      KIV_GL(glGetShaderInfoLog(object, length, nullptr, log.data()));
  }
  KIV_LOG("Shader \"%s\": %s failed: %s", KivWStringToChar(shaderName).c_str(), what, log.data());
#else
  (void)program, (void)object, (void)what, (void)shaderName;
#endif
}

}  // namespace

int ShaderGLSL::builtinAttribSlot(const std::string& semantic) {
  for (int i = 0; i < 3; ++i)
    if (semantic == kAttribSemantics[i]) return i;
  return -1;
}

int ShaderGLSL::builtinUniformIndex(const std::string& semantic) {
  for (int i = 0; i < BUILTIN_COUNT; ++i)
    if (semantic == kUniformSemantics[i]) return i;
  return -1;
}

ShaderGLSL::ShaderGLSL(const KivWString& name, const std::string& vertexSource,
                       const std::string& fragmentSource, const ShaderNameMap& attributes)
    : m_name(name) {
  char names[3][32] = {};
  for (const auto& [glslName, semantic] : attributes) {
    const int slot = builtinAttribSlot(semantic);
    if (slot < 0) continue;
    // Copying 31 bytes into a zeroed 32-byte row keeps the last byte zero. strncpy also pads with
    // zeros, so when two names share a semantic the later one replaces the earlier completely.
    std::strncpy(names[slot], glslName.c_str(), 31);
  }
  // A failed compile or link yields 0 and the object exists without a program; bindUniform() then
  // records -1 for each uniform it is given.
  m_program.adopt(linkProgram(vertexSource, fragmentSource, names, name));
  std::memcpy(m_attribNames, names, sizeof names);
}

ShaderGLSL::~ShaderGLSL() = default;

GLuint ShaderGLSL::compileShader(GLenum type, const std::string& source, const KivWString& shaderName) {
  GLShaderName shader;
  if (!shader.create(type)) return 0;
  const char* strings[2] = {kVersionLine, source.c_str()};
  // The null length array tells GL that both strings are zero-terminated.
  KIV_GL(glShaderSource(shader.get(), 2, strings, nullptr));
  KIV_GL(glCompileShader(shader.get()));
  GLint ok = GL_FALSE;
  KIV_GL(glGetShaderiv(shader.get(), GL_COMPILE_STATUS, &ok));
  // release() hands the shader name to the caller; on the failure path below the holder still owns
  // it and deletes it.
  if (ok) return shader.release();
  logInfo(false, shader.get(), type == GL_VERTEX_SHADER ? "vertex stage compile" : "fragment stage compile",
          shaderName);
  return 0;
}

GLuint ShaderGLSL::linkProgram(const std::string& vertexSource, const std::string& fragmentSource,
                               char names[3][32], const KivWString& shaderName) {
  // The stages are deleted when their holders go: after the link they are
  // only flagged, and GL frees them with the program.
  GLShaderName vs, fs;
  vs.adopt(compileShader(GL_VERTEX_SHADER, vertexSource, shaderName));
  if (!vs) return 0;
  fs.adopt(compileShader(GL_FRAGMENT_SHADER, fragmentSource, shaderName));
  if (!fs) return 0;
  GLProgramName program;
  if (!program.create()) return 0;
  KIV_GL(glAttachShader(program.get(), vs.get()));
  KIV_GL(glAttachShader(program.get(), fs.get()));
  // Attribute locations take effect at the next link, so they must be set before glLinkProgram. A
  // slot without a name is skipped.
  for (GLuint i = 0; i < 3; ++i) {
    names[i][31] = '\0';
    if (names[i][0]) KIV_GL(glBindAttribLocation(program.get(), i, names[i]));
  }
  KIV_GL(glLinkProgram(program.get()));
  GLint ok = GL_FALSE;
  KIV_GL(glGetProgramiv(program.get(), GL_LINK_STATUS, &ok));
  if (ok) return program.release();
  logInfo(true, program.get(), "link", shaderName);
  return 0;
}

void ShaderGLSL::bind() {
  KIV_GL(glUseProgram(m_program.get()));
  resetState();
}

void ShaderGLSL::unbind() { KIV_GL(glUseProgram(0)); }

void ShaderGLSL::resetState() {
  // glUniform calls write to the current program, so it is selected here too, for calls that do
  // not come through bind().
  KIV_GL(glUseProgram(m_program.get()));
  // Enabled arrays are GL context state, not part of the program, so another shader may have left
  // some on. Clearing the mask and disabling all three arrays brings the two back into agreement.
  m_attribMask = 0;
  for (GLuint i = 0; i < 3; ++i) KIV_GL(glDisableVertexAttribArray(i));
  if (m_builtin[ENABLE_VERTEX_COLOUR] >= 0) KIV_GL(glUniform1i(m_builtin[ENABLE_VERTEX_COLOUR], 0));
  if (m_builtin[TX_SAMPLE_UNIT] >= 0) KIV_GL(glUniform1i(m_builtin[TX_SAMPLE_UNIT], 0));
  // Starts at 1 although the UV array is off; it changes when bit 2 of the attribute mask flips or
  // through setTextureEnabled().
  if (m_builtin[ENABLE_TEXTURE] >= 0) KIV_GL(glUniform1i(m_builtin[ENABLE_TEXTURE], 1));
  KIV_GL(glActiveTexture(GL_TEXTURE0));
}

// Must run after linking, since the location is looked up in the finished program. A uniform the
// program lacks is stored as -1, which the setters treat as nothing to set.
void ShaderGLSL::bindUniform(const KivWString& glslName, const KivWString& semantic) {
  const GLint location =
      m_program ? KIV_GL(glGetUniformLocation(m_program.get(), KivWStringToChar(glslName).c_str())) : -1;
  const int index = builtinUniformIndex(KivWStringToChar(semantic).c_str());
  if (index >= 0) {
    // The last call for a semantic wins, even when its location is -1.
    m_builtin[index] = location;
  } else if (auto* node = m_custom.find(glslName)) {
    node->value = location;
  } else {
    m_custom.insert(location, glslName);
  }
}

// An unknown name and a uniform missing from the program both give -1. Built-in uniforms are not
// in this map, so the setters by name do not reach them.
GLint ShaderGLSL::customLocation(const KivWString& name) const {
  const auto* node = m_custom.find(name);
  return node ? node->value : -1;
}

bool ShaderGLSL::setFloat(const KivWString& name, float value) {
  const GLint loc = customLocation(name);
  if (loc < 0) return false;
  KIV_GL(glUniform1f(loc, value));
  return true;
}

bool ShaderGLSL::setInt(const KivWString& name, int32_t value) {
  const GLint loc = customLocation(name);
  if (loc < 0) return false;
  KIV_GL(glUniform1i(loc, value));
  return true;
}

bool ShaderGLSL::setBool(const KivWString& name, bool value) { return setInt(name, value ? 1 : 0); }

bool ShaderGLSL::setVec2(const KivWString& name, const Vector2& v) {
  const GLint loc = customLocation(name);
  if (loc < 0) return false;
  KIV_GL(glUniform2f(loc, v.x, v.y));
  return true;
}

bool ShaderGLSL::setVec3(const KivWString& name, const Vector3& v) {
  const GLint loc = customLocation(name);
  if (loc < 0) return false;
  KIV_GL(glUniform3f(loc, v.x, v.y, v.z));
  return true;
}

bool ShaderGLSL::setColour(const KivWString& name, const uint8_t rgba[4]) {
  const GLint loc = customLocation(name);
  if (loc < 0) return false;
  // Maps bytes to the range 0 to 1: 255 becomes 1.0 and 51 becomes 0.2.
  KIV_GL(glUniform4f(loc, rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, rgba[3] / 255.0f));
  return true;
}

bool ShaderGLSL::setMatrix2x3(const KivWString& name, const Matrix2D& matrix) {
  const GLint loc = customLocation(name);
  if (loc < 0) return false;
  const float* m = matrix.m;
  // GL reads the array column by column, so the translation m[4], m[5] lands in the third column.
  // OpenGL ES 2.0 requires GL_FALSE for the transpose argument.
  const float m3[9] = {m[0], m[1], 0.0f, m[2], m[3], 0.0f, m[4], m[5], 1.0f};
  KIV_GL(glUniformMatrix3fv(loc, 1, GL_FALSE, m3));
  return true;
}

bool ShaderGLSL::setMatrix4(const KivWString& name, const Matrix3D& m) {
  const GLint loc = customLocation(name);
  if (loc < 0) return false;
  KIV_GL(glUniformMatrix4fv(loc, 1, GL_FALSE, m.m));
  return true;
}

// Red sits in the lowest byte: 0xFF000033 gives red 0.2, green 0, blue 0 and alpha 1.
void ShaderGLSL::setBuiltinColour(uint32_t rgba) {
  if (m_builtin[COLOUR] < 0) return;
  KIV_GL(glUniform4f(m_builtin[COLOUR], (rgba & 0xFF) / 255.0f, ((rgba >> 8) & 0xFF) / 255.0f,
                     ((rgba >> 16) & 0xFF) / 255.0f, ((rgba >> 24) & 0xFF) / 255.0f));
}

void ShaderGLSL::setMVPMatrix(const float m[16]) {
  if (m_builtin[MVP_MATRIX] >= 0) KIV_GL(glUniformMatrix4fv(m_builtin[MVP_MATRIX], 1, GL_FALSE, m));
}

void ShaderGLSL::setTextureEnabled(bool enabled) {
  if (m_builtin[ENABLE_TEXTURE] >= 0) KIV_GL(glUniform1i(m_builtin[ENABLE_TEXTURE], enabled ? 1 : 0));
}

void ShaderGLSL::enableVertexAttribs(uint32_t mask) {
  // XOR leaves the bits that differ: going from binary 011 to 101 gives 110, so array 1 is
  // disabled, array 2 enabled and array 0 left alone.
  const uint32_t changed = m_attribMask ^ mask;
  if (!changed) return;
  m_attribMask = mask;
  for (GLuint i = 0; i < 3; ++i) {
    const uint32_t bit = 1u << i;
    if (!(changed & bit)) continue;
    const bool on = (mask & bit) != 0;
    if (on)
      KIV_GL(glEnableVertexAttribArray(i));
    else
      KIV_GL(glDisableVertexAttribArray(i));
    // The shader's switches follow their arrays: array 1 drives the vertex colour flag, array 2
    // the texture flag.
    if (i == 1 && m_builtin[ENABLE_VERTEX_COLOUR] >= 0)
      KIV_GL(glUniform1i(m_builtin[ENABLE_VERTEX_COLOUR], on ? 1 : 0));
    if (i == 2 && m_builtin[ENABLE_TEXTURE] >= 0) KIV_GL(glUniform1i(m_builtin[ENABLE_TEXTURE], on ? 1 : 0));
  }
}

// Null means the text did not parse; a compile or link failure still returns an object, one
// without a program.
ShaderGLSL* buildShaderFromText(std::string_view text, const char* sourceId) {
  ShaderFileContents file;
  if (!parseShaderFile(text, sourceId, file)) return nullptr;
  auto* shader =
      new ShaderGLSL(KivWString(file.name), file.vertexSource, file.fragmentSource, file.attributes);
  // The list is sorted by GLSL name, so if "uA" and "uB" share a built-in semantic, "uB" is bound
  // last and holds the slot.
  for (const auto& [glslName, semantic] : file.uniforms)
    shader->bindUniform(KivWString(glslName), KivWString(semantic));
  return shader;
}
