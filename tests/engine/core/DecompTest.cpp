#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Decomp.h"
#include "LogCapture.h"
#include "LzEncoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes fromHex(const std::string& hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Decodes one block stream into `size` bytes; returns what was produced.
Bytes decodeBlock(const Bytes& stream, uint32_t size, bool* corrupt = nullptr) {
  Bytes out(size, 0xEE);
  DecompMemoryBlock decoder(stream.data(), uint32_t(stream.size()));
  decoder.setOutput(out.data(), size);
  const uint8_t* end = decoder.decompress();
  if (corrupt) *corrupt = decoder.isCorrupt();
  out.resize(size_t(end - out.data()));
  return out;
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

bool decodePayload(const Bytes& payload, Bytes& out) {
  const int32_t size = Decomp::payloadUnpackedSize(payload.data(), uint32_t(payload.size()));
  out.assign(size > 0 ? size_t(size) : 0, 0);
  return Decomp::decompressPayload(payload.data(), uint32_t(payload.size()), out.data(),
                                   uint32_t(out.size()));
}

TEST(Decomp, KnownPayloads) {
  const struct {
    const char* plain;
    const char* payload;
  } cases[] = {
      {"aaaa",
       "04000000"
       "04000200"
       "2061"},
      {"abcabcab",
       "08000000"
       "08000500"
       "6E61626300"},
  };
  for (const auto& c : cases) {
    Bytes out;
    ASSERT_TRUE(decodePayload(fromHex(c.payload), out)) << c.plain;
    EXPECT_EQ(text(out), c.plain);
    const std::string plain = c.plain;
    EXPECT_EQ(
        LzEncoder::encodePayload(reinterpret_cast<const uint8_t*>(plain.data()), uint32_t(plain.size())),
        fromHex(c.payload));
  }
}

TEST(Decomp, BlockEdgeCases) {
  // Flag bits 0 0: a literal run of one byte.
  EXPECT_EQ(text(decodeBlock(fromHex("00"
                                     "78"),
                             1)),
            "x");
  // At position 1 a match reads no offset bits: 0 0 | 1 0 -> "x" + "xxx".
  EXPECT_EQ(text(decodeBlock(fromHex("20"
                                     "78"),
                             4)),
            "xxxx");
  // A match of length 10 from position - 1 repeats the last byte: literal
  // "ab" (0 10 0), then 1, gamma 8 (1 0 1 0 1 0... ) etc. built by the encoder.
  const std::string tenfold = "ab" + std::string(10, 'b');
  const Bytes stream = LzEncoder::encodeBlock(reinterpret_cast<const uint8_t*>(tenfold.data()), 12);
  EXPECT_EQ(text(decodeBlock(stream, 12)), tenfold);
  // A match as the first item has nothing to copy: corrupt, nothing written.
  bool corrupt = false;
  EXPECT_EQ(decodeBlock(fromHex("80"), 4, &corrupt).size(), 0u);
  EXPECT_TRUE(corrupt);
}

TEST(Decomp, MatchOfLengthTenFromThePreviousPosition) {
  // 0 | 1 0 0 (literal run of 2) | 1 | 1 0 1 0 1 0 0 (gamma 8: length 10) |
  // offset at position 2 (one bit): 1. Flag bytes 0100 1101 and 0100 1000;
  // the literals follow the first, where the decoder reads them.
  const Bytes stream = {0x4D, 'a', 'b', 0x48};
  EXPECT_EQ(text(decodeBlock(stream, 12)), "ab" + std::string(10, 'b'));
}

TEST(Decomp, TwoBlocksOfOnePayloadCountPositionsFromTheirOwnStart) {
  Bytes input(65535 + 10);
  std::mt19937 random(7);
  for (size_t i = 0; i < 65535; ++i) input[i] = uint8_t(random() % 4);
  for (size_t i = 0; i < 10; ++i) input[65535 + i] = uint8_t('A' + i % 2);
  const Bytes payload = LzEncoder::encodePayload(input.data(), uint32_t(input.size()));
  // The second block is 10 bytes and its match positions are small: its
  // stream is independent of the first block's output.
  const uint32_t firstPacked = payload[6] | payload[7] << 8;
  const size_t second = 8 + firstPacked;
  ASSERT_EQ(payload[second] | payload[second + 1] << 8, 10);
  const Bytes secondStream(payload.begin() + long(second) + 4, payload.end());
  EXPECT_EQ(decodeBlock(secondStream, 10), Bytes(input.end() - 10, input.end()));
  Bytes out;
  ASSERT_TRUE(decodePayload(payload, out));
  EXPECT_EQ(out, input);
}

TEST(Decomp, RoundTripThroughTheEncoder) {
  std::mt19937 random(1234);
  for (int trial = 0; trial < 60; ++trial) {
    const uint32_t size = 1 + random() % 200000;
    const uint32_t alphabet = 1 + random() % 256;
    Bytes input(size);
    for (uint32_t i = 0; i < size; ++i) {
      // Mix of noise, runs and repeats of earlier text.
      if (i > 16 && random() % 3 == 0) {
        const uint32_t from = random() % i;
        const uint32_t n = std::min<uint32_t>(1 + random() % 300, size - i);
        for (uint32_t k = 0; k < n; ++k) input[i + k] = input[from + k];
        i += n - 1;
      } else {
        input[i] = uint8_t(random() % alphabet);
      }
    }
    const uint32_t blockSize = trial % 3 == 0 ? 1 + random() % 65535 : 65535;
    const Bytes payload = LzEncoder::encodePayload(input.data(), size, blockSize);
    Bytes out;
    ASSERT_TRUE(decodePayload(payload, out)) << "trial " << trial;
    ASSERT_EQ(out, input) << "trial " << trial;
  }
}

TEST(Decomp, IncompressibleBlocksStillFitTheirPackedSize) {
  Bytes noise(300000);
  std::mt19937 random(99);
  for (auto& b : noise) b = uint8_t(random());
  const Bytes payload = LzEncoder::encodePayload(noise.data(), uint32_t(noise.size()));
  Bytes out;
  ASSERT_TRUE(decodePayload(payload, out));
  EXPECT_EQ(out, noise);
}

TEST(Decomp, CorruptStreamsStopWithinTheirBounds) {
  // Each stream decoded into a 6-byte output; the decoder must stop cleanly.
  const struct {
    const char* name;
    const char* stream;
    size_t produced;
  } cases[] = {
      {"empty stream", "", 0},
      {"flag byte only", "00", 0},  // literal run of 1, no byte left
      {"literal run past the output",
       "1C"
       "41",
       1},  // "A", then a run of 6
      {"match from an unwritten position",
       "6B"
       "414243",
       3},  // "ABC", then a copy from 3
      {"match longer than the output",
       "34"
       "41",
       1},                                      // "A", then a copy of 6
      {"count above the block size", "78", 0},  // a run of 7
      {"gamma without end",
       "7F"
       "FF"
       "FF"
       "FF",
       0},
      {"literals cut short",
       "60"
       "41",
       1},  // a run of 3 with one byte present
  };
  for (const auto& c : cases) {
    bool corrupt = false;
    const Bytes out = decodeBlock(fromHex(c.stream), 6, &corrupt);
    EXPECT_TRUE(corrupt) << c.name;
    EXPECT_EQ(out.size(), c.produced) << c.name;
  }
}

TEST(Decomp, VirtualSourceReadsTheSameStream) {
  struct Chunked : Decomp {
    Bytes data;
    size_t at = 0;
    uint32_t readBytes(uint8_t* to, uint32_t count) override {
      uint32_t n = 0;
      while (n < count && at < data.size()) to[n++] = data[at++];
      return n;
    }
  };
  const std::string plain = "hello hello hello world";
  Chunked decoder;
  decoder.data =
      LzEncoder::encodeBlock(reinterpret_cast<const uint8_t*>(plain.data()), uint32_t(plain.size()));
  Bytes out(plain.size());
  decoder.setOutput(out.data(), uint32_t(out.size()));
  EXPECT_EQ(decoder.decompress(), out.data() + out.size());
  EXPECT_EQ(text(out), plain);
  // Cut short: the base source reports the dry stream as corruption.
  Chunked cut;
  cut.data = decoder.data;
  cut.data.resize(cut.data.size() / 2);
  cut.setOutput(out.data(), uint32_t(out.size()));
  EXPECT_LT(cut.decompress(), out.data() + out.size());
  EXPECT_TRUE(cut.isCorrupt());
}

TEST(Decomp, BrokenPayloadsAreRefusedWithALogLine) {
  const struct {
    const char* name;
    const char* payload;
    const char* log;
  } cases[] = {
      {"U of 0", "00000000", "Error: LZ payload with unpacked size 0 is unusable."},
      {"negative U",
       "FFFFFFFF"
       "04000200"
       "2061",
       "Error: LZ payload with unpacked size -1 is unusable."},
      {"no block", "04000000", "Error: LZ payload ends before block 0."},
      {"block of size 0",
       "04000000"
       "00000200"
       "2061",
       "Error: LZ block 0 has a bad header (0 unpacked, 2 packed)."},
      {"P past the end",
       "04000000"
       "04000900"
       "2061",
       "Error: LZ block 0 has a bad header (4 unpacked, 9 packed)."},
      {"second block missing",
       "08000000"
       "04000200"
       "2061",
       "Error: LZ payload ends before block 1."},
      {"corrupt block",
       "04000000"
       "04000100"
       "20",
       "Error: LZ block 0 is corrupt."},
  };
  for (const auto& c : cases) {
    LogCapture log;
    Bytes out;
    EXPECT_FALSE(decodePayload(fromHex(c.payload), out)) << c.name;
    EXPECT_TRUE(log.contains(c.log)) << c.name << ": " << (log.messages().empty() ? "" : log.messages()[0]);
  }
  // A block larger than what is still missing produces only what is missing.
  Bytes out(1, 0);
  const Bytes payload = fromHex(
      "01000000"
      "04000200"
      "2061");
  EXPECT_TRUE(Decomp::decompressPayload(payload.data(), uint32_t(payload.size()), out.data(), 1));
  EXPECT_EQ(text(out), "a");
  // U must match the caller's output.
  LogCapture log;
  EXPECT_FALSE(Decomp::decompressPayload(payload.data(), uint32_t(payload.size()), out.data(), 2));
}

}  // namespace
