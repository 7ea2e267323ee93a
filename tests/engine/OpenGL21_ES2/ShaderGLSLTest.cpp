// Programs built from shader files on the headless GL: built-in and custom
// uniforms, attribute slots, compile failures and the shader map.
#include "ShaderGLSL.h"

#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "LogCapture.h"
#include "ShaderMap.h"

namespace {

const std::string kFixtures = KIV_TEST_FIXTURES;

// Only the two name lists and the shader name vary. The GLSL stays the same, so a difference
// between tests comes from the lists. The main functions use every uniform they declare, because
// GL may drop an unused one and report its location as -1.
std::string shaderText(const std::string& uniformLines, const std::string& attributeLines,
                       const char* name = "T") {
  return std::string("#glsl\n#name ") + name + "\n#attributes\n" + attributeLines +
         "\n#endattributes\n#uniforms\n" + uniformLines +
         "\n#enduniforms\n"
         "#vert\nattribute vec4 pos; attribute vec2 uv; uniform mat4 u_mvp;\n"
         "void main() { gl_Position = u_mvp * pos + vec4(uv, 0.0, 0.0); }\n#endvert\n"
         "#frag\nprecision mediump float; uniform vec4 u_colour; uniform float u_gain; uniform int u_on;\n"
         "uniform sampler2D s_tex; uniform vec2 u_v2; uniform vec3 u_v3; uniform mat3 u_m3; uniform mat4 "
         "u_m4;\n"
         "void main() { gl_FragColor = u_colour * u_gain * float(u_on) * texture2D(s_tex, u_v2)"
         " + vec4(u_v3 + u_m3[0], 1.0) + u_m4[1]; }\n#endfrag\n";
}

std::vector<float> uniformValues(GLuint program, const char* name, int n) {
  // GL writes as many floats as the uniform has, up to 16 for a mat4, so the buffer has room for
  // the largest whatever n is. The filler -99 makes a value GL did not write stand out.
  std::vector<float> v(16, -99.0f);
  glGetUniformfv(program, glGetUniformLocation(program, name), v.data());
  v.resize(n);
  return v;
}

class ShaderGLSLTest : public GfxTest {};

}  // namespace

TEST_F(ShaderGLSLTest, CustomAndBuiltinUniformsReachTheProgram) {
  std::unique_ptr<ShaderGLSL> s(buildShaderFromText(
      shaderText(
          "u_gain : GAIN\nu_colour : UNIFORM_COLOUR\nu_on UNIFORM_X\ns_tex  :  UNIFORM_TX_SAMPLE_UNIT\n"
          "u_v2:V2\nu_v3:V3\nu_m3:M3\nu_m4:M4\nu_mvp:UNIFORM_MVP_MATRIX",
          "pos : ATTRIB_VERTEX\nuv : ATTRIB_UV1"),
      "t"));
  ASSERT_NE(s->getProgram(), 0u);
  // The setters write to the program in use, so the shader has to be bound before any of them is
  // called.
  s->bind();
  const GLuint p = s->getProgram();
  EXPECT_TRUE(s->setFloat("u_gain", 0.25f));
  EXPECT_EQ(uniformValues(p, "u_gain", 1), std::vector<float>{0.25f});
  // Listed on a line without a colon: skipped, so not settable by name.
  EXPECT_FALSE(s->setInt("u_on", 1));
  // A built-in is not settable by its GLSL name either.
  EXPECT_FALSE(s->setFloat("u_colour", 1.0f));
  EXPECT_FALSE(s->setFloat("nothing", 1.0f));
  EXPECT_EQ(s->getBuiltinLocation(ShaderGLSL::TX_SAMPLE_UNIT), glGetUniformLocation(p, "s_tex"));
  // Needed beside the comparison above, which would also pass if both sides were -1.
  EXPECT_GE(s->getBuiltinLocation(ShaderGLSL::TX_SAMPLE_UNIT), 0);
  // A built-in that no line of the uniform list claims has location -1.
  EXPECT_EQ(s->getBuiltinLocation(ShaderGLSL::ENABLE_TEXTURE), -1);

  s->setBuiltinColour(0x40FF8000u);  // R 0x00, G 0x80, B 0xFF, A 0x40
  const auto c = uniformValues(p, "u_colour", 4);
  EXPECT_FLOAT_EQ(c[0], 0.0f);
  EXPECT_FLOAT_EQ(c[1], 128 / 255.0f);
  EXPECT_FLOAT_EQ(c[2], 1.0f);
  EXPECT_FLOAT_EQ(c[3], 64 / 255.0f);

  EXPECT_TRUE(s->setVec2("u_v2", Vector2(1.5f, -2.0f)));
  EXPECT_EQ(uniformValues(p, "u_v2", 2), (std::vector<float>{1.5f, -2.0f}));
  EXPECT_TRUE(s->setVec3("u_v3", Vector3(1, 2, 3)));
  EXPECT_EQ(uniformValues(p, "u_v3", 3), (std::vector<float>{1, 2, 3}));
  // The six numbers are three columns of two. Each column gains a third entry, 0, 0 and then 1,
  // giving the nine floats (1, 2, 0), (3, 4, 0), (5, 6, 1).
  const Matrix2D m23(1, 2, 3, 4, 5, 6);
  EXPECT_TRUE(s->setMatrix2x3("u_m3", m23));
  EXPECT_EQ(uniformValues(p, "u_m3", 9), (std::vector<float>{1, 2, 0, 3, 4, 0, 5, 6, 1}));
  Matrix3D m4;
  // Sixteen different values, so a transposed upload would not compare equal.
  for (int i = 0; i < 16; ++i) m4.m[i] = float(i);
  EXPECT_TRUE(s->setMatrix4("u_m4", m4));
  EXPECT_EQ(uniformValues(p, "u_m4", 16), std::vector<float>(m4.m, m4.m + 16));
  s->setMVPMatrix(m4.m);
  EXPECT_EQ(uniformValues(p, "u_mvp", 16), std::vector<float>(m4.m, m4.m + 16));
  const uint8_t rgba[4] = {255, 0, 51, 255};
  // Refused like setFloat() above: u_colour is claimed by a built-in, whatever the type of the
  // setter.
  EXPECT_FALSE(s->setColour("u_colour", rgba));
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(ShaderGLSLTest, AttributeSlotsFollowTheBuiltinSemantics) {
  std::unique_ptr<ShaderGLSL> s(buildShaderFromText(
      shaderText("u_mvp:UNIFORM_MVP_MATRIX", "pos : ATTRIB_VERTEX\nuv : ATTRIB_COLOUR2\nuv : ATTRIB_UV1"),
      "t"));
  ASSERT_NE(s->getProgram(), 0u);
  EXPECT_EQ(glGetAttribLocation(s->getProgram(), "pos"), 0);
  // "uv" kept its first line, whose semantic is no built-in: GL chose its slot.
  EXPECT_NE(glGetAttribLocation(s->getProgram(), "uv"), 2);
}

TEST_F(ShaderGLSLTest, NamesClaimingOneBuiltinAreTakenInNameOrder) {
  // Both lists are taken by GLSL name, not file order: the last name in that
  // order holds the slot or the uniform.
  std::unique_ptr<ShaderGLSL> s(buildShaderFromText(
      shaderText("u_mvp:UNIFORM_MVP_MATRIX\nu_colour : UNIFORM_COLOUR\nu_absent : UNIFORM_COLOUR",
                 "uv : ATTRIB_VERTEX\npos : ATTRIB_VERTEX"),
      "t"));
  ASSERT_NE(s->getProgram(), 0u);
  // "pos" sorts before "uv", so "uv" is bound last and holds slot 0 although the file lists it
  // first.
  EXPECT_EQ(glGetAttribLocation(s->getProgram(), "uv"), 0);
  // "u_absent" sorts first and is not in the GLSL. "u_colour" comes after it and sets the valid
  // location, although the file lists the two the other way round.
  EXPECT_EQ(s->getBuiltinLocation(ShaderGLSL::COLOUR), glGetUniformLocation(s->getProgram(), "u_colour"));
  EXPECT_GE(s->getBuiltinLocation(ShaderGLSL::COLOUR), 0);
}

TEST_F(ShaderGLSLTest, EnableVertexAttribsCallsGlOnlyForChangedBits) {
  loadDefaultShaders();
  ShaderGLSL* s = GraphicsManager::getInstance()->getCurrentShader();
  ASSERT_NE(s, nullptr);
  // Asks GL itself and not the shader's remembered mask, because the test is about the two
  // drifting apart.
  auto enabled = [](GLuint i) {
    GLint on = -1;
    glGetVertexAttribiv(i, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &on);
    return on;
  };
  auto uniformInt = [&](const char* name) {
    GLint v = -1;
    glGetUniformiv(s->getProgram(), glGetUniformLocation(s->getProgram(), name), &v);
    return v;
  };
  // Mask 5 turns on slots 0 and 2. Bit 2 also drives u_enableTexture, and bit 1 drives
  // u_enableVertexColour.
  s->enableVertexAttribs(5);
  EXPECT_EQ(enabled(0), 1);
  EXPECT_EQ(enabled(1), 0);
  EXPECT_EQ(enabled(2), 1);
  EXPECT_EQ(uniformInt("u_enableTexture"), 1);
  // Behind the shader's back: the same mask again must not touch GL.
  glDisableVertexAttribArray(0);
  // The remembered mask is still 5, so nothing differs and array 0 stays off as GL was left.
  s->enableVertexAttribs(5);
  EXPECT_EQ(enabled(0), 0);
  s->enableVertexAttribs(3);  // bits 2 (on) and 4 (off) changed, bit 1 not
  // 5 xor 3 is 6, so only bits 1 and 2 are sent. Bit 0 is set in both masks, and array 0 therefore
  // stays off.
  EXPECT_EQ(enabled(0), 0);
  EXPECT_EQ(enabled(1), 1);
  EXPECT_EQ(enabled(2), 0);
  EXPECT_EQ(uniformInt("u_enableVertexColour"), 1);
  EXPECT_EQ(uniformInt("u_enableTexture"), 0);
  s->resetState();
  EXPECT_EQ(s->getAttribMask(), 0u);
  EXPECT_EQ(enabled(1), 0);
  EXPECT_EQ(uniformInt("u_enableVertexColour"), 0);
  // The reset state is not the same as mask 0: all arrays are off, but the texture flag goes back
  // to 1.
  EXPECT_EQ(uniformInt("u_enableTexture"), 1);
}

TEST_F(ShaderGLSLTest, ABrokenShaderGivesProgramZeroAndALogLine) {
  LogCapture log;
  ShaderGLSL* s = loadShaderForTest(kFixtures + "/shaders/Broken.shader");
  // A failed compile still gives an object. Callers tell success by a program other than 0, not by
  // the pointer.
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getProgram(), 0u);
  EXPECT_TRUE(log.containsFragment("Shader \"Broken\": fragment stage compile failed: "))
      << log.debugLines().size();
  // The driver's own message is part of the log line, so the undeclared name from the source shows
  // up in it.
  EXPECT_TRUE(log.containsFragment("undeclaredTint"));
  s->bind();
  GLint current = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &current);
  // Binding a failed shader puts program 0 in use and does not leave the previous program active.
  EXPECT_EQ(current, 0);
  EXPECT_FALSE(s->setFloat("u_colour", 1.0f));
  s->setBuiltinColour(0xFFFFFFFF);
  // The setters after a failed build must not reach GL, where setting a uniform with no program in
  // use is an error.
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(ShaderGLSLTest, TheFirstShaderOfANameStaysRegistered) {
  loadDefaultShaders();
  ShaderGLSL* first = ShaderMap::find("Default");
  ASSERT_NE(first, nullptr);
  const unsigned before = ShaderMap::count();
  std::unique_ptr<ShaderGLSL> second(buildShaderFromText(
      readTextFile(std::string(KIV_SOURCE_ROOT) + "/demo/DefaultShaders/Default.shader"), "x"));
  // The map keeps the first shader and refuses the second, which stays owned by the test's
  // pointer.
  EXPECT_FALSE(ShaderMap::add(second.get()));
  EXPECT_EQ(ShaderMap::find("Default"), first);
  EXPECT_EQ(ShaderMap::count(), before);
  // Removing the one that is not registered leaves the map alone.
  ShaderMap::remove(second.get());
  EXPECT_EQ(ShaderMap::find("Default"), first);
}

TEST_F(ShaderGLSLTest, EveryDefaultShaderLinks) {
  LogCapture log;
  loadDefaultShaders();
  for (const char* name :
       {"Default", "DefaultFont", "ETC1A_Default", "ETC1A_DefaultFont", "Blotch", "Page"}) {
    ShaderGLSL* s = ShaderMap::find(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_NE(s->getProgram(), 0u) << name;
  }
  // Linking is not enough: loading the whole set must not log a single message either.
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(ShaderGLSLTest, AbandonedProgramIsRebuiltFromTheSameText) {
  // The context-loss path: the old object is dropped without GL calls and a
  // new one is built from the kept source.
  const std::string text = readTextFile(std::string(KIV_SOURCE_ROOT) + "/demo/DefaultShaders/Default.shader");
  std::unique_ptr<ShaderGLSL> s(buildShaderFromText(text, "Default"));
  // Has to come before the context goes. The object is destroyed later, under the new context,
  // where the old program number may belong to the rebuilt shader.
  s->abandonProgram();
  gl.destroy();
  ASSERT_TRUE(gl.create());
  std::unique_ptr<ShaderGLSL> rebuilt(buildShaderFromText(text, "Default"));
  EXPECT_NE(rebuilt->getProgram(), 0u);
  EXPECT_GE(rebuilt->getBuiltinLocation(ShaderGLSL::MVP_MATRIX), 0);
}
