#include "Memory.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "KivAssert.h"
#include "KivLog.h"
#include "PlatformMutex.h"
#include "ThreadData.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KIV_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KIV_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KIV_POISON(p, n) ((void)(p), (void)(n))
#define KIV_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

constexpr const char* kHeapNames[Memory::HEAP_COUNT] = {"Graphics", "Audio",  "UI",      "Database",
                                                        "General",  "Script", "Slow Gfx"};
constexpr const char* kHeapShortNames[Memory::HEAP_COUNT] = {"Gx", "Aud", "UI", "DB", "Gen", "Scr", "SGx"};

// One accounting record per heap. The configuration part is fixed (no
// granules, no region of its own: every heap draws from the runtime heap);
// the moving counts live in per-thread counter slots (below) so that the hot
// path takes no lock and shares no cache line between threads.
struct SimpleHeap {
  uint32_t largeGranule;
  uint32_t largeThreshold;
  uint32_t smallGranule;
  uint32_t regionSize;
  uint32_t largestFreeChunk;
  uint32_t smallestLargestFreeChunk;
  float greatestFragmentation;
};

struct Injection {
  std::atomic<uint32_t> skip;
  std::atomic<uint32_t> count;
};

SimpleHeap g_heaps[Memory::HEAP_COUNT];
Injection g_injections[Memory::HEAP_COUNT];
std::atomic<bool> g_anyInjection{false};
std::atomic<bool> g_initialised{false};
// Initialised and no failure injected: the one flag the fast paths read.
std::atomic<bool> g_fastPath{false};
int g_processHeap = Memory::HEAP_GENERAL;
// The current heap lives in thread-data slot 0; this mirror of it spares the
// hot path a call. Both are written together under the allocator mutex.
std::atomic<int> g_currentHeapMirror{Memory::HEAP_GENERAL};

// Counts of one thread (or of the shared overflow slot). Sums over all slots,
// in wrapping 32-bit arithmetic, give the heap's counts: a block released on
// another thread than the one that allocated it just lowers another slot.
// Live blocks are new blocks less released ones: two counters that only
// grow, so that a release never waits on the store of the allocation just
// before it (one shared live counter made every allocate/free pair a chain of
// dependent loads and stores).
struct HeapCounts {
  std::atomic<uint32_t> created;
  std::atomic<uint32_t> released;
  std::atomic<uint32_t> made;
  std::atomic<uint32_t> bytes;
};
struct alignas(64) CounterSlot {
  HeapCounts heap[Memory::HEAP_COUNT];
};
constexpr unsigned kPrivateSlots = 128;
CounterSlot g_slots[kPrivateSlots + 1];  // the last one is shared by late threads
std::atomic<unsigned> g_slotsTaken{0};
thread_local CounterSlot* t_slot = nullptr;

[[gnu::noinline]] CounterSlot* takeSlot() {
  const unsigned index = g_slotsTaken.fetch_add(1, std::memory_order_relaxed);
  t_slot = &g_slots[index < kPrivateSlots ? index : kPrivateSlots];
  return t_slot;
}

inline CounterSlot& slotOfThisThread(bool& shared) {
  CounterSlot* slot = t_slot;
  if (!slot) [[unlikely]]
    slot = takeSlot();
  shared = slot == &g_slots[kPrivateSlots];
  return *slot;
}

// Only the owning thread writes a private slot, so a plain load and store
// suffice there; the shared slot needs read-modify-write.
void bump(std::atomic<uint32_t>& counter, uint32_t delta, bool shared) {
  if (shared)
    counter.fetch_add(delta, std::memory_order_relaxed);
  else
    counter.store(counter.load(std::memory_order_relaxed) + delta, std::memory_order_relaxed);
}

struct Totals {
  uint32_t live;
  uint32_t made;
  uint32_t bytes;
};

Totals totalsOf(int heap) {
  Totals t{0, 0, 0};
  for (const CounterSlot& slot : g_slots) {
    t.live += slot.heap[heap].created.load(std::memory_order_relaxed) -
              slot.heap[heap].released.load(std::memory_order_relaxed);
    t.made += slot.heap[heap].made.load(std::memory_order_relaxed);
    t.bytes += slot.heap[heap].bytes.load(std::memory_order_relaxed);
  }
  return t;
}

float fragmentationOf(const SimpleHeap& h, uint32_t allocatedBytes) {
  if (allocatedBytes >= h.regionSize) return 0.0f;
  const uint32_t freeBytes = h.regionSize - allocatedBytes;
  return static_cast<float>(freeBytes - h.largestFreeChunk) * 100.0f / static_cast<float>(freeBytes);
}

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

void initialiseSlow() {
  Guard guard;
  if (g_initialised.load(std::memory_order_relaxed)) return;
  g_initialised.store(true, std::memory_order_release);
  g_fastPath.store(!g_anyInjection.load(), std::memory_order_release);
  ThreadData::set(0, static_cast<unsigned>(g_processHeap));
  g_currentHeapMirror.store(g_processHeap);
}

inline void initialise() {
  if (!g_initialised.load(std::memory_order_acquire)) initialiseSlow();
}

int resolveHeap(int heap) {
  if (heap != Memory::HEAP_CURRENT) return heap;
  return g_currentHeapMirror.load(std::memory_order_relaxed);
}

uint32_t roundUp(uint32_t size, uint32_t granule) {
  if (granule == 0) return size;
  return (size + granule - 1) / granule * granule;
}

bool injectedFailure(int heap) {
  if (!g_anyInjection.load(std::memory_order_relaxed)) return false;
  Guard guard;
  Injection& inj = g_injections[heap];
  if (inj.count.load() == 0) return false;
  if (inj.skip.load() > 0) {
    inj.skip.fetch_sub(1);
    return false;
  }
  inj.count.fetch_sub(1);
  return true;
}

[[gnu::noinline]] void* failAllocation(size_t size, int heap) {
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

inline bool isOwnHeader(const BlockHeader* header) {
  return header->magic == kBlockMagic && static_cast<uint32_t>(header->heap) < Memory::HEAP_COUNT;
}

[[gnu::noinline]] BlockHeader* reportForeignBlock() {
  KIV_LOG("Failed to free pointer");
  KIV_ASSERT(false, "Halting on failed deallocation.");
  return nullptr;
}

// The header of a block this allocator handed out; anything else is reported
// (the release cannot go on) and answers null.
BlockHeader* ownHeader(void* block) {
  BlockHeader* header = headerOf(block);
  if (isOwnHeader(header)) return header;
  return reportForeignBlock();
}

// ---- the per-thread cache of small runtime blocks
//
// A released block of up to 256 bytes goes to its thread's cache (eight per
// 16-byte size class) instead of back to the runtime, and the thread's next
// request of that class takes it again: the common allocate/release pair then
// never enters the runtime. Counts are kept as for any block (a cached block
// is released, not live). Runtime requests of up to 256 bytes are made for
// their class's full size so that any block of a class fits every request of
// it. When a thread ends its cache goes back to the runtime and the thread
// caches no more. Under AddressSanitizer cached blocks are poisoned, so a use
// after release is still reported.

constexpr unsigned kCacheClasses = 16;
constexpr unsigned kCacheDepth = 8;
constexpr uint32_t kCacheLargest = kCacheClasses * 16;

struct ThreadCache {
  unsigned char* blocks[kCacheClasses][kCacheDepth];
  uint8_t count[kCacheClasses];
  bool flushRegistered;
  bool closed;
};
// Zero-initialised and trivially destructible: no guard on the hot path.
thread_local ThreadCache t_cache;

inline unsigned cacheClass(uint32_t rounded) { return (rounded - 1) >> 4; }

// Bytes asked of the runtime for a block of `rounded` bytes plus slack.
inline size_t runtimeBytes(uint32_t rounded, uint64_t slack) {
  const uint64_t body = rounded <= kCacheLargest ? (cacheClass(rounded) + 1) * 16ull : rounded;
  return static_cast<size_t>(body + slack);
}

void flushThreadCache() {
  for (unsigned c = 0; c < kCacheClasses; ++c) {
    while (t_cache.count[c]) {
      unsigned char* raw = t_cache.blocks[c][--t_cache.count[c]];
      KIV_UNPOISON(raw, (c + 1) * 16 + sizeof(BlockHeader));
      std::free(raw);
    }
  }
}

// Its destructor runs when the thread ends (the main thread's before static
// destruction): the cache is emptied and closed.
struct ThreadCacheFlush {
  ~ThreadCacheFlush() {
    t_cache.closed = true;
    flushThreadCache();
  }
};

[[gnu::noinline]] void registerCacheFlush() {
  static thread_local ThreadCacheFlush flush;
  (void)flush;
  t_cache.flushRegistered = true;
}

// A cached block of the class, or null.
inline unsigned char* takeCached(uint32_t rounded) {
  if (rounded > kCacheLargest) return nullptr;
  const unsigned c = cacheClass(rounded);
  if (!t_cache.count[c]) return nullptr;
  unsigned char* raw = t_cache.blocks[c][--t_cache.count[c]];
  KIV_UNPOISON(raw, (c + 1) * 16 + sizeof(BlockHeader));
  return raw;
}

// Keeps a released runtime block (header at its start) of `rounded` bytes;
// false when it must go back to the runtime.
inline bool keepCached(unsigned char* raw, uint32_t rounded) {
  if (rounded > kCacheLargest || t_cache.closed) return false;
  const unsigned c = cacheClass(rounded);
  if (t_cache.count[c] == kCacheDepth) return false;
  if (!t_cache.flushRegistered) [[unlikely]]
    registerCacheFlush();
  t_cache.blocks[c][t_cache.count[c]++] = raw;
  KIV_POISON(raw, (c + 1) * 16 + sizeof(BlockHeader));
  return true;
}

// The size a heap record hands out for a request (its granule rules).
uint32_t roundedSize(const SimpleHeap& record, size_t size) {
  const auto request = static_cast<uint32_t>(size);
  return size > record.largeThreshold ? roundUp(request, record.largeGranule)
                                      : roundUp(request, record.smallGranule);
}

// Counts one allocation of `bytes` in heap h on this thread's slot; `live`
// is 1 for a new block and 0 for a resized one.
inline void countAllocation(int h, uint32_t bytes, uint32_t live) {
  bool shared = false;
  HeapCounts& counts = slotOfThisThread(shared).heap[h];
  bump(counts.bytes, bytes, shared);
  if (live) bump(counts.created, live, shared);
  bump(counts.made, 1, shared);
}

}  // namespace

namespace {

// The block of a fresh runtime block: its header stamped, its allocation
// counted.
inline void* stampBlock(unsigned char* raw, size_t size, int h, uint32_t rounded, uint32_t offset) {
  BlockHeader* header = reinterpret_cast<BlockHeader*>(raw + offset - sizeof(BlockHeader));
  header->magic = kBlockMagic;
  header->size = static_cast<uint32_t>(size);
  header->heap = h;
  header->offset = offset;
  countAllocation(h, rounded, 1);
  return raw + offset;
}

// Every request that is not the common case: set-up, checks, injected
// failures, zero sizes, alignments above 16.
[[gnu::noinline]] void* allocateSlow(size_t size, int heap, unsigned alignment) {
  using namespace Memory;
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

  const int h = resolveHeap(heap);
  const SimpleHeap& record = g_heaps[h];
  // The records keep sizes in 32 bits: larger requests fail cleanly.
  const uint64_t slack = sizeof(BlockHeader) + (align > kMinAlignment ? align : 0);
  if (size > UINT32_MAX - slack || injectedFailure(h)) return failAllocation(size, h);
  const uint32_t rounded = roundedSize(record, size);
  unsigned char* raw = static_cast<unsigned char*>(std::malloc(runtimeBytes(rounded, slack)));
  if (!raw) return failAllocation(size, h);
  uintptr_t user = reinterpret_cast<uintptr_t>(raw) + sizeof(BlockHeader);
  user = (user + align - 1) & ~static_cast<uintptr_t>(align - 1);
  return stampBlock(raw, size, h, rounded, static_cast<uint32_t>(user - reinterpret_cast<uintptr_t>(raw)));
}

}  // namespace

namespace Memory {

// The common case takes one flag, a few compares, a cached or a runtime block
// and the header: the runtime's 16-byte alignment is the block's, so the
// header sits at the runtime block's start.
void* allocate(size_t size, int heap, unsigned alignment) {
  if (alignment - 1u < kMinAlignment && size - 1u < UINT32_MAX - sizeof(BlockHeader) &&
      static_cast<unsigned>(heap + 1) <= HEAP_COUNT && g_fastPath.load(std::memory_order_acquire))
      [[likely]] {
    const int h = heap == HEAP_CURRENT ? g_currentHeapMirror.load(std::memory_order_relaxed) : heap;
    const uint32_t rounded = roundedSize(g_heaps[h], size);
    unsigned char* raw = takeCached(rounded);
    if (!raw) raw = static_cast<unsigned char*>(std::malloc(runtimeBytes(rounded, sizeof(BlockHeader))));
    if (!raw) [[unlikely]]
      return failAllocation(size, h);
    return stampBlock(raw, size, h, rounded, sizeof(BlockHeader));
  }
  return allocateSlow(size, heap, alignment);
}

void* allocateArray(size_t size, unsigned alignment, int heap) { return allocate(size, heap, alignment); }

void free(void* block) {
  if (!block) return;
  BlockHeader* header = headerOf(block);
  if (!isOwnHeader(header)) [[unlikely]] {
    initialise();
    reportForeignBlock();
    return;
  }
  bool shared = false;
  CounterSlot& slot = slotOfThisThread(shared);
  bump(slot.heap[header->heap].released, 1u, shared);
  header->magic = 0;
  unsigned char* raw = static_cast<unsigned char*>(block) - header->offset;
  if (header->offset == sizeof(BlockHeader) &&
      keepCached(raw, roundedSize(g_heaps[header->heap], header->size)))
    return;
  std::free(raw);
}

void* reallocate(void* block, size_t newSize) {
  if (!block) return allocate(newSize, HEAP_CURRENT, 4);
  initialise();
  BlockHeader* header = ownHeader(block);
  if (!header) return nullptr;
  const int h = header->heap;
  if (newSize == 0) newSize = 1;
  if (header->offset != sizeof(BlockHeader)) {
    // An over-aligned block: keep the alignment it has by moving it.
    const uintptr_t address = reinterpret_cast<uintptr_t>(block);
    const unsigned align =
        static_cast<unsigned>(std::min<uintptr_t>(address & (~address + 1), kMaxAlignment));
    void* moved = allocate(newSize, h, align);
    if (!moved) return nullptr;
    std::memcpy(moved, block, std::min<size_t>(newSize, header->size));
    free(block);
    return moved;
  }
  const SimpleHeap& record = g_heaps[h];
  if (newSize > UINT32_MAX - sizeof(BlockHeader) || injectedFailure(h)) return failAllocation(newSize, h);
  const uint32_t rounded = roundedSize(record, newSize);
  unsigned char* raw = static_cast<unsigned char*>(block) - sizeof(BlockHeader);
  unsigned char* grown =
      static_cast<unsigned char*>(std::realloc(raw, runtimeBytes(rounded, sizeof(BlockHeader))));
  if (!grown) return failAllocation(newSize, h);
  header = reinterpret_cast<BlockHeader*>(grown);
  header->size = static_cast<uint32_t>(newSize);
  countAllocation(h, rounded, 0);
  return grown + sizeof(BlockHeader);
}

size_t blockSize(const void* block) { return block ? headerOf(block)->size : 0; }
int blockHeap(const void* block) { return block ? headerOf(block)->heap : -1; }

const char* heapName(int heap) { return heap >= 0 && heap < HEAP_COUNT ? kHeapNames[heap] : ""; }
const char* heapShortName(int heap) { return heap >= 0 && heap < HEAP_COUNT ? kHeapShortNames[heap] : ""; }

HeapStats heapStats(int heap) {
  HeapStats out{};
  if (heap < 0 || heap >= HEAP_COUNT) return out;
  const SimpleHeap& h = g_heaps[heap];
  const Totals t = totalsOf(heap);
  const float fragmentation = fragmentationOf(h, t.bytes);
  // Allocated bytes are never lowered, so the high-water mark is their sum.
  out = HeapStats{h.largeGranule,
                  h.largeThreshold,
                  h.smallGranule,
                  h.regionSize,
                  t.live,
                  t.made,
                  t.bytes,
                  h.largestFreeChunk,
                  h.smallestLargestFreeChunk,
                  fragmentation,
                  fragmentation > h.greatestFragmentation ? fragmentation : h.greatestFragmentation,
                  t.bytes};
  return out;
}

void injectFailures(int heap, uint32_t skip, uint32_t count) {
  if (heap < 0 || heap >= HEAP_COUNT) return;
  Guard guard;
  g_injections[heap].skip.store(skip);
  g_injections[heap].count.store(count);
  bool any = false;
  for (const Injection& inj : g_injections) any = any || inj.count.load() != 0;
  g_anyInjection.store(any);
  g_fastPath.store(!any && g_initialised.load());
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
  g_currentHeapMirror.store(heap);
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

void heapReport(const Memory::HeapStats& h) {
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
  Memory::HeapStats heaps[Memory::HEAP_COUNT];
  const bool initialised = Memory::isInitialised();
  for (int i = 0; i < Memory::HEAP_COUNT; ++i) heaps[i] = Memory::heapStats(i);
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
      std::snprintf(title, sizeof title, "************************ %s HEAP ************************",
                    kHeapNames[i]);
      banner(title);
      heapReport(heaps[i]);
    }
  }
  KIV_LOG("%s", kStars);
  KIV_LOG("******************** END MEMORY STATS DUMP ********************");
  KIV_LOG("%s", kStars);
  KIV_LOG("%s", "");
}
