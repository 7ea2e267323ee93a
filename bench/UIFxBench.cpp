// CPU time of the sample screen's scene page parked while its movie plays (a
// 1024x768 stream of 150 frames made here with xvidcore's encoder, decoded
// unpaced on the player's thread while the main thread only waits for the
// end), beside a raw xvidcore loop decoding the same bytes to RGBA on one
// thread (the reference, built alone as bench_UIFxBench_ref on the system
// allocator). Both sides report process CPU seconds as their time, so the
// ratio is what a parked movie actor costs over the decoding itself. The
// engine side checks its last frame against the raw loop's last picture.
#include <benchmark/benchmark.h>
#include <time.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "XvidBenchStream.h"

#ifndef KIV_BENCH_REFERENCE
#include <cstring>

#include "CXvidDecoder.h"
#include "DataWiring.h"
#include "GxActor2DMovie.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "UIActorMovie.h"
#include "UIClassRegistration.h"
#include "UILayer.h"
#include "UILoader.h"
#include "UIManager.h"
#include "UIWiring.h"
#include "XmlResource.h"
#endif

namespace {

constexpr int kFrames = XvidBenchStream::kFrames;

double cpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

XvidBenchStream& stream() {
  static XvidBenchStream s("uifxbench");
  return s;
}

#ifndef KIV_BENCH_REFERENCE
// The main thread only looks now and then whether the movie has ended: in the
// game it would be drawing other layers meanwhile, not waking for the movie.
constexpr auto kEndPoll = std::chrono::milliseconds(20);

// Whether the player's newest frame is the raw loop's last picture.
bool sameLastPicture(GxMoviePlayer* player, const std::vector<uint8_t>& picture) {
  GxMovieFrame frame;
  ScopedLock lock(player->frameMutex());
  if (!player->getFrame(frame) || frame.width != 1024.0f || frame.height != 768.0f || frame.stride != 1024)
    return false;
  return frame.size == picture.size() && std::memcmp(frame.pixels, picture.data(), picture.size()) == 0;
}

GxMoviePlayer* unpacedDecoder(const char* name) {
  auto* decoder = new CXvidDecoder();
  decoder->setPacing(false);
  decoder->open(name, true);
  decoder->setRate(1.0f);
  return decoder;
}

// The demo's sample file from its package, with the UI classes registered.
XmlResource* sampleFile() {
  static XmlResource* file = [] {
    wireData();
    wireUI();
    ResourceManager* resources = ResourceManager::getInstance();
    resources->setDataPath(KivWString(KIV_SOURCE_ROOT "/demo/"));
    registerDataResources();
    registerXmlAndJsonResources();
    XmlResource::setRootTag(KivWString("KIV"));
    registerUIClasses();
    resources->loadPackage(KivWString("UI"));
    return dynamic_cast<XmlResource*>(resources->getResource(KivWString("UI/Sample.xml")));
  }();
  return file;
}

void BM_ParkedSampleSceneMovie(benchmark::State& state) {
  XvidBenchStream& stream = ::stream();
  XmlResource* file = sampleFile();
  if (!file || stream.bytes.empty()) return state.SkipWithError("no sample file or no stream");
  GxActor2DMovie::setPlayerFactory(&unpacedDecoder);
  UIManager manager;
  UILoader::loadUIManager(file, file->findElement(KivWString("UIManager"), KivWString("SampleScreen")),
                          &manager);
  manager.setActiveLayer(KivWString("scene"));
  UILayer* scene = manager.getActiveLayer();
  auto* movie = scene ? dynamic_cast<UIActorMovie*>(scene->getActor(KivWString("SCENEMovie"))) : nullptr;
  if (!movie) return state.SkipWithError("the sample has no scene movie");
  movie->getMovieActor()->setFile(KivWString(stream.path.c_str()));
  std::vector<uint8_t> lastPicture(1024 * 768 * 4);
  if (stream.decodeRaw(lastPicture, false) != kFrames) return state.SkipWithError("the raw loop failed");
  uint64_t frames = 0;
  for (auto _ : state) {
    const double start = cpuSeconds();
    scene->onAdded(nullptr);  // the movie starts
    scene->onParking(nullptr);
    auto* decoder = static_cast<CXvidDecoder*>(movie->getMovieActor()->getPlayer());
    if (!decoder) return state.SkipWithError("the movie did not start");
    while (!decoder->isFinished()) std::this_thread::sleep_for(kEndPoll);
    const uint32_t made = decoder->readyTotal();
    const double end = cpuSeconds();
    const bool same = sameLastPicture(decoder, lastPicture);
    movie->reset();
    state.SetIterationTime(end - start);
    if (made != kFrames) return state.SkipWithError("the stream did not decode completely");
    if (!same) return state.SkipWithError("the last frame differs from the raw loop's");
    frames += made;
  }
  GxActor2DMovie::setPlayerFactory(nullptr);
  state.counters["frames"] = double(frames) / double(state.iterations());
}
BENCHMARK(BM_ParkedSampleSceneMovie)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

#ifdef KIV_BENCH_REFERENCE

void BM_RawDecodeSameStream(benchmark::State& state) {
  XvidBenchStream& stream = ::stream();
  if (stream.bytes.empty()) return state.SkipWithError("no stream");
  std::vector<uint8_t> picture(1024 * 768 * 4);
  for (auto _ : state) {
    const double start = cpuSeconds();
    const int pictures = stream.decodeRaw(picture, false);
    benchmark::DoNotOptimize(picture.data());
    state.SetIterationTime(cpuSeconds() - start);
    if (pictures != kFrames) return state.SkipWithError("the raw loop did not decode every frame");
  }
}
BENCHMARK(BM_RawDecodeSameStream)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
#endif

}  // namespace
