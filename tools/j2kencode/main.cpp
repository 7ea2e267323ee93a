// j2kencode <raw> <width> <height> <components> <jp2|j2k> <out>: losslessly
// encodes raw 8-bit pixels (rows top to bottom) as JPEG-2000.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "J2kEncoder.h"

// Reads the whole raw file into memory, checks its length against the three dimensions, passes the
// pixels to J2kEncoder::encode and writes the bytes it returns. The exit status is 2 for a bad
// command line and 1 for a size mismatch, a failed encoding or a failed write.
int main(int argc, char** argv) {
  if (argc != 7 || (std::strcmp(argv[5], "jp2") != 0 && std::strcmp(argv[5], "j2k") != 0)) {
    std::fprintf(stderr, "usage: j2kencode <raw> <width> <height> <components> <jp2|j2k> <out>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<uint8_t> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const uint32_t width = uint32_t(std::strtoul(argv[2], nullptr, 10));
  const uint32_t height = uint32_t(std::strtoul(argv[3], nullptr, 10));
  const uint32_t components = uint32_t(std::strtoul(argv[4], nullptr, 10));
  // The product is computed in size_t, so 4 x 2 pixels of 3 components need exactly 24 bytes. An
  // input that did not open reads as empty and, with non-zero dimensions, also ends here.
  if (raw.size() != size_t(width) * height * components) {
    std::fprintf(stderr, "j2kencode: %s holds %zu bytes, not %ux%ux%u\n", argv[1], raw.size(), width, height,
                 components);
    return 1;
  }
  const std::vector<uint8_t> out =
      J2kEncoder::encode(raw.data(), width, height, components, std::strcmp(argv[5], "jp2") == 0);
  if (out.empty()) {
    std::fprintf(stderr, "j2kencode: encoding failed\n");
    return 1;
  }
  std::ofstream file(argv[6], std::ios::binary);
  file.write(reinterpret_cast<const char*>(out.data()), std::streamsize(out.size()));
  return file ? 0 : 1;
}
