// The UI's per-frame costs on a 1,000-actor layer: one frame of input (a
// press, eight moves and a release through onInputEvent, the manager's
// flush and the layer's update) beside a plain loop hit-testing the same
// rectangles in a std::vector; UILayer::update beside calling the actors'
// update directly; and the allocations one flush makes.
//
// Built twice: bench_UIBench (the engine side) and bench_UIBench_ref
// (KIV_BENCH_REFERENCE: the plain hit loop alone, on the system allocator,
// linking nothing of the engine). tools/run-benches.sh runs the two in
// interleaved rounds.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kActors = 1000;

struct Rect {
  float x, y, w, h;
};

// Actor i: a 30 by 20 box on a 40-column grid, so the layer covers the screen.
Rect rectOf(int i) { return Rect{float(i % 40) * 25.0f, float(i / 40) * 30.0f, 30.0f, 20.0f}; }

// Presses the middle of actor 20 (the list is searched from the newest).
constexpr unsigned short kPressX = 20 * 25 + 15, kPressY = 10;

}  // namespace

#ifdef KIV_BENCH_REFERENCE

namespace {

void NaiveHitLoop(benchmark::State& state) {
  std::vector<Rect> rects;
  for (int i = 0; i < kActors; ++i) rects.push_back(rectOf(i));
  long hits = 0;
  for (auto _ : state) {
    // The same ten points: down, eight moves and up.
    for (int k = 0; k < 10; ++k) {
      const float px = float(kPressX + (k >= 1 && k <= 8 ? k - 1 : 0)), py = float(kPressY);
      for (int i = kActors - 1; i >= 0; --i) {
        const Rect& r = rects[size_t(i)];
        if (r.x < px && px < r.x + r.w && r.y < py && py < r.y + r.h) {
          ++hits;
          break;
        }
      }
    }
    benchmark::DoNotOptimize(hits);
  }
  if (hits != long(state.iterations()) * 10) state.SkipWithError("wrong hits");
}

}  // namespace

BENCHMARK(NaiveHitLoop);

#else

#include "InputEvent.h"
#include "Memory.h"
#include "UIActor.h"
#include "UILayer.h"
#include "UIListener.h"
#include "UIManager.h"

namespace {

struct Counter : UIListener {
  void onUIEvent(KivUIEvent::UIEvent&) override { ++events; }
  long events = 0;
};

struct Page {
  Page() {
    UILayerPtr record;
    record.id = KivWString("page");
    record.layer = layer = new UILayer;
    layer->setUIManager(&manager);
    manager.addLayer(record, record.id);
    for (int i = 0; i < kActors; ++i) {
      auto* a = new UIActor;
      a->setUIManager(&manager);
      const Rect r = rectOf(i);
      a->setPosition(Vector2(r.x, r.y));
      a->setBorder(0, 0, r.w, r.h);
      layer->addActor(a, KivWString::fromInt(i));
    }
    manager.setActiveLayer(record.id);
    counter.addToUIManager(&manager);
    for (int i = 0; i < 10; ++i) manager.update(16);
    counter.events = 0;  // "activated"
  }
  ~Page() { counter.removeFromUIManager(&manager); }
  void input(unsigned type, unsigned short x, unsigned short y) {
    PCInputEvent e;
    e.setType(type);
    e.setPosition(x, y);
    manager.onInputEvent(e);
  }
  UIManager manager;
  UILayer* layer;
  Counter counter;
};

void UILayerInputFrame(benchmark::State& state) {
  Page page;
  for (auto _ : state) {
    page.input(PCInputEvent::TYPE_STYLUS_DOWN, kPressX, kPressY);
    page.manager.update(16);
    for (int m = 0; m < 8; ++m) {
      page.input(PCInputEvent::TYPE_STYLUS_MOVE, kPressX + m, kPressY);
      page.manager.update(16);
    }
    page.input(PCInputEvent::TYPE_STYLUS_UP, kPressX, kPressY);
    page.manager.update(16);
    page.layer->update(0.016f);
  }
  // Every frame: 10 input events heard; the press ended with no capture.
  if (page.counter.events != long(state.iterations()) * 10 || page.layer->getCapturedActor()) {
    std::fprintf(stderr, "UILayerInputFrame: %ld events heard\n", page.counter.events);
    state.SkipWithError("wrong events");
  }
}

void UILayerUpdate(benchmark::State& state) {
  Page page;
  for (auto _ : state) page.layer->update(0.016f);
}

void DirectActorUpdate(benchmark::State& state) {
  Page page;
  std::vector<UIActor*> actors;
  for (UIActor* a : page.layer->getActors()) actors.push_back(a);
  for (auto _ : state)
    for (UIActor* a : actors) a->update(0.016f);
}

uint32_t allocationsMade() {
  uint32_t n = 0;
  for (int h = 0; h < Memory::HEAP_COUNT; ++h) n += Memory::heapStats(h).allocationsMade;
  return n;
}

// Ten queued events per flush, addressed to the layer; the queue keeps its
// capacity from one flush to the next.
void UIFlushAllocations(benchmark::State& state) {
  Page page;
  KivUIEvent::UIEvent e;
  e.event = KivWString("ping");
  e.target = KivWString("page");
  uint64_t made = 0;
  for (auto _ : state) {
    for (int i = 0; i < 10; ++i) page.manager.queueUIEvent(e);
    const uint32_t before = allocationsMade();
    page.manager.flushUICommandEvents();
    made += allocationsMade() - before;
  }
  state.counters["allocs_per_flush"] = double(made) / double(state.iterations());
}

}  // namespace

BENCHMARK(UILayerInputFrame);
BENCHMARK(UILayerUpdate);
BENCHMARK(DirectActorUpdate);
BENCHMARK(UIFlushAllocations);

#endif
