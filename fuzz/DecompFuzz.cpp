// The LZ payload decoder on arbitrary bytes: U, block headers and streams.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Decomp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  const int32_t unpacked = Decomp::payloadUnpackedSize(data, uint32_t(size));
  // Real payloads are pictures; a cap keeps the fuzzer's memory small.
  const uint32_t capacity = unpacked > 0 && unpacked <= (1 << 22) ? uint32_t(unpacked) : 16;
  std::vector<uint8_t> output(capacity);
  Decomp::decompressPayload(data, uint32_t(size), output.data(), capacity);
  // The first block alone, through the memory source.
  if (size > 8) {
    std::vector<uint8_t> block(4096);
    DecompMemoryBlock decoder(data + 8, uint32_t(size - 8));
    decoder.setOutput(block.data(), uint32_t(block.size()));
    decoder.decompress();
  }
  return 0;
}
