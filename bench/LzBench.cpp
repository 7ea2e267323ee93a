// LZ payload decoding beside zlib's inflate and LZ4's safe decoder, on the
// same 1024x1024 RGBA pictures: a photograph-like one (smooth light, texture
// and sensor noise), flat UI art (solid panels, outlines, transparent
// margins) and pure noise. The engine decodes each payload two ways: from
// memory (Decomp::decompressPayload) and block by block through a decoder
// whose source is read through its virtual operations (the road a streamed
// source takes). Figures: output MB/s (bytes_per_second) and the packed size
// of each coder.
//
// Built twice: bench_LzBench (the engine's decoder) and bench_LzBench_ref
// (KIV_BENCH_REFERENCE: zlib and LZ4 on the system allocator, linking nothing
// of the engine). Every decoded picture is compared with the original (outside
// the timing) and the output is wiped before the next iteration.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#ifdef KIV_BENCH_REFERENCE
#include <lz4.h>
#include <zlib.h>
#else
#include "Decomp.h"
#include "LzEncoder.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;
constexpr int kSide = 1024;

Bytes photograph() {
  Bytes p(kSide * kSide * 4);
  std::mt19937 random(1);
  std::normal_distribution<float> grain(0.f, 3.f);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      const float light = 0.5f + 0.5f * std::sin(x * 0.004f) * std::cos(y * 0.003f);
      const float texture = 12.f * std::sin(x * 0.11f + std::sin(y * 0.05f) * 3.f);
      uint8_t* px = &p[(size_t(y) * kSide + x) * 4];
      for (int c = 0; c < 3; ++c) {
        const float v = 40.f + 170.f * light * (0.8f + 0.1f * c) + texture + grain(random);
        px[c] = uint8_t(std::fmin(255.f, std::fmax(0.f, v)));
      }
      px[3] = 255;
    }
  return p;
}

Bytes flatArt() {
  Bytes p(kSide * kSide * 4, 0);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t* px = &p[(size_t(y) * kSide + x) * 4];
      const bool panel = x > 64 && x < 960 && y > 96 && y < 900;
      const bool border = panel && (x < 72 || x > 952 || y < 104 || y > 892);
      const bool button = x > 300 && x < 720 && ((y > 200 && y < 280) || (y > 400 && y < 480));
      if (border) {
        px[0] = 200, px[1] = 170, px[2] = 90, px[3] = 255;
      } else if (button) {
        px[0] = 90, px[1] = 30, px[2] = uint8_t(40 + (y % 80)), px[3] = 255;
      } else if (panel) {
        px[0] = 40, px[1] = 35, px[2] = 60, px[3] = 230;
      }
    }
  return p;
}

Bytes noise() {
  Bytes p(kSide * kSide * 4);
  std::mt19937 random(2);
  for (auto& b : p) b = uint8_t(random());
  return p;
}

const Bytes& picture(int which) {
  static const Bytes pictures[3] = {photograph(), flatArt(), noise()};
  return pictures[which];
}

const char* kNames[3] = {"photo", "flat", "noise"};

// Times `decode` (which answers whether it succeeded) over the picture's
// bytes; every iteration's output is checked against the picture and wiped
// outside the timing.
template <class Decode>
void decodes(benchmark::State& state, const Bytes& pixels, Bytes& out, Decode decode) {
  bool right = true;
  for (auto _ : state) {
    right = decode() && right;
    state.PauseTiming();
    right = right && std::memcmp(out.data(), pixels.data(), pixels.size()) == 0;
    std::memset(out.data(), 0xA5, out.size());
    state.ResumeTiming();
  }
  if (!right) state.SkipWithError("round trip differs");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
  state.SetLabel(kNames[state.range(0)]);
}

#ifdef KIV_BENCH_REFERENCE

void BM_ZlibInflate(benchmark::State& state) {
  const Bytes& pixels = picture(int(state.range(0)));
  uLongf packedSize = compressBound(uLong(pixels.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, pixels.data(), uLong(pixels.size()), 6);
  Bytes out(pixels.size());
  decodes(state, pixels, out, [&] {
    uLongf outSize = uLongf(out.size());
    return uncompress(out.data(), &outSize, packed.data(), packedSize) == Z_OK && outSize == out.size();
  });
  state.counters["packed"] = double(packedSize);
}

void BM_Lz4DecompressSafe(benchmark::State& state) {
  const Bytes& pixels = picture(int(state.range(0)));
  Bytes packed(size_t(LZ4_compressBound(int(pixels.size()))));
  const int packedSize =
      LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()),
                           reinterpret_cast<char*>(packed.data()), int(pixels.size()), int(packed.size()));
  Bytes out(pixels.size());
  decodes(state, pixels, out, [&] {
    return LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()),
                               reinterpret_cast<char*>(out.data()), packedSize,
                               int(out.size())) == int(out.size());
  });
  state.counters["packed"] = double(packedSize);
}

}  // namespace

BENCHMARK(BM_ZlibInflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4DecompressSafe)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

#else

// A source read only through the decoder's virtual operations, as a
// streamed one would be: one block's packed bytes.
class BlockStream final : public Decomp {
 public:
  BlockStream(const uint8_t* at, uint32_t size) : m_at(at), m_end(at + size) {}
  uint32_t readBytes(uint8_t* destination, uint32_t count) override {
    const uint32_t left = uint32_t(m_end - m_at);
    if (count > left) count = left;
    std::memcpy(destination, m_at, count);
    m_at += count;
    return count;
  }

 private:
  const uint8_t* m_at;
  const uint8_t* m_end;
};

// The payload's blocks decoded through BlockStream; false on a bad header or
// a corrupt block.
bool decodeThroughVirtualSource(const Bytes& payload, Bytes& out) {
  const uint8_t* at = payload.data() + 4;
  const uint8_t* end = payload.data() + payload.size();
  uint32_t produced = 0;
  while (produced < out.size()) {
    if (end - at < 4) return false;
    const uint32_t unpacked = uint32_t(at[0]) | (uint32_t(at[1]) << 8);
    const uint32_t packed = uint32_t(at[2]) | (uint32_t(at[3]) << 8);
    at += 4;
    if (unpacked == 0 || packed > uint32_t(end - at)) return false;
    const uint32_t want = std::min<uint32_t>(unpacked, uint32_t(out.size()) - produced);
    BlockStream block(at, packed);
    block.setOutput(out.data() + produced, want);
    block.decompress();
    if (block.isCorrupt() || block.position() != want) return false;
    produced += want;
    at += packed;
  }
  return true;
}

void BM_KivLz(benchmark::State& state) {
  const Bytes& pixels = picture(int(state.range(0)));
  const Bytes payload = LzEncoder::encodePayload(pixels.data(), uint32_t(pixels.size()));
  Bytes out(pixels.size());
  decodes(state, pixels, out, [&] {
    return Decomp::decompressPayload(payload.data(), uint32_t(payload.size()), out.data(),
                                     uint32_t(out.size()));
  });
  state.counters["packed"] = double(payload.size());
}

void BM_KivLzVirtualSource(benchmark::State& state) {
  const Bytes& pixels = picture(int(state.range(0)));
  const Bytes payload = LzEncoder::encodePayload(pixels.data(), uint32_t(pixels.size()));
  Bytes out(pixels.size());
  decodes(state, pixels, out, [&] { return decodeThroughVirtualSource(payload, out); });
  state.counters["packed"] = double(payload.size());
}

}  // namespace

BENCHMARK(BM_KivLz)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KivLzVirtualSource)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

#endif
