// The text format of shader files:
//   "#glsl" somewhere in the text;
//   "#name" up to the end of its line: the shader's name;
//   "#vert" ... "#endvert", "#frag" ... "#endfrag": the two stages' sources;
//   "#attributes" ... "#endattributes", "#uniforms" ... "#enduniforms": lines
//   of "glslName : SEMANTIC".
// Each section is the text between the first occurrence of its opening tag
// and the next occurrence of its closing tag. Pure text work: any thread.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// GLSL name and semantic, ordered by GLSL name, each name once (its first line).
using ShaderNameMap = std::vector<std::pair<std::string, std::string>>;

struct ShaderFileContents {
  std::string name;
  std::string vertexSource;    // trimmed, without a #version line
  std::string fragmentSource;  // trimmed
  ShaderNameMap attributes;
  ShaderNameMap uniforms;
};

// Splits lines at "\n" and each line at ":"; lines with fewer than two pieces
// are skipped; the first two pieces, trimmed of spaces, tabs, CR and LF, are
// the GLSL name and the semantic; a name listed twice keeps its first entry.
ShaderNameMap parseShaderNameMap(std::string_view lines);

// Spaces, tabs, carriage returns and line feeds off both ends.
std::string_view trimShaderText(std::string_view text);

// Fills out from a whole file. On a missing "#glsl" tag or section, logs
// which ("Shader must be a GLSL shader with a #glsl tag", "Prefix not found"
// or "Suffix not found", with the tag and the source id) and answers false.
bool parseShaderFile(std::string_view text, const char* sourceId, ShaderFileContents& out);
