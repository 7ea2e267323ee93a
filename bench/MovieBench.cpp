// Frames per second of a 1024x768 stream (made here with xvidcore's encoder,
// 150 frames): decoded by CXvidDecoder with pacing off and taken into the
// texture and uploaded by GxActor2DMovie renders (on the decoder's thread
// with a render of each newer frame found, or stepped on this thread with a
// render of every frame), beside a raw xvidcore loop decoding the same bytes
// to RGBA. "renders" counts the frames uploaded per run. The engine's clock runs from
// play() to the decoder's end, the first-frame wait included; every run checks
// that all frames came out.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "BenchScene.h"
#include "CXvidDecoder.h"
#include "GxActor2DMovie.h"
#include "GxTexture.h"
#include "Matrix3D.h"
#include "XvidBenchStream.h"

namespace {

constexpr int kFrames = XvidBenchStream::kFrames;

XvidBenchStream& stream() {
  static XvidBenchStream s("moviebench");
  return s;
}

bool g_threaded = true;

GxMoviePlayer* unpacedDecoder(const char* name) {
  auto* decoder = new CXvidDecoder();
  decoder->setPacing(false);
  decoder->open(name, g_threaded);
  decoder->setRate(1.0f);
  return decoder;
}

void BM_EngineDecodeAndUpload(benchmark::State& state) {
  BenchScene& scene = BenchScene::get();
  XvidBenchStream& stream = ::stream();
  if (!scene.ok || stream.bytes.empty()) return state.SkipWithError("no GL or no stream");
  // 0: the decoder thread alone; 1: the thread, the actor rendering each
  // newer frame it finds; 2: no thread, each step on this thread followed by
  // a render of the frame it made (every frame decoded, copied and uploaded).
  const int64_t mode = state.range(0);
  g_threaded = mode != 2;
  GxActor2DMovie::setPlayerFactory(&unpacedDecoder);
  const Matrix3D viewProjection;
  uint64_t frames = 0, uploads = 0;
  double seconds = 0.0;
  for (auto _ : state) {
    GxActor2DMovie actor;
    actor.setFile(stream.path.c_str());
    const auto start = std::chrono::steady_clock::now();
    actor.play();
    auto* decoder = static_cast<CXvidDecoder*>(actor.getPlayer());
    uint32_t shown = 0;
    while (!decoder->isFinished()) {
      if (mode == 2 && !decoder->step()) break;
      // Each newer frame is rendered once, as a frame loop would.
      if (mode && decoder->readyTotal() != shown) {
        shown = decoder->readyTotal();
        actor.render(viewProjection);
        ++uploads;
      } else if (mode == 0) {
        std::this_thread::sleep_for(std::chrono::microseconds(200));
      }
    }
    const auto end = std::chrono::steady_clock::now();
    const double taken = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(taken);
    seconds += taken;
    if (decoder->readyTotal() != kFrames ||
        (mode && (!actor.getTexture() || actor.getTexture()->getImageWidth() != 1024)))
      return state.SkipWithError("the stream did not decode completely");
    frames += decoder->readyTotal();
    GraphicsManager::getInstance()->beginFrame();
  }
  GxActor2DMovie::setPlayerFactory(nullptr);
  state.counters["fps"] = seconds > 0.0 ? double(frames) / seconds : 0.0;
  state.counters["renders"] = double(uploads) / double(state.iterations());
}
BENCHMARK(BM_EngineDecodeAndUpload)
    ->Arg(1)
    ->Arg(0)
    ->Arg(2)
    ->ArgName("render")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

void BM_RawXvidDecode(benchmark::State& state) {
  XvidBenchStream& stream = ::stream();
  if (stream.bytes.empty()) return state.SkipWithError("no stream");
  std::vector<uint8_t> picture(1024 * 768 * 4);
  uint64_t frames = 0;
  for (auto _ : state) {
    const int pictures = stream.decodeRaw(picture, state.range(0) != 0);
    if (pictures != kFrames) return state.SkipWithError("the raw loop did not decode every frame");
    frames += uint64_t(pictures);
    benchmark::DoNotOptimize(picture.data());
  }
  state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RawXvidDecode)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("cpuThreads")
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2.0);

}  // namespace
