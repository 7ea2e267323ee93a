#include "Memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "KivAssert.h"
#include "KivLog.h"
#include "PlatformMutex.h"
#include "ThreadData.h"

namespace {

constexpr const char* kHeapNames[Memory::HEAP_COUNT] = {"Graphics", "Audio", "UI", "Database",
                                                        "General", "Script", "Slow Gfx"};
constexpr const char* kHeapShortNames[Memory::HEAP_COUNT] = {"Gx", "Aud", "UI", "DB", "Gen", "Scr", "SGx"};

// One accounting record per heap; plain data, valid before any constructor.
struct SimpleHeap {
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

struct Injection {
  uint32_t skip;
  uint32_t count;
};

SimpleHeap g_heaps[Memory::HEAP_COUNT];
Injection g_injections[Memory::HEAP_COUNT];
std::atomic<bool> g_initialised{false};
int g_processHeap = Memory::HEAP_GENERAL;

// Every block carries its own record just before the address handed out.
constexpr uint32_t kBlockMagic = 0x4B69764Du;  // "KivM"
struct BlockHeader {
  uint32_t magic;
  uint32_t size;
  int32_t heap;
  uint32_t offset;  // from the runtime block to the address handed out
};
static_assert(sizeof(BlockHeader) == 16, "the header keeps 16-byte alignment");

Platform::RecursiveMutex& allocatorMutex() {
  // Static storage, never destroyed: blocks are released after main returns.
  alignas(Platform::RecursiveMutex) static unsigned char storage[sizeof(Platform::RecursiveMutex)];
  static Platform::RecursiveMutex* mutex = new (storage) Platform::RecursiveMutex;
  return *mutex;
}

class Guard {
 public:
  Guard() : m_mutex(allocatorMutex()) { m_mutex.lock(); }
  ~Guard() { release(); }
  void release() {
    if (m_held) {
      m_held = false;
      m_mutex.unlock();
    }
  }

 private:
  Platform::RecursiveMutex& m_mutex;
  bool m_held = true;
};

void initialise() {
  if (g_initialised.load(std::memory_order_acquire)) return;
  Guard guard;
  if (g_initialised.load(std::memory_order_relaxed)) return;
  g_initialised.store(true, std::memory_order_release);
  ThreadData::set(0, static_cast<unsigned>(g_processHeap));
}

int resolveHeap(int heap) {
  if (heap != Memory::HEAP_CURRENT) return heap;
  return ThreadData::isSet(0) ? static_cast<int>(ThreadData::get(0)) : Memory::HEAP_GENERAL;
}

uint32_t roundUp(uint32_t size, uint32_t granule) {
  if (granule == 0) return size;
  return (size + granule - 1) / granule * granule;
}

void updateFragmentation(SimpleHeap& h) {
  if (h.allocatedBytes < h.regionSize) {
    const uint32_t freeBytes = h.regionSize - h.allocatedBytes;
    h.fragmentation = static_cast<float>(freeBytes - h.largestFreeChunk) * 100.0f / static_cast<float>(freeBytes);
    if (h.fragmentation > h.greatestFragmentation) h.greatestFragmentation = h.fragmentation;
  } else {
    h.fragmentation = 0.0f;
  }
}

bool injectedFailure(int heap) {
  Injection& inj = g_injections[heap];
  if (inj.count == 0) return false;
  if (inj.skip > 0) {
    --inj.skip;
    return false;
  }
  --inj.count;
  return true;
}

void* failAllocation(size_t size, int heap) {
  dumpMemoryStats();
  KIV_LOG("Failed to allocate for %s heap.", kHeapNames[heap]);
  KIV_ASSERT_F(false, "Failed to allocate %d bytes for %s heap.", static_cast<int>(size), kHeapNames[heap]);
  return nullptr;
}

unsigned effectiveAlignment(unsigned alignment) {
  unsigned a = alignment < Memory::kMinAlignment ? Memory::kMinAlignment : alignment;
  if ((a & (a - 1)) != 0) {
    unsigned p = Memory::kMinAlignment;
    while (p < a) p <<= 1;
    a = p;
  }
  return a;
}

BlockHeader* headerOf(const void* block) {
  return reinterpret_cast<BlockHeader*>(const_cast<unsigned char*>(static_cast<const unsigned char*>(block)) -
                                        sizeof(BlockHeader));
}

}  // namespace

namespace Memory {

void* allocate(size_t size, int heap, unsigned alignment) {
  initialise();
  if (heap < HEAP_CURRENT || heap >= HEAP_COUNT) {
    KIV_ASSERT(false, "[Alloc] Not a valid heap.");
    return nullptr;
  }
  if (alignment == 0) {
    KIV_ASSERT(false, "Alignment cannot be zero");
    return nullptr;
  }
  if (alignment > kMaxAlignment) {
    KIV_ASSERT(false, "Alignment is too large");
    return nullptr;
  }
  if (size == 0) size = 1;
  const unsigned align = effectiveAlignment(alignment);

  Guard guard;
  const int h = resolveHeap(heap);
  SimpleHeap& record = g_heaps[h];
  // The records keep sizes in 32 bits: larger requests fail cleanly.
  const uint64_t slack = sizeof(BlockHeader) + (align > kMinAlignment ? align : 0);
  if (size > UINT32_MAX - slack || injectedFailure(h)) {
    guard.release();
    return failAllocation(size, h);
  }
  const uint32_t rounded = size > record.largeThreshold ? roundUp(static_cast<uint32_t>(size), record.largeGranule)
                                                        : roundUp(static_cast<uint32_t>(size), record.smallGranule);
  unsigned char* raw = static_cast<unsigned char*>(std::malloc(rounded + slack));
  if (!raw) {
    guard.release();
    return failAllocation(size, h);
  }
  uintptr_t user = reinterpret_cast<uintptr_t>(raw) + sizeof(BlockHeader);
  user = (user + align - 1) & ~static_cast<uintptr_t>(align - 1);
  BlockHeader* header = reinterpret_cast<BlockHeader*>(user - sizeof(BlockHeader));
  header->magic = kBlockMagic;
  header->size = static_cast<uint32_t>(size);
  header->heap = h;
  header->offset = static_cast<uint32_t>(user - reinterpret_cast<uintptr_t>(raw));

  record.allocatedBytes += rounded;
  record.liveAllocations += 1;
  record.allocationsMade += 1;
  if (record.allocatedBytes > record.highWaterMark) record.highWaterMark = record.allocatedBytes;
  if (record.largestFreeChunk < record.smallestLargestFreeChunk)
    record.smallestLargestFreeChunk = record.largestFreeChunk;
  updateFragmentation(record);
  return reinterpret_cast<void*>(user);
}

void* allocateArray(size_t size, unsigned alignment, int heap) { return allocate(size, heap, alignment); }

void free(void* block) {
  if (!block) return;
  initialise();
  Guard guard;
  BlockHeader* header = headerOf(block);
  if (header->magic != kBlockMagic || header->heap < 0 || header->heap >= HEAP_COUNT) {
    guard.release();
    KIV_LOG("Failed to free pointer");
    KIV_ASSERT(false, "Halting on failed deallocation.");
    return;
  }
  SimpleHeap& record = g_heaps[header->heap];
  record.liveAllocations -= 1;
  updateFragmentation(record);
  header->magic = 0;
  unsigned char* raw = static_cast<unsigned char*>(block) - header->offset;
  std::free(raw);
}

size_t blockSize(const void* block) { return block ? headerOf(block)->size : 0; }
int blockHeap(const void* block) { return block ? headerOf(block)->heap : -1; }

const char* heapName(int heap) { return heap >= 0 && heap < HEAP_COUNT ? kHeapNames[heap] : ""; }
const char* heapShortName(int heap) { return heap >= 0 && heap < HEAP_COUNT ? kHeapShortNames[heap] : ""; }

HeapStats heapStats(int heap) {
  HeapStats out{};
  if (heap < 0 || heap >= HEAP_COUNT) return out;
  Guard guard;
  const SimpleHeap& h = g_heaps[heap];
  out = HeapStats{h.largeGranule,     h.largeThreshold,  h.smallGranule,
                  h.regionSize,       h.liveAllocations, h.allocationsMade,
                  h.highWaterMark,    h.largestFreeChunk, h.smallestLargestFreeChunk,
                  h.fragmentation,    h.greatestFragmentation, h.allocatedBytes};
  return out;
}

void injectFailures(int heap, uint32_t skip, uint32_t count) {
  if (heap < 0 || heap >= HEAP_COUNT) return;
  Guard guard;
  g_injections[heap] = Injection{skip, count};
}

bool isInitialised() { return g_initialised.load(); }

}  // namespace Memory

int setCurrentHeap(int heap) {
  if (!Memory::isInitialised()) {
    const int previous = g_processHeap;
    g_processHeap = heap;
    return previous;
  }
  Guard guard;
  const int previous = static_cast<int>(ThreadData::getOrDefault(0, Memory::HEAP_GENERAL));
  ThreadData::set(0, static_cast<unsigned>(heap));
  return previous;
}

int getCurrentHeap() {
  if (!Memory::isInitialised()) return g_processHeap;
  Guard guard;
  return resolveHeap(Memory::HEAP_CURRENT);
}

SetHeap::SetHeap(int heap) : m_previous(getCurrentHeap()) {
  if (heap == Memory::HEAP_CURRENT) {
    KIV_ASSERT(false, "SetHeap should never be set to the default heap; it DEFINES the default heap.");
    return;
  }
  m_previous = setCurrentHeap(heap);
}

SetHeap::~SetHeap() { setCurrentHeap(m_previous); }

namespace {

constexpr const char* kStars = "***************************************************************";

void banner(const char* title) {
  KIV_LOG("%s", kStars);
  KIV_LOG("%s", title);
  KIV_LOG("%s", kStars);
  KIV_LOG("%s", "");
}

void heapReport(const SimpleHeap& h) {
  KIV_LOG(" --- Simple Heap --- ");
  KIV_LOG("%s", "");
  KIV_LOG("Number of Allocations: %u", h.liveAllocations);
  KIV_LOG("Allocated Memory: %u", h.allocatedBytes);
  KIV_LOG("Free Memory: %u", h.regionSize - h.allocatedBytes);
  KIV_LOG("Largest Free Chunk: %u", h.largestFreeChunk);
  KIV_LOG("Size: %u", h.regionSize);
  KIV_LOG("Fragmentation: %u %%", static_cast<unsigned>(h.fragmentation));
  KIV_LOG("%s", "");
  KIV_LOG("Highest Allocated Memory: %u", h.highWaterMark);
  KIV_LOG("Lowest Free Memory: %u", h.regionSize - h.highWaterMark);
  KIV_LOG("Smallest Largest Free Chunk: %u", h.smallestLargestFreeChunk);
  KIV_LOG("Size: %u", h.regionSize);
  KIV_LOG("Greatest Fragmentation: %u %%", static_cast<unsigned>(h.greatestFragmentation));
  KIV_LOG("%s", "");
  KIV_LOG(" --- Small Block Allocator End --- ");
  KIV_LOG("%s", "");
}

}  // namespace

void dumpMemoryStats() {
  // Copy the records under the lock, log without it (logging may allocate in
  // a replaced sink).
  SimpleHeap heaps[Memory::HEAP_COUNT];
  const bool initialised = Memory::isInitialised();
  {
    Guard guard;
    std::memcpy(heaps, g_heaps, sizeof heaps);
  }
  KIV_LOG("%s", "");
  banner("********************** MEMORY STATS DUMP **********************");
  if (!initialised) {
    KIV_LOG("NOT INITIALIZED!");
    KIV_LOG("%s", "");
  } else {
    banner("******************** SMALL OBJECT ALLOCATOR *******************");
    // No unit heaps are configured: the small-block allocator holds nothing.
    KIV_LOG(" --- Small Block Allocator --- ");
    KIV_LOG("%s", "");
    KIV_LOG("Number of Heaps: %u", 0u);
    KIV_LOG("Total Allocated Memory: %u", 0u);
    KIV_LOG("Total Free Memory: %u", 0u);
    KIV_LOG("Total Remaining Buffer Size: %u", 0u);
    KIV_LOG("%s", "");
    KIV_LOG(" --- Small Block Allocator End --- ");
    KIV_LOG("%s", "");
    for (int i = 0; i < Memory::HEAP_COUNT; ++i) {
      char title[80];
      std::snprintf(title, sizeof title, "************************ %s HEAP ************************", kHeapNames[i]);
      banner(title);
      heapReport(heaps[i]);
    }
  }
  KIV_LOG("%s", kStars);
  KIV_LOG("******************** END MEMORY STATS DUMP ********************");
  KIV_LOG("%s", kStars);
  KIV_LOG("%s", "");
}
