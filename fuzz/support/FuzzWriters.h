// What the fuzz targets share to write objects out and to count what they
// leave behind: a Serializer that reads every byte written and keeps
// nothing, and the live allocations over all heaps.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Memory.h"
#include "Serializer.h"

class CountingWriter : public Serializer {
 public:
  bool isWriting() override { return true; }
  void bytes(uint32_t*, void*) override {}
  void u32(uint32_t*) override {}
  void beginElement(const char* name) override { m_total += std::strlen(name); }
  void endElement() override { ++m_total; }
  void attribute(const char* name, const char* value) override {
    m_total += std::strlen(name) + std::strlen(value);
  }
  size_t total() const { return m_total; }

 private:
  size_t m_total = 0;
};

inline uint32_t liveAllocations() {
  uint32_t n = 0;
  for (int h = 0; h < Memory::HEAP_COUNT; ++h) n += Memory::heapStats(h).liveAllocations;
  return n;
}

// Aborts, naming what was fed, when allocations made since `before` are
// still live.
inline void abortUnlessHeapBack(uint32_t before, const char* what) {
  const uint32_t after = liveAllocations();
  if (after == before) return;
  std::fprintf(stderr, "%s: %d allocations left behind\n", what, static_cast<int>(after - before));
  std::abort();
}
