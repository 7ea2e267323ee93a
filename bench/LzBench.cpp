// LZ payload decoding beside zlib's inflate and LZ4's safe decoder, on the
// same 1024x1024 RGBA pictures: a photograph-like one (smooth light, texture
// and sensor noise), flat UI art (solid panels, outlines, transparent
// margins) and pure noise. Figures: output MB/s (bytes_per_second) and the
// packed size of each coder.
#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "Decomp.h"
#include "LzEncoder.h"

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

void BM_KivLz(benchmark::State& state) {
  const Bytes& pixels = picture(int(state.range(0)));
  const Bytes payload = LzEncoder::encodePayload(pixels.data(), uint32_t(pixels.size()));
  Bytes out(pixels.size());
  for (auto _ : state) {
    const bool ok = Decomp::decompressPayload(payload.data(), uint32_t(payload.size()), out.data(), uint32_t(out.size()));
    benchmark::DoNotOptimize(ok);
  }
  if (out != pixels) state.SkipWithError("round trip differs");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
  state.counters["packed"] = double(payload.size());
  state.SetLabel(kNames[state.range(0)]);
}

void BM_ZlibInflate(benchmark::State& state) {
  const Bytes& pixels = picture(int(state.range(0)));
  uLongf packedSize = compressBound(uLong(pixels.size()));
  Bytes packed(packedSize);
  compress2(packed.data(), &packedSize, pixels.data(), uLong(pixels.size()), 6);
  Bytes out(pixels.size());
  for (auto _ : state) {
    uLongf outSize = uLongf(out.size());
    benchmark::DoNotOptimize(uncompress(out.data(), &outSize, packed.data(), packedSize));
  }
  if (out != pixels) state.SkipWithError("round trip differs");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
  state.counters["packed"] = double(packedSize);
  state.SetLabel(kNames[state.range(0)]);
}

void BM_Lz4DecompressSafe(benchmark::State& state) {
  const Bytes& pixels = picture(int(state.range(0)));
  Bytes packed(size_t(LZ4_compressBound(int(pixels.size()))));
  const int packedSize = LZ4_compress_default(reinterpret_cast<const char*>(pixels.data()),
                                              reinterpret_cast<char*>(packed.data()), int(pixels.size()),
                                              int(packed.size()));
  Bytes out(pixels.size());
  for (auto _ : state) {
    benchmark::DoNotOptimize(LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()),
                                                 reinterpret_cast<char*>(out.data()), packedSize, int(out.size())));
  }
  if (out != pixels) state.SkipWithError("round trip differs");
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(pixels.size()));
  state.counters["packed"] = double(packedSize);
  state.SetLabel(kNames[state.range(0)]);
}

}  // namespace

BENCHMARK(BM_KivLz)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Lz4DecompressSafe)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);
