// Lossless JPEG-2000 encoding of 8-bit pixels through libopenjp2, for the
// demo data, the test fixtures and the benchmark: a JP2 file or a bare J2K
// codestream. Tooling only; any thread.
#pragma once
#include <cstdint>
#include <vector>

namespace J2kEncoder {

// pixels: width x height pixels of `components` bytes each (1 grey, 2 grey
// and alpha, 3 RGB, 4 RGBA), rows top to bottom. jp2: a JP2 file, else a
// J2K codestream. Empty on failure.
std::vector<uint8_t> encode(const uint8_t* pixels, uint32_t width, uint32_t height, uint32_t components, bool jp2);

}  // namespace J2kEncoder
