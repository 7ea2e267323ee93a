// The engine's LZ block decoder. A payload is U (signed 32-bit, little-endian)
// and then blocks of {u16 unpacked size, u16 packed size P, P bytes}; each
// block decodes on its own into the output that follows the previous block's.
// Inside a block, flag bits (most significant first) and byte-aligned literal
// bytes are interleaved in the order the decoder asks for them: bit 0 and a
// gamma count n is a run of n literal bytes, bit 1 and a gamma count g then a
// position is a copy of g + 2 bytes from that position of the block's output.
//
// Damaged streams never make the decoder write past its output size, read
// output it has not written or read past its source: the block is marked
// corrupt and decoding stops where it was. No allocation; any thread may use
// its own decoder.
#pragma once
#include <cstdint>

class Decomp {
 public:
  Decomp() = default;
  virtual ~Decomp() = default;
  Decomp(const Decomp&) = delete;
  Decomp& operator=(const Decomp&) = delete;

  // The next `count` bytes of the source; answers how many were delivered
  // (fewer only when the source has run dry).
  virtual uint32_t readBytes(uint8_t* destination, uint32_t count) = 0;
  // The next source byte; 0 once the source has run dry (which then counts as
  // a corrupt block).
  virtual uint8_t readByte();

  // Sets the output of the next decompress() and resets the bit state.
  void setOutput(uint8_t* output, uint32_t outputSize);
  // Decodes until the output size is reached or the block proves corrupt;
  // returns the output pointer plus the position reached.
  uint8_t* decompress();
  // One gamma-coded count (1 and up); a count above the output size marks the
  // block corrupt.
  uint32_t readGamma();
  // One match position: as many bits as (position - 1) has significant bits;
  // 0 without reading when the position is at most 1.
  uint32_t readOffset();

  bool isCorrupt() const { return m_corrupt; }
  uint32_t position() const { return m_position; }

  // The U field of a payload: -1 when the payload is shorter than 4 bytes.
  static int32_t payloadUnpackedSize(const void* payload, uint32_t payloadSize);
  // Decodes a whole payload into `output`, which holds outputSize bytes (U as
  // read by payloadUnpackedSize). Each block produces min(its unpacked size,
  // bytes still missing). False, with a log line, when U is not positive, U
  // differs from outputSize, a block header or stream is cut short, a block
  // claims 0 bytes, or a block is corrupt; the output is then partly written.
  static bool decompressPayload(const void* payload, uint32_t payloadSize, uint8_t* output,
                                uint32_t outputSize);

 protected:
  // For sources: the stream ran dry.
  void markCorrupt() { m_corrupt = true; }
  uint8_t* end() const { return m_output + m_position; }

 private:
  template <class Source>
  friend struct BlockDecoder;

  uint8_t* m_output = nullptr;
  uint32_t m_outputSize = 0;
  uint32_t m_position = 0;
  uint32_t m_bitsLeft = 0;
  uint32_t m_flags = 0;
  bool m_corrupt = false;
};

// A block stream in memory the caller owns; never reads past its end.
class DecompMemoryBlock final : public Decomp {
 public:
  DecompMemoryBlock(const uint8_t* source, uint32_t size) : m_source(source), m_end(source + size) {}

  uint32_t readBytes(uint8_t* destination, uint32_t count) override;
  uint8_t readByte() override;
  // The same as Decomp::decompress, reading the memory directly.
  uint8_t* decompress();

 private:
  template <class Source>
  friend struct BlockDecoder;

  const uint8_t* m_source;
  const uint8_t* m_end;
};
