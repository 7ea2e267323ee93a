#include "Decomp.h"

#include <cstring>

#include "KivLog.h"

// Everything is inlined into one function so that the decoder's state, a
// local whose address never escapes, stays in registers: output stores
// through a byte pointer could otherwise alias every field.
#define KIV_DECODE_INLINE inline __attribute__((always_inline))

// The decoding loop, shared by the virtual source road and the memory block;
// it works on a copy of the decoder's state and stores it back at the end.
template <class Source>
struct BlockDecoder {
  Source& source;
  uint8_t* output;
  uint32_t size;
  uint32_t position;
  uint32_t bitsLeft;
  uint32_t flags;
  bool corrupt;

  BlockDecoder(Decomp& decoder, Source& source)
      : source(source),
        output(decoder.m_output),
        size(decoder.m_outputSize),
        position(decoder.m_position),
        bitsLeft(decoder.m_bitsLeft),
        flags(decoder.m_flags),
        corrupt(decoder.m_corrupt) {}

  void store(Decomp& decoder) const {
    decoder.m_position = position;
    decoder.m_bitsLeft = bitsLeft;
    decoder.m_flags = flags;
    decoder.m_corrupt = corrupt || source.ranDry();
  }

  KIV_DECODE_INLINE uint32_t bit() {
    if (bitsLeft == 0) {
      flags = source.byte();
      bitsLeft = 8;
    }
    --bitsLeft;
    flags <<= 1;
    return (flags >> 8) & 1;
  }

  KIV_DECODE_INLINE uint32_t gamma() {
    if constexpr (Source::kCanPeek) {
      uint32_t value;
      if (gammaFromWindow(value)) return value;
    }
    uint32_t value = 1;
    while (bit()) {
      value = 2 * value + bit();
      if (value > size) {
        corrupt = true;
        return value;
      }
    }
    return value;
  }

  // A gamma code read from a window of the flag bits left and the stream
  // bytes after them (no literal byte can come inside a code): its markers
  // sit at the even bit positions, the first 0 marker ends it. False when the
  // window does not hold the whole code; the bit-by-bit road then reads it.
  KIV_DECODE_INLINE bool gammaFromWindow(uint32_t& value) {
    const uint8_t* at = source.at;
    const uint32_t available = uint32_t(source.end - at);
    uint64_t window = bitsLeft ? ((flags & 0xFF) >> (8 - bitsLeft)) : 0;
    uint32_t total = bitsLeft;
    const uint32_t extra = available < 4 ? available : 4;
    for (uint32_t i = 0; i < extra; ++i) window = (window << 8) | at[i];
    total += 8 * extra;
    if (total == 0) return false;
    window <<= 64 - total;
    const uint64_t valid = ~uint64_t(0) << (64 - total);
    const uint64_t endMarkers = ~window & valid & 0xAAAAAAAAAAAAAAAAull;
    if (!endMarkers) return false;
    const uint32_t dataBits = uint32_t(__builtin_clzll(endMarkers)) / 2;
    uint32_t v = 1;
    for (uint32_t i = 0; i < dataBits; ++i) v = 2 * v + uint32_t((window >> (62 - 2 * i)) & 1);
    const uint32_t used = 2 * dataBits + 1;
    if (used <= bitsLeft) {
      flags <<= used;
      bitsLeft -= used;
    } else {
      const uint32_t rest = used - bitsLeft;
      const uint32_t bytes = (rest + 7) / 8;
      const uint32_t inLast = rest - 8 * (bytes - 1);
      flags = uint32_t(at[bytes - 1]) << inLast;
      bitsLeft = 8 - inLast;
      source.at = at + bytes;
    }
    if (v > size) corrupt = true;
    value = v;
    return true;
  }

  // No literal byte can come between the bits of one value, so a position is
  // taken a flag byte at a time rather than bit by bit.
  KIV_DECODE_INLINE uint32_t offset() {
    if (position <= 1) return 0;
    uint32_t bits = 32 - uint32_t(__builtin_clz(position - 1));
    uint32_t value = 0;
    while (bits) {
      if (bitsLeft == 0) {
        flags = source.byte();
        bitsLeft = 8;
      }
      const uint32_t take = bits < bitsLeft ? bits : bitsLeft;
      value = (value << take) | (((flags & 0xFF) >> (8 - take)) & ((1u << take) - 1));
      flags <<= take;
      bitsLeft -= take;
      bits -= take;
    }
    return value;
  }

  KIV_DECODE_INLINE void run() {
    while (position < size && !corrupt && !source.ranDry()) {
      if (bit()) {
        const uint32_t length = gamma() + 2;
        if (corrupt) break;
        const uint32_t from = offset();
        if (from >= position || length > size - position || source.ranDry()) {
          corrupt = true;
          break;
        }
        copyMatch(from, length);
        position += length;
      } else {
        const uint32_t count = gamma();
        if (corrupt || count > size - position) {
          corrupt = true;
          break;
        }
        if constexpr (Source::kCanPeek) {
          // Short runs, the common case, as one fixed 16-byte copy while both
          // sides have room (the bytes past the run are rewritten later).
          if (count <= 16 && size - position >= 16 && source.end - source.at >= 16) {
            std::memcpy(output + position, source.at, 16);
            source.at += count;
            position += count;
            continue;
          }
        }
        position += source.bytes(output + position, count);
      }
    }
  }

  KIV_DECODE_INLINE void copyMatch(uint32_t from, uint32_t length) {
    uint8_t* to = output + position;
    const uint8_t* start = output + from;
    uint32_t span = position - from;
    if (span >= 16 && length <= 16 && size - position >= 16) {
      std::memcpy(to, start, 16);
      return;
    }
    if (span == 1) {
      std::memset(to, *start, length);
      return;
    }
    // The bytes from `start` up to `to` repeat with period `span`, so each
    // copy may take everything written so far, doubling the span.
    while (length) {
      const uint32_t n = span < length ? span : length;
      std::memcpy(to, start, n);
      to += n;
      length -= n;
      span += n;
    }
  }
};

namespace {

// Reads through the decoder's virtual operations.
struct VirtualSource {
  static constexpr bool kCanPeek = false;
  const uint8_t* at = nullptr;
  const uint8_t* end = nullptr;
  Decomp& decoder;
  bool dry = false;
  uint8_t byte() { return decoder.readByte(); }
  uint32_t bytes(uint8_t* to, uint32_t count) {
    const uint32_t got = decoder.readBytes(to, count);
    if (got < count) dry = true;
    return got;
  }
  bool ranDry() const { return dry || decoder.isCorrupt(); }
};

}  // namespace

// Reads the memory block directly.
struct MemorySource {
  static constexpr bool kCanPeek = true;
  const uint8_t* at;
  const uint8_t* end;
  bool dry = false;
  uint8_t byte() {
    if (at == end) {
      dry = true;
      return 0;
    }
    return *at++;
  }
  uint32_t bytes(uint8_t* to, uint32_t count) {
    const uint32_t left = uint32_t(end - at);
    if (count > left) {
      count = left;
      dry = true;
    }
    if (count == 0) return 0;
    std::memcpy(to, at, count);
    at += count;
    return count;
  }
  bool ranDry() const { return dry; }
};

uint8_t Decomp::readByte() {
  uint8_t value = 0;
  if (readBytes(&value, 1) != 1) {
    m_corrupt = true;
    return 0;
  }
  return value;
}

void Decomp::setOutput(uint8_t* output, uint32_t outputSize) {
  m_output = output;
  m_outputSize = outputSize;
  m_position = 0;
  m_bitsLeft = 0;
  m_flags = 0;
  m_corrupt = false;
}

uint8_t* Decomp::decompress() {
  VirtualSource source{nullptr, nullptr, *this};
  BlockDecoder<VirtualSource> decoder(*this, source);
  decoder.run();
  decoder.store(*this);
  return end();
}

uint32_t Decomp::readGamma() {
  VirtualSource source{nullptr, nullptr, *this};
  BlockDecoder<VirtualSource> decoder(*this, source);
  const uint32_t value = decoder.gamma();
  decoder.store(*this);
  return value;
}

uint32_t Decomp::readOffset() {
  VirtualSource source{nullptr, nullptr, *this};
  BlockDecoder<VirtualSource> decoder(*this, source);
  const uint32_t value = decoder.offset();
  decoder.store(*this);
  return value;
}

uint32_t DecompMemoryBlock::readBytes(uint8_t* destination, uint32_t count) {
  MemorySource source{m_source, m_end};
  const uint32_t got = source.bytes(destination, count);
  m_source = source.at;
  return got;
}

uint8_t DecompMemoryBlock::readByte() {
  if (m_source == m_end) {
    markCorrupt();
    return 0;
  }
  return *m_source++;
}

uint8_t* DecompMemoryBlock::decompress() {
  MemorySource source{m_source, m_end};
  BlockDecoder<MemorySource> decoder(*this, source);
  decoder.run();
  decoder.store(*this);
  m_source = source.at;
  return end();
}

int32_t Decomp::payloadUnpackedSize(const void* payload, uint32_t payloadSize) {
  if (!payload || payloadSize < 4) return -1;
  const uint8_t* p = static_cast<const uint8_t*>(payload);
  return int32_t(uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24));
}

bool Decomp::decompressPayload(const void* payload, uint32_t payloadSize, uint8_t* output,
                               uint32_t outputSize) {
  const int32_t total = payloadUnpackedSize(payload, payloadSize);
  if (total <= 0 || uint32_t(total) != outputSize || !output) {
    KIV_LOG("Error: LZ payload with unpacked size %d is unusable.", total);
    return false;
  }
  const uint8_t* at = static_cast<const uint8_t*>(payload) + 4;
  const uint8_t* end = static_cast<const uint8_t*>(payload) + payloadSize;
  uint32_t produced = 0;
  for (uint32_t block = 0; produced < outputSize; ++block) {
    if (end - at < 4) {
      KIV_LOG("Error: LZ payload ends before block %u.", block);
      return false;
    }
    const uint32_t unpacked = uint32_t(at[0]) | (uint32_t(at[1]) << 8);
    const uint32_t packed = uint32_t(at[2]) | (uint32_t(at[3]) << 8);
    at += 4;
    if (unpacked == 0 || packed > uint32_t(end - at)) {
      KIV_LOG("Error: LZ block %u has a bad header (%u unpacked, %u packed).", block, unpacked, packed);
      return false;
    }
    const uint32_t want = unpacked < outputSize - produced ? unpacked : outputSize - produced;
    DecompMemoryBlock decoder(at, packed);
    decoder.setOutput(output + produced, want);
    decoder.decompress();
    if (decoder.position() != want) {
      KIV_LOG("Error: LZ block %u is corrupt.", block);
      return false;
    }
    produced += want;
    at += packed;
  }
  return true;
}
