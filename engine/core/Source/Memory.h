// The engine allocator: every engine allocation names one of seven heaps.
// Heaps are accounting categories over the runtime heap; they count
// allocations and bytes, and a failed allocation dumps their statistics and
// raises an assertion. Any thread may allocate and release: the counts are
// kept per thread without a lock (sums are exact once the threads are quiet)
// and a recursive mutex guards heap changes and the failure set-up, never held
// while a failure is reported. The current heap is process-wide (one slot
// shared by all threads): change it from the main thread only.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Memory {

enum Heap : int {
  HEAP_CURRENT = -1,
  HEAP_GRAPHICS = 0,
  HEAP_AUDIO = 1,
  HEAP_UI = 2,
  HEAP_DATABASE = 3,
  HEAP_GENERAL = 4,
  HEAP_SCRIPT = 5,
  HEAP_SLOW_GFX = 6,
  HEAP_COUNT = 7,
};

// Every block is aligned to at least this, whatever the caller asks.
constexpr unsigned kMinAlignment = 16;
// The largest alignment a caller may ask for.
constexpr unsigned kMaxAlignment = 4096;

// A block of at least `size` bytes (0 counts as 1) from `heap` (-1: the
// current heap), aligned to max(alignment, 16). A request the heap records
// cannot hold (over 4 GiB) or that the runtime refuses ends in the failure
// dump and the assertion "Failed to allocate %d bytes for %s heap."; null is
// returned only where that assertion returns (test reporters).
void* allocate(size_t size, int heap = HEAP_CURRENT, unsigned alignment = 4);
void* allocateArray(size_t size, unsigned alignment, int heap);
// Releases a block of allocate(); null is ignored. The block's own heap is
// charged, whatever heap is current.
void free(void* block);

// Resizes a block of allocate() to newSize bytes (0 counts as 1), keeping its
// heap and its contents up to the smaller size; the block may move. Null
// allocates from the current heap. On failure (reported as allocate reports
// it) answers null and leaves the block as it was. Counts as one allocation.
void* reallocate(void* block, size_t newSize);

// Usable size of a block (the size that was asked for), 0 for null.
size_t blockSize(const void* block);
// The heap a block was charged to, -1 for null.
int blockHeap(const void* block);

const char* heapName(int heap);       // "Graphics", ..., "Slow Gfx"; "" outside 0..6
const char* heapShortName(int heap);  // "Gx", ..., "SGx"; "" outside 0..6

// The statistics of one heap record (see dumpMemoryStats).
struct HeapStats {
  uint32_t largeGranule;
  uint32_t largeThreshold;
  uint32_t smallGranule;
  uint32_t regionSize;
  uint32_t liveAllocations;
  uint32_t allocationsMade;
  uint32_t highWaterMark;
  uint32_t largestFreeChunk;
  uint32_t smallestLargestFreeChunk;
  float fragmentation;
  float greatestFragmentation;
  uint32_t allocatedBytes;
};
HeapStats heapStats(int heap);

// Test hook: the next `count` allocations from `heap` fail after `skip`
// successful ones (count 0 turns the injection off).
void injectFailures(int heap, uint32_t skip, uint32_t count);

bool isInitialised();

}  // namespace Memory

// Makes `heap` the current heap and returns the previous one.
int setCurrentHeap(int heap);
int getCurrentHeap();

// Scoped selection of the current heap; the previous heap is current again
// when the scope ends. SetHeap(-1) raises an assertion.
class SetHeap {
 public:
  explicit SetHeap(int heap);
  ~SetHeap();
  SetHeap(const SetHeap&) = delete;
  SetHeap& operator=(const SetHeap&) = delete;

 private:
  int m_previous;
};

// Writes the statistics of every heap to the engine log.
void dumpMemoryStats();
