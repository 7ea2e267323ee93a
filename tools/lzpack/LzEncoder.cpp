/*
 * Packs bytes into a stream of literal runs and back-references, with flag bits and whole bytes
 * sharing one output. encodeBlock looks up earlier matches through a three-byte hash and
 * per-position chains and sends its choices through BitWriter. encodePayload writes the total
 * size, then cuts the input into blocks; each starts with fresh tables, so a match cannot reach
 * into an earlier block.
 */
#include "LzEncoder.h"

#include <algorithm>

namespace LzEncoder {
namespace {

class BitWriter {
 public:
  explicit BitWriter(std::vector<uint8_t>& out) : m_out(out) {}

  // Flag bytes are reserved in the stream at the moment the decoder would
  // fetch them, so literal bytes land exactly where it reads them.
  void bit(uint32_t value) {
    if (m_bitsLeft == 0) {
      m_flagAt = m_out.size();
      m_out.push_back(0);
      m_bitsLeft = 8;
    }
    --m_bitsLeft;
    if (value) m_out[m_flagAt] |= uint8_t(1u << m_bitsLeft);
  }

  // Writes the bits below the leading one, each after a 1, then a closing 0: 5 (binary 101)
  // becomes 1 0 1 1 0. The value must be at least 1, as __builtin_clz(0) is undefined.
  void gamma(uint32_t value) {
    int top = 31 - __builtin_clz(value);
    while (top-- > 0) {
      bit(1);
      bit((value >> top) & 1);
    }
    bit(0);
  }

  void bits(uint32_t value, int count) {
    while (count-- > 0) bit((value >> count) & 1);
  }

  void bytes(const uint8_t* data, uint32_t count) { m_out.insert(m_out.end(), data, data + count); }

 private:
  std::vector<uint8_t>& m_out;
  size_t m_flagAt = 0;
  uint32_t m_bitsLeft = 0;
};

int gammaBits(uint32_t value) { return 2 * (31 - __builtin_clz(value)) + 1; }

// Width that fits every source below `position`: at 5 the sources 0 to 4 take 3 bits, at 1 the
// only source is 0 and takes none.
int offsetBits(uint32_t position) { return position <= 1 ? 0 : 32 - __builtin_clz(position - 1); }

constexpr uint32_t kHashBits = 15;
constexpr int kChainDepth = 32;
constexpr uint32_t kMinMatch = 3;
// Bits a match must save over its literals: short matches that barely pay
// cost the decoder more time than they save in size.
constexpr int kMinSaving = 16;

uint32_t hash3(const uint8_t* p) {
  return ((uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]) * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

std::vector<uint8_t> encodeBlock(const uint8_t* data, uint32_t size) {
  std::vector<uint8_t> out;
  BitWriter writer(out);
  std::vector<int32_t> head(1u << kHashBits, -1);
  std::vector<int32_t> chain(size, -1);
  auto insert = [&](uint32_t at) {
    // The hash reads three bytes, so the last two positions of a block are not indexed.
    if (at + kMinMatch > size) return;
    const uint32_t h = hash3(data + at);
    chain[at] = head[h];
    head[h] = int32_t(at);
  };

  uint32_t literalStart = 0;
  auto flushLiterals = [&](uint32_t upTo) {
    if (upTo > literalStart) {
      writer.bit(0);
      writer.gamma(upTo - literalStart);
      writer.bytes(data + literalStart, upTo - literalStart);
    }
  };

  uint32_t at = 0;
  while (at < size) {
    uint32_t bestLength = 0, bestFrom = 0;
    if (at + kMinMatch <= size) {
      int depth = kChainDepth;
      // Walks from the newest position with this hash to older ones until -1 or the depth limit.
      // Only a strictly longer match replaces the best, so the nearest of equal ones wins.
      for (int32_t from = head[hash3(data + at)]; from >= 0 && depth--; from = chain[from]) {
        uint32_t length = 0;
        // The source may run past `at` into the bytes being matched, so a run of one byte can
        // match itself at distance 1.
        const uint32_t limit = size - at;
        while (length < limit && data[from + length] == data[at + length]) ++length;
        if (length > bestLength) {
          bestLength = length;
          bestFrom = uint32_t(from);
          if (length == limit) break;
        }
      }
    }
    // A match must cost fewer bits than the literals it replaces.
    const bool useMatch = bestLength >= kMinMatch &&
                          1 + gammaBits(bestLength - 2) + offsetBits(at) + kMinSaving <= int(8 * bestLength);
    // At position 100 a length of 4 costs 1 + 3 + 7 bits, and with the margin of 16 gives 27 <=
    // 32, a match; a length of 3 gives 25 > 24 and stays literal.
    if (!useMatch) {
      insert(at);
      ++at;
      continue;
    }
    flushLiterals(at);
    writer.bit(1);
    writer.gamma(bestLength - 2);
    writer.bits(bestFrom, offsetBits(at));
    // Positions inside the match are indexed too, so later matches can start there.
    for (uint32_t i = 0; i < bestLength; ++i) insert(at + i);
    at += bestLength;
    literalStart = at;
  }
  flushLiterals(size);
  return out;
}

std::vector<uint8_t> encodePayload(const uint8_t* data, uint32_t size, uint32_t blockSize) {
  // A block's input size is stored in 16 bits, and a block size of 0 would never advance the loop.
  blockSize = std::clamp<uint32_t>(blockSize, 1, 65535);
  std::vector<uint8_t> out = {uint8_t(size), uint8_t(size >> 8), uint8_t(size >> 16), uint8_t(size >> 24)};
  uint32_t at = 0;
  while (at < size) {
    uint32_t take = std::min(blockSize, size - at);
    std::vector<uint8_t> block = encodeBlock(data + at, take);
    // Incompressible input grows: 65,535 literals need 4 flag bytes and make 65,539. The halved
    // block fits, and the input it leaves out goes to the next block.
    while (block.size() > 65535) {
      take /= 2;
      block = encodeBlock(data + at, take);
    }
    const uint32_t packed = uint32_t(block.size());
    out.insert(out.end(), {uint8_t(take), uint8_t(take >> 8), uint8_t(packed), uint8_t(packed >> 8)});
    out.insert(out.end(), block.begin(), block.end());
    at += take;
  }
  return out;
}

}  // namespace LzEncoder
