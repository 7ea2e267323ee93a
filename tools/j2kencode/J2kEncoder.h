// Lossless JPEG-2000 encoding of 8-bit pixels through libopenjp2, for the
// demo data, the test fixtures and the benchmark: a JP2 file or a bare J2K
// codestream. Tooling only; any thread.
#pragma once
#include <cstdint>
#include <vector>

namespace J2kEncoder {

// One component: its samples (w x h of the component's own grid, row by row),
// its subsampling, precision, signedness and alpha flag.
struct Component {
  std::vector<int32_t> samples;
  uint32_t dx = 1, dy = 1;
  uint32_t precision = 8;
  bool isSigned = false;
  bool isAlpha = false;
};

// A picture of width x height from components in the given OpenJPEG colour
// space (OPJ_COLOR_SPACE value). Empty on failure.
std::vector<uint8_t> encodeComponents(const std::vector<Component>& components, uint32_t width,
                                      uint32_t height, int colourSpace, bool jp2);

// pixels: width x height pixels of `components` bytes each (1 grey, 2 grey
// and alpha, 3 RGB, 4 RGBA), rows top to bottom. jp2: a JP2 file, else a
// J2K codestream. Empty on failure.
std::vector<uint8_t> encode(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t components,
                            bool jp2);

}  // namespace J2kEncoder
