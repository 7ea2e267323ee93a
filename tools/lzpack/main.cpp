// lzpack <in> <out>: writes the LZ payload of a file's bytes.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "LzEncoder.h"

// Loads the input file whole, packs it with LzEncoder::encodePayload at the default block size and
// writes the result. An empty input is accepted and gives only the four size bytes. Returns 2 for
// wrong usage and 1 for an input that cannot be opened or is too large, or a failed write.
int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: lzpack <in> <out>\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "lzpack: cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (data.size() > 0x7FFFFFFFu) {
    std::fprintf(stderr, "lzpack: %s is too large\n", argv[1]);
    return 1;
  }
  const std::vector<uint8_t> payload = LzEncoder::encodePayload(data.data(), uint32_t(data.size()));
  std::ofstream out(argv[2], std::ios::binary);
  out.write(reinterpret_cast<const char*>(payload.data()), std::streamsize(payload.size()));
  if (!out) {
    std::fprintf(stderr, "lzpack: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
