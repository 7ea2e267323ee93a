// The attribute-value readers on arbitrary text: colours and vectors.
#include <cstddef>
#include <cstdint>
#include <string>

#include "ValueParsing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  unsigned char colour[4];
  parseColour(colour, text.c_str());
  Vector2 v;
  parseVector2(v, text.c_str());
  return 0;
}
