/*
 * Cuts a shader text into its tagged sections and turns the name lists into sorted maps.
 * parseShaderFile() first collects all five sections as views into the text, then trims them and
 * copies them into the result. Every section is searched from the start of the text, so their
 * order in the file is free.
 */
#include "ShaderFile.h"

#include <algorithm>
#include <unordered_set>

#include "KivLog.h"

namespace {

bool isShaderSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The text between the first `prefix` and the next `suffix` after it.
bool extractSection(std::string_view text, std::string_view prefix, std::string_view suffix,
                    const char* sourceId, std::string_view& out) {
  // An opening tag cannot match inside its own closing tag, because "#endvert" does not contain
  // "#vert".
  const size_t start = text.find(prefix);
  if (start == std::string_view::npos) {
    KIV_LOG("Prefix not found: \"%.*s\" in shader %s", int(prefix.size()), prefix.data(), sourceId);
    return false;
  }
  const size_t from = start + prefix.size();
  const size_t end = text.find(suffix, from);
  if (end == std::string_view::npos) {
    KIV_LOG("Suffix not found: \"%.*s\" in shader %s", int(suffix.size()), suffix.data(), sourceId);
    return false;
  }
  // A view into text, valid only as long as the caller's buffer.
  out = text.substr(from, end - from);
  return true;
}

}  // namespace

std::string_view trimShaderText(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && isShaderSpace(text[b])) ++b;
  while (e > b && isShaderSpace(text[e - 1])) --e;
  return text.substr(b, e - b);
}

ShaderNameMap parseShaderNameMap(std::string_view lines) {
  ShaderNameMap map;
  // The first line of a name holds; views into `lines`, which outlives them.
  std::unordered_set<std::string_view> listed;
  size_t pos = 0;
  // Position size() is still visited as a last, empty line, which has no colon and is skipped; pos
  // then becomes size() + 1 and ends the loop.
  while (pos <= lines.size()) {
    size_t eol = lines.find('\n', pos);
    if (eol == std::string_view::npos) eol = lines.size();
    const std::string_view line = lines.substr(pos, eol - pos);
    pos = eol + 1;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    // A second colon ends the semantic: "a : B : c" gives "a" and "B".
    const size_t nextColon = line.find(':', colon + 1);
    const std::string_view first = trimShaderText(line.substr(0, colon));
    const std::string_view second = trimShaderText(line.substr(
        colon + 1, nextColon == std::string_view::npos ? std::string_view::npos : nextColon - colon - 1));
    if (listed.insert(first).second) map.emplace_back(std::string(first), std::string(second));
  }
  // In GLSL-name order, as the program is built from them: where two names
  // claim one built-in slot, the later name in that order holds it.
  std::sort(map.begin(), map.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  return map;
}

bool parseShaderFile(std::string_view text, const char* sourceId, ShaderFileContents& out) {
  // The id is printed with %s, which must not get a null pointer.
  if (!sourceId) sourceId = "";
  if (text.find("#glsl") == std::string_view::npos) {
    KIV_LOG("Shader must be a GLSL shader with a #glsl tag: %s", sourceId);
    return false;
  }
  std::string_view name, vert, frag, attributes, uniforms;
  if (!extractSection(text, "#name", "\n", sourceId, name) ||
      !extractSection(text, "#vert", "#endvert", sourceId, vert) ||
      !extractSection(text, "#frag", "#endfrag", sourceId, frag) ||
      !extractSection(text, "#attributes", "#endattributes", sourceId, attributes) ||
      !extractSection(text, "#uniforms", "#enduniforms", sourceId, uniforms))
    return false;
  // Nothing in out changes until every section has been found, so a failed parse leaves it as it
  // was.
  out.name = std::string(trimShaderText(name));
  out.vertexSource = std::string(trimShaderText(vert));
  out.fragmentSource = std::string(trimShaderText(frag));
  out.attributes = parseShaderNameMap(attributes);
  out.uniforms = parseShaderNameMap(uniforms);
  return true;
}
