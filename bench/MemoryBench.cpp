// Allocation + release pairs of 16..256 bytes through the engine allocator
// beside the C library's malloc/free, on one and on four threads.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Memory.h"

namespace {

constexpr size_t kSizes[] = {16, 48, 80, 128, 200, 256};

void EngineAllocator(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    void* p = Memory::allocate(kSizes[i++ % 6], Memory::HEAP_GENERAL, 4);
    benchmark::DoNotOptimize(p);
    Memory::free(p);
  }
  state.SetItemsProcessed(state.iterations());
}

void Malloc(benchmark::State& state) {
  size_t i = 0;
  for (auto _ : state) {
    void* p = std::malloc(kSizes[i++ % 6]);
    benchmark::DoNotOptimize(p);
    std::free(p);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(EngineAllocator)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(Malloc)->Threads(1)->Threads(4)->UseRealTime();
