// The shader-file parser on arbitrary text: it must only ever answer true or
// false (with a log line), never read out of bounds or assert.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ShaderFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ShaderFileContents out;
  if (parseShaderFile(text, "fuzz", out)) {
    for (const auto& entry : out.uniforms) (void)entry.first.size();
  }
  (void)parseShaderNameMap(text);
  return 0;
}
