// The LZ payload decoder on arbitrary bytes: U, block headers and streams.
// The first block is also decoded through both sources (the memory block's
// own loop and the virtual readByte/readBytes road); they must agree.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Decomp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 0xFFFFFFFFu) return 0;
  const int32_t unpacked = Decomp::payloadUnpackedSize(data, uint32_t(size));
  // Real payloads are pictures; a cap keeps the fuzzer's memory small.
  const uint32_t capacity = unpacked > 0 && unpacked <= (1 << 22) ? uint32_t(unpacked) : 16;
  std::vector<uint8_t> output(capacity);
  Decomp::decompressPayload(data, uint32_t(size), output.data(), capacity);
  if (size > 8) {
    const uint32_t want = 1 + (uint32_t(data[4]) | (uint32_t(data[5]) << 8)) % 4096;
    std::vector<uint8_t> fast(want), slow(want);
    DecompMemoryBlock direct(data + 8, uint32_t(size - 8));
    direct.setOutput(fast.data(), want);
    const uint8_t* fastEnd = direct.decompress();
    DecompMemoryBlock throughBase(data + 8, uint32_t(size - 8));
    throughBase.setOutput(slow.data(), want);
    const uint8_t* slowEnd = static_cast<Decomp&>(throughBase).decompress();
    const size_t produced = size_t(fastEnd - fast.data());
    if (produced != size_t(slowEnd - slow.data()) || direct.isCorrupt() != throughBase.isCorrupt() ||
        std::memcmp(fast.data(), slow.data(), produced) != 0)
      __builtin_trap();
  }
  return 0;
}
