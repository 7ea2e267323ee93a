// The shader-file text format: sections, name lists and their failures.
#include "ShaderFile.h"

#include <gtest/gtest.h>

#include "LogCapture.h"

namespace {

// Untidy on purpose: doubled spaces, a carriage return after the name, indented lines and a blank
// line before #endfrag. The trimming checks below depend on it.
const char* kFile =
    "#glsl\n#name  Tinted \r\n"
    "#attributes\n pos : ATTRIB_VERTEX\n#endattributes\n"
    "#uniforms\nu_tint:TINT\n#enduniforms\n"
    "#vert\n  void main() { gl_Position = vec4(0.0); }\n#endvert\n"
    "#frag\nvoid main() { gl_FragColor = vec4(1.0); }\n\n#endfrag\n";

}  // namespace

TEST(ShaderFile, NameListLinesTable) {
  struct Case {
    const char* lines;
    ShaderNameMap expected;
  };
  // A line without a colon is skipped, the first line for a name wins over later ones, and a
  // second colon ends the value. A lone colon still makes an entry, with both parts empty, while
  // empty text makes none.
  const Case cases[] = {
      {"a_pos : ATTRIB_VERTEX", {{"a_pos", "ATTRIB_VERTEX"}}},
      {"\t u_x\t:\tUNIFORM_TX_SAMPLE_UNIT \r", {{"u_x", "UNIFORM_TX_SAMPLE_UNIT"}}},
      {"u_skip UNIFORM_COLOUR\n\nu_y:CUSTOM", {{"u_y", "CUSTOM"}}},
      {"u_a:FIRST\nu_a:SECOND\nu_b:B", {{"u_a", "FIRST"}, {"u_b", "B"}}},
      {"u_c:ONE:extra", {{"u_c", "ONE"}}},
      {"", {}},
      {":", {{"", ""}}},
  };
  for (const Case& c : cases) EXPECT_EQ(parseShaderNameMap(c.lines), c.expected) << c.lines;
}

TEST(ShaderFile, ExtractsTrimmedSections) {
  ShaderFileContents out;
  ASSERT_TRUE(parseShaderFile(kFile, "t.shader", out));
  EXPECT_EQ(out.name, "Tinted");
  EXPECT_EQ(out.vertexSource, "void main() { gl_Position = vec4(0.0); }");
  EXPECT_EQ(out.fragmentSource, "void main() { gl_FragColor = vec4(1.0); }");
  EXPECT_EQ(out.attributes, (ShaderNameMap{{"pos", "ATTRIB_VERTEX"}}));
  EXPECT_EQ(out.uniforms, (ShaderNameMap{{"u_tint", "TINT"}}));
}

TEST(ShaderFile, MissingTagsAreLoggedAndRefused) {
  struct Case {
    std::string text;
    const char* log;
  };
  const std::string file = kFile;
  // Removes the first occurrence only. The tag must be in the text, since erase() throws when
  // find() fails.
  auto without = [&](const std::string& tag) {
    std::string t = file;
    t.erase(t.find(tag), tag.size());
    return t;
  };
  // In the last case the text ends right after the name. The name runs up to a newline, so the
  // missing newline is reported as a missing suffix.
  const Case cases[] = {
      {without("#glsl"), "Shader must be a GLSL shader with a #glsl tag: t.shader"},
      {without("#frag"), "Prefix not found: \"#frag\" in shader t.shader"},
      {without("#enduniforms"), "Suffix not found: \"#enduniforms\" in shader t.shader"},
      {"#glsl #name x", "Suffix not found: \"\n\" in shader t.shader"},
  };
  for (const Case& c : cases) {
    // A new capture for each case keeps an earlier message from satisfying a later check.
    LogCapture log;
    ShaderFileContents out;
    EXPECT_FALSE(parseShaderFile(c.text, "t.shader", out));
    EXPECT_TRUE(log.contains(c.log)) << c.log;
  }
}
