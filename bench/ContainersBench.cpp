// KivArray appends beside std::vector, and KivMap insert / find / erase with
// integer and string keys beside std::map, on the same keys in the same run.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

#include "KivArray.h"
#include "KivMap.h"
#include "KivWString.h"
#include "Utf8.h"

namespace {

void KivArrayAppend(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    // The array starts empty in every iteration, so the time includes its growth and its
    // destruction, as it does for the vector below.
    KivArray<int> a;
    for (int i = 0; i < n; ++i) a.add(i);
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void StdVectorAppend(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(i);
    benchmark::DoNotOptimize(v.data());
  }
  state.SetItemsProcessed(state.iterations() * n);
}

constexpr int kMapKeys = 100000;

// Distinct keys in a scattered order (an odd multiplier is a bijection).
std::vector<uint32_t> intKeys() {
  std::vector<uint32_t> keys(kMapKeys);
  // The product wraps modulo 2^32: i = 0 gives 2654435761 and i = 1 gives 1013904226. Starting
  // from i + 1 keeps zero out of the keys.
  for (uint32_t i = 0; i < kMapKeys; ++i) keys[i] = (i + 1) * 2654435761u;
  return keys;
}

// Resource-id-like names: a shared prefix, then a number.
std::vector<std::string> stringKeys() {
  std::vector<std::string> keys;
  // All keys share their first 18 characters, so an ordered comparison has to pass over these
  // before it reaches a digit that differs.
  for (uint32_t k : intKeys()) keys.push_back("Gfx/Scenes/Object_" + std::to_string(k) + ".png");
  return keys;
}

void KivMapInt(benchmark::State& state) {
  const auto keys = intKeys();
  for (auto _ : state) {
    KivMap<int, uintptr_t> map;
    // KivMap takes the value before the key, both in its template arguments and in insert, the
    // reverse of std::map.
    for (int i = 0; i < kMapKeys; ++i) map.insert(i, keys[i]);
    long sum = 0;
    // The result is used unchecked, which holds because every key was inserted above. The sum
    // gives the lookups a visible result, so they can't be optimised away.
    for (uint32_t k : keys) sum += map.find(k)->value;
    // Erasing goes through a second lookup, so this pass costs a find plus an erase per key. It
    // relies on the keys being distinct: a duplicate would already be gone when its turn came.
    for (uint32_t k : keys) map.erase(map.find(k));
    benchmark::DoNotOptimize(sum);
  }
  // Insert, find and erase count as one item each, 300,000 per iteration; the lookup inside the
  // erase pass isn't counted separately. The std::map runs count the same way, so the rates
  // compare directly.
  state.SetItemsProcessed(state.iterations() * kMapKeys * 3);
}

void StdMapInt(benchmark::State& state) {
  const auto keys = intKeys();
  for (auto _ : state) {
    // The key type matches KivMap's uintptr_t, so both maps widen the same 32-bit keys.
    std::map<uintptr_t, int> map;
    for (int i = 0; i < kMapKeys; ++i) map.emplace(keys[i], i);
    long sum = 0;
    for (uint32_t k : keys) sum += map.find(k)->second;
    for (uint32_t k : keys) map.erase(map.find(k));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kMapKeys * 3);
}

// Both sides get their keys already in their own string type: the map
// operations are measured, not the UTF-8 conversion.
void KivMapString(benchmark::State& state) {
  std::vector<KivWString> keys;
  for (const auto& k : stringKeys()) keys.emplace_back(k.c_str());
  for (auto _ : state) {
    KivMap<int, KivWString> map;
    for (int i = 0; i < kMapKeys; ++i) map.insert(i, keys[i]);
    long sum = 0;
    for (const auto& k : keys) sum += map.find(k)->value;
    for (const auto& k : keys) map.erase(map.find(k));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kMapKeys * 3);
}

void StdMapString(benchmark::State& state) {
  std::vector<std::u16string> keys;
  // Converted before the timed loop, like the KivWString keys.
  for (const auto& k : stringKeys()) keys.push_back(utf8ToUtf16(k));
  for (auto _ : state) {
    std::map<std::u16string, int> map;
    for (int i = 0; i < kMapKeys; ++i) map.emplace(keys[i], i);
    long sum = 0;
    for (const auto& k : keys) sum += map.find(k)->second;
    for (const auto& k : keys) map.erase(map.find(k));
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kMapKeys * 3);
}

}  // namespace

// Both append benchmarks need the same sizes here to be comparable; the map benchmarks take no
// argument and use kMapKeys.
BENCHMARK(KivArrayAppend)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(StdVectorAppend)->Arg(10000)->Arg(100000)->Arg(1000000);
BENCHMARK(KivMapInt)->Unit(benchmark::kMillisecond);
BENCHMARK(StdMapInt)->Unit(benchmark::kMillisecond);
BENCHMARK(KivMapString)->Unit(benchmark::kMillisecond);
BENCHMARK(StdMapString)->Unit(benchmark::kMillisecond);
