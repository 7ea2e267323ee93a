// Allocation + release pairs of 16..256 bytes through the engine allocator
// beside the C library's malloc/free: in a fresh heap, in a warm heap (10,000
// blocks of mixed sizes live around the pairs), on four threads, and 4,096
// live blocks released in shuffled order.
//
// Built twice: bench_MemoryBench (the engine allocator) and
// bench_MemoryBench_ref (KIV_BENCH_REFERENCE: malloc and free, linking
// nothing of the engine). Both sides run the same code over one allocation
// interface, so only the allocator differs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#ifdef KIV_BENCH_REFERENCE
#define SIDE(name) Malloc##name
namespace {
void* take(size_t size) { return std::malloc(size); }
void give(void* block) { std::free(block); }
uint32_t liveBlocks() { return 0; }
}  // namespace
#else
#include "Memory.h"
#define SIDE(name) EngineAllocator##name
namespace {
void* take(size_t size) { return Memory::allocate(size, Memory::HEAP_GENERAL, 4); }
void give(void* block) { Memory::free(block); }
uint32_t liveBlocks() { return Memory::heapStats(Memory::HEAP_GENERAL).liveAllocations; }
}  // namespace
#endif

namespace {

constexpr size_t kSizes[] = {16, 48, 80, 128, 200, 256};

bool usable(void* p) { return p && (reinterpret_cast<uintptr_t>(p) & 15) == 0; }

void pairs(benchmark::State& state) {
  size_t i = 0;
  bool right = true;
  for (auto _ : state) {
    void* p = take(kSizes[i++ % 6]);
    benchmark::DoNotOptimize(p);
    right = right && usable(p);
    give(p);
  }
  if (!right) state.SkipWithError("null or misaligned block");
  state.SetItemsProcessed(state.iterations());
}

void SIDE(Pair)(benchmark::State& state) { pairs(state); }

// Blocks of mixed sizes held live while the pairs run.
std::vector<void*> warmHeap(unsigned n) {
  std::mt19937 rng(5);
  std::vector<void*> blocks(n);
  for (void*& b : blocks) b = take(16 + rng() % 1000);
  // Every other one released, so the free lists hold holes of every size.
  for (size_t k = 0; k < blocks.size(); k += 2) {
    give(blocks[k]);
    blocks[k] = nullptr;
  }
  return blocks;
}

void SIDE(PairWarm)(benchmark::State& state) {
  std::vector<void*> held = warmHeap(10000);
  pairs(state);
  for (void* b : held) give(b);
}

void SIDE(Shuffled4096)(benchmark::State& state) {
  constexpr unsigned kLive = 4096;
  std::mt19937 rng(9);
  std::vector<void*> blocks(kLive);
  std::vector<unsigned> order(kLive);
  for (unsigned k = 0; k < kLive; ++k) order[k] = k;
  bool right = true;
  const uint32_t liveBefore = liveBlocks();
  for (auto _ : state) {
    for (unsigned k = 0; k < kLive; ++k) blocks[k] = take(kSizes[k % 6] + (k & 7));
    state.PauseTiming();
    for (void* b : blocks) right = right && usable(b);
    std::shuffle(order.begin(), order.end(), rng);
    state.ResumeTiming();
    for (unsigned k : order) give(blocks[k]);
  }
  if (!right) state.SkipWithError("null or misaligned block");
  // Every block was released again: the heap's live count is back.
  if (liveBlocks() != liveBefore) state.SkipWithError("live count not back");
  state.SetItemsProcessed(state.iterations() * kLive);
}

}  // namespace

// One level more, so that the side's name is expanded before it is named.
#define SIDE_BENCHMARK(name) BENCHMARK(name)
SIDE_BENCHMARK(SIDE(Pair))->Threads(1)->Threads(4)->UseRealTime();
SIDE_BENCHMARK(SIDE(PairWarm))->UseRealTime();
SIDE_BENCHMARK(SIDE(Shuffled4096))->UseRealTime();
