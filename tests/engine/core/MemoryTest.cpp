/*
 * Checks the heap-tagged allocator: which heap a block is charged to, its size and alignment, the
 * counters, resizing, and what happens on failure. A heap argument of -1 means the current heap,
 * which SetHeap switches for a scope and which operator new also uses. A block remembers its heap,
 * so a release or resize finds it whatever heap is current by then. Counters persist across the
 * tests, so the tests compare against values read beforehand. Failures are provoked with
 * injectFailures and observed through AssertRecorder and LogCapture.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "LogCapture.h"
#include "Memory.h"
#include "TestAssert.h"

namespace {

// Blocks not yet released; this goes down again on a free, unlike the count of allocations made.
uint32_t live(int heap) { return Memory::heapStats(heap).liveAllocations; }
uint32_t made(int heap) { return Memory::heapStats(heap).allocationsMade; }

// A zero-byte request still yields a distinct, non-null block that must be freed, and it is
// recorded as one byte.
TEST(Memory, ZeroSizeGivesAOneByteBlockFromTheCurrentHeap) {
  const uint32_t before = made(Memory::HEAP_GENERAL);
  void* p = Memory::allocate(0, -1, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Memory::blockSize(p), 1u);
  EXPECT_EQ(Memory::blockHeap(p), Memory::HEAP_GENERAL);
  EXPECT_EQ(made(Memory::HEAP_GENERAL), before + 1);
  Memory::free(p);
}

// Each SetHeap restores the previous heap when its scope ends, so nested scopes must unwind in
// reverse order: UI, then Audio, then General.
TEST(Memory, SetHeapScopesSelectTheHeapOfNewAndNest) {
  EXPECT_EQ(getCurrentHeap(), Memory::HEAP_GENERAL);
  const uint32_t audioBefore = made(Memory::HEAP_AUDIO);
  const uint32_t uiBefore = made(Memory::HEAP_UI);
  int* a = nullptr;
  int* b = nullptr;
  {
    SetHeap audio(Memory::HEAP_AUDIO);
    a = new int(1);
    {
      SetHeap ui(Memory::HEAP_UI);
      b = new int(2);
      EXPECT_EQ(getCurrentHeap(), Memory::HEAP_UI);
    }
    EXPECT_EQ(getCurrentHeap(), Memory::HEAP_AUDIO);
  }
  EXPECT_EQ(getCurrentHeap(), Memory::HEAP_GENERAL);
  EXPECT_EQ(made(Memory::HEAP_AUDIO), audioBefore + 1);
  EXPECT_EQ(made(Memory::HEAP_UI), uiBefore + 1);
  EXPECT_EQ(Memory::blockHeap(a), Memory::HEAP_AUDIO);
  EXPECT_EQ(Memory::blockHeap(b), Memory::HEAP_UI);
  // Both blocks are deleted while General is current; the heap recorded in the block decides which
  // counter drops.
  delete a;
  delete b;
}

TEST(Memory, ReleaseChargesTheHeapTheBlockCameFrom) {
  void* p = Memory::allocate(100, Memory::HEAP_SCRIPT, 4);
  const uint32_t scriptLive = live(Memory::HEAP_SCRIPT);
  const uint32_t graphicsLive = live(Memory::HEAP_GRAPHICS);
  {
    // Freeing under a different current heap must lower the Script count and leave Graphics alone.
    SetHeap gx(Memory::HEAP_GRAPHICS);
    Memory::free(p);
  }
  EXPECT_EQ(live(Memory::HEAP_SCRIPT), scriptLive - 1);
  EXPECT_EQ(live(Memory::HEAP_GRAPHICS), graphicsLive);
}

TEST(Memory, CountersFollowAllocationsAndReleases) {
  const auto before = Memory::heapStats(Memory::HEAP_DATABASE);
  void* p = Memory::allocate(1000, Memory::HEAP_DATABASE, 4);
  const auto during = Memory::heapStats(Memory::HEAP_DATABASE);
  EXPECT_EQ(during.liveAllocations, before.liveAllocations + 1);
  EXPECT_EQ(during.allocationsMade, before.allocationsMade + 1);
  EXPECT_EQ(during.allocatedBytes, before.allocatedBytes + 1000);
  // The high-water mark is compared with the running byte total, so it can never be below the
  // bytes requested so far.
  EXPECT_GE(during.highWaterMark, during.allocatedBytes);
  Memory::free(p);
  const auto after = Memory::heapStats(Memory::HEAP_DATABASE);
  EXPECT_EQ(after.liveAllocations, before.liveAllocations);
  EXPECT_EQ(after.allocationsMade, before.allocationsMade + 1);
  EXPECT_EQ(after.allocatedBytes, during.allocatedBytes);  // never lowered by a release
}

TEST(Memory, EveryBlockHonoursAtLeastSixteenByteAlignment) {
  const unsigned alignments[] = {1, 4, 8, 16, 32, 64, 256, 4096, 24};
  for (unsigned a : alignments) {
    for (size_t size : {size_t{1}, size_t{7}, size_t{100}}) {
      void* p = Memory::allocate(size, -1, a);
      // Requests below 16 are raised to 16, and 24, which is not a power of two, is rounded up to
      // 32.
      const unsigned expect = a < 16 ? 16 : (a == 24 ? 32 : a);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % expect, 0u) << "alignment " << a;
      Memory::free(p);
    }
  }
  struct alignas(128) Wide {
    char c[3];
  };
  // A type aligned beyond the default makes the compiler call the aligned form of operator new, so
  // this covers that overload rather than allocate itself.
  auto wide = std::make_unique<Wide>();
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide.get()) % 128, 0u);
}

TEST(Memory, InvalidHeapAndDefaultSetHeapAssert) {
  // Valid heaps are 0 to 6, with -1 standing for the current one, so 7 and -2 are the nearest
  // invalid values on either side.
  EXPECT_EQ(assertMessageOf([] { Memory::allocate(8, 7, 4); }), "[Alloc] Not a valid heap.");
  EXPECT_EQ(assertMessageOf([] { Memory::allocate(8, -2, 4); }), "[Alloc] Not a valid heap.");
  EXPECT_EQ(assertMessageOf([] { SetHeap bad(-1); }),
            "SetHeap should never be set to the default heap; it DEFINES the default heap.");
  // The rejected SetHeap must not have changed the current heap, or later allocations would go to
  // the wrong one.
  EXPECT_EQ(getCurrentHeap(), Memory::HEAP_GENERAL);
}

TEST(Memory, DeletingNullDoesNothing) {
  const uint32_t before = live(Memory::HEAP_GENERAL);
  Memory::free(nullptr);
  delete static_cast<int*>(nullptr);
  EXPECT_EQ(live(Memory::HEAP_GENERAL), before);
}

TEST(Memory, FailedAllocationDumpsStatsAndAssertsWithTheExactTexts) {
  LogCapture log;
  AssertRecorder asserts;
  // The arguments let no allocation through first and then fail one, so the next UI request fails
  // and the one after it succeeds.
  Memory::injectFailures(Memory::HEAP_UI, 0, 1);
  EXPECT_EQ(Memory::allocate(48, Memory::HEAP_UI, 4), nullptr);
  // This has to be a fatal check, because the next line indexes the first message.
  ASSERT_EQ(asserts.count(), 1u);
  EXPECT_EQ(asserts.messages()[0], "Failed to allocate 48 bytes for UI heap.");
  EXPECT_TRUE(log.contains("Failed to allocate for UI heap."));

  const std::string stars(63, '*');
  const auto m = log.messages();
  // Guards the fixed indexes below; the dump opens with an empty line, a row of stars and then its
  // title.
  ASSERT_GE(m.size(), 6u);
  EXPECT_EQ(m[0], "");
  EXPECT_EQ(m[1], stars);
  EXPECT_EQ(m[2], "********************** MEMORY STATS DUMP **********************");
  EXPECT_TRUE(log.contains("******************** SMALL OBJECT ALLOCATOR *******************"));
  EXPECT_TRUE(log.contains("************************ Slow Gfx HEAP ************************"));
  EXPECT_TRUE(log.contains("Number of Heaps: 0"));
  EXPECT_TRUE(log.contains("Fragmentation: 0 %"));
  EXPECT_TRUE(log.contains("******************** END MEMORY STATS DUMP ********************"));
  // The assertion's box and debugger lines follow the dump.
  ASSERT_EQ(log.boxes().size(), 1u);
  EXPECT_EQ(log.boxes()[0].caption, "Assertion Failure");
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the file path after it open.
  EXPECT_EQ(log.boxes()[0].text.rfind("Failed to allocate 48 bytes for UI heap.\n File: ", 0), 0u);

  // The next allocation succeeds again.
  void* p = Memory::allocate(48, Memory::HEAP_UI, 4);
  EXPECT_NE(p, nullptr);
  Memory::free(p);
}

TEST(Memory, RequestsTheRecordsCannotHoldFailCleanly) {
  AssertRecorder asserts;
  LogCapture log;
  // 5 GiB is 5368709120 bytes, above the 4294967295 that a 32-bit size can hold. The request has
  // to fail with the usual report, not wrap round to a small block.
  EXPECT_EQ(Memory::allocate(size_t{5} << 30, Memory::HEAP_GRAPHICS, 4), nullptr);
  EXPECT_EQ(asserts.count(), 1u);
  EXPECT_TRUE(log.contains("Failed to allocate for Graphics heap."));
}

// allocate reports failure by returning null, but the language requires the throwing operator new
// to raise std::bad_alloc. The operators are called directly because a compiler may remove a
// matching new and delete expression.
TEST(Memory, ThrowingNewTurnsAReturnedFailureIntoBadAlloc) {
  AssertRecorder asserts;
  LogCapture log;
  bool threw = false;
  {
    // operator new takes no heap argument, so the scope steers it to the heap on which the failure
    // is armed.
    SetHeap script(Memory::HEAP_SCRIPT);
    Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 1);
    try {
      ::operator delete[](::operator new[](16));
    } catch (const std::bad_alloc&) {
      threw = true;
    }
  }
  EXPECT_TRUE(threw);
  EXPECT_EQ(asserts.count(), 1u);
}

TEST(Memory, FailurePathWhoseSinkAllocatesDoesNotDeadlock) {
  // The capture sink and the recorder allocate while the failure is reported;
  // the allocator mutex must not be held then.
  AssertRecorder asserts;
  LogCapture log;
  Memory::injectFailures(Memory::HEAP_SLOW_GFX, 0, 1);
  // A second thread keeps using the allocator while the failure is reported. If the report ran
  // under the mutex, this test would hang instead of failing.
  std::thread other([] {
    for (int i = 0; i < 1000; ++i) delete new int(i);
  });
  EXPECT_EQ(Memory::allocate(16, Memory::HEAP_SLOW_GFX, 4), nullptr);
  other.join();
  EXPECT_EQ(asserts.count(), 1u);
}

TEST(Memory, ThreadsAllocatingAtOnceKeepTheCountsExact) {
  // Eight threads over four heaps put two on each, so each heap gains 2 * 5000 = 10000 allocations
  // while its live count returns to the start.
  const int heaps[] = {Memory::HEAP_GRAPHICS, Memory::HEAP_AUDIO, Memory::HEAP_SCRIPT, Memory::HEAP_SLOW_GFX};
  uint32_t liveBefore[4], madeBefore[4];
  for (int i = 0; i < 4; ++i) {
    liveBefore[i] = live(heaps[i]);
    madeBefore[i] = made(heaps[i]);
  }
  constexpr int kPerThread = 5000;
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([t, &heaps] {
      std::vector<void*> held;
      for (int i = 0; i < kPerThread; ++i) {
        held.push_back(Memory::allocate(16 + (i % 240), heaps[t % 4], 4));
        // Holding up to 32 blocks and releasing the oldest keeps many blocks of different sizes
        // alive at once, so frees do not simply mirror the latest allocation.
        if (held.size() > 32) {
          Memory::free(held.front());
          held.erase(held.begin());
        }
      }
      // The blocks still held must go back here, or the live counts checked after the joins would
      // be too high.
      for (void* p : held) Memory::free(p);
    });
  }
  for (auto& th : threads) th.join();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(live(heaps[i]), liveBefore[i]);
    EXPECT_EQ(made(heaps[i]), madeBefore[i] + 2 * kPerThread);
  }
}

// A released small block comes back for a later request of its size class,
// whatever heap and size that asks for: the block is charged, sized and
// writable as asked (AddressSanitizer sees any byte beyond the runtime's
// block), also after it was resized.
TEST(Memory, ReusedSmallBlocksAreChargedAndSizedAsAsked) {
  struct Step {
    size_t first;
    size_t resized;  // 0: not resized
    size_t second;
    int heap;
  };
  // Counted in steps of 16 bytes, 17 and 32 share a step, as do 256 and 241, and 1 and 16. The
  // resized rows check that reuse follows the block's real room: after 40 grows to 600, a request
  // for 48 must still be sized and charged as 48.
  const Step steps[] = {
      {17, 0, 32, Memory::HEAP_UI},           {32, 20, 32, Memory::HEAP_SCRIPT},
      {256, 0, 241, Memory::HEAP_AUDIO},      {1, 0, 16, Memory::HEAP_DATABASE},
      {100, 250, 256, Memory::HEAP_GRAPHICS}, {300, 0, 300, Memory::HEAP_UI},
      {40, 600, 48, Memory::HEAP_SLOW_GFX},
  };
  for (const Step& s : steps) {
    const uint32_t generalLive = live(Memory::HEAP_GENERAL);
    const auto before = Memory::heapStats(s.heap);
    void* a = Memory::allocate(s.first, Memory::HEAP_GENERAL, 4);
    // Resizing may move the block, so the old pointer has to be replaced before the free.
    if (s.resized) a = Memory::reallocate(a, s.resized);
    Memory::free(a);
    void* b = Memory::allocate(s.second, s.heap, 4);
    ASSERT_NE(b, nullptr);
    // Writes the full requested size, so a reused block with too little room is caught here.
    std::memset(b, 0xAB, s.second);
    // The size reported is the one asked for, not the rounded size class or the size of the
    // previous use.
    EXPECT_EQ(Memory::blockSize(b), s.second) << s.first;
    EXPECT_EQ(Memory::blockHeap(b), s.heap) << s.first;
    const auto during = Memory::heapStats(s.heap);
    EXPECT_EQ(during.liveAllocations, before.liveAllocations + 1) << s.first;
    EXPECT_EQ(during.allocationsMade, before.allocationsMade + 1) << s.first;
    EXPECT_EQ(during.allocatedBytes, before.allocatedBytes + s.second) << s.first;
    // The first block was charged to General and released, so reusing its memory for another heap
    // must leave no trace there.
    EXPECT_EQ(live(Memory::HEAP_GENERAL), generalLive) << s.first;
    Memory::free(b);
    EXPECT_EQ(live(s.heap), before.liveAllocations) << s.first;
  }
}

TEST(Memory, CountsStayExactBeyondThePerThreadSlots) {
  // More threads than there are private counter slots: the late ones share
  // one slot, and blocks released on another thread still balance.
  const uint32_t liveBefore = live(Memory::HEAP_AUDIO);
  const uint32_t madeBefore = made(Memory::HEAP_AUDIO);
  // Sized in advance, so each thread writes its own element and needs no lock: round 1, thread 5
  // uses index 105.
  std::vector<void*> handedOver(200);
  // The first hundred threads have ended before the second hundred start, which also covers counts
  // left behind by finished threads.
  for (int round = 0; round < 2; ++round) {
    std::vector<std::thread> threads;
    for (int t = 0; t < 100; ++t)
      threads.emplace_back([&, t, round] {
        for (int i = 0; i < 50; ++i) Memory::free(Memory::allocate(24, Memory::HEAP_AUDIO, 4));
        handedOver[round * 100 + t] = Memory::allocate(8, Memory::HEAP_AUDIO, 4);
      });
    for (auto& th : threads) th.join();
  }
  EXPECT_EQ(live(Memory::HEAP_AUDIO), liveBefore + 200);
  for (void* p : handedOver) Memory::free(p);  // released on the main thread
  EXPECT_EQ(live(Memory::HEAP_AUDIO), liveBefore);
  // Each of the 200 threads makes 50 short-lived blocks and one that it hands over, so 200 * 51 =
  // 10200 in all.
  EXPECT_EQ(made(Memory::HEAP_AUDIO), madeBefore + 200 * 51);
}

TEST(Memory, ReallocateKeepsHeapContentsAndAlignment) {
  const uint32_t liveBefore = live(Memory::HEAP_UI);
  auto* p = static_cast<unsigned char*>(Memory::allocate(10, Memory::HEAP_UI, 4));
  for (int i = 0; i < 10; ++i) p[i] = static_cast<unsigned char>(i + 1);
  {
    SetHeap other(Memory::HEAP_AUDIO);  // the block keeps its own heap
    // Growing from 10 to 100000 bytes must carry over the first ten and keep the UI heap, although
    // Audio is current.
    p = static_cast<unsigned char*>(Memory::reallocate(p, 100000));
  }
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(Memory::blockHeap(p), Memory::HEAP_UI);
  EXPECT_EQ(Memory::blockSize(p), 100000u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(p[i], i + 1);
  p[99999] = 7;
  p = static_cast<unsigned char*>(Memory::reallocate(p, 3));
  // Shrinking to 3 bytes keeps the values 1, 2, 3; bytes past the new size may no longer be read.
  EXPECT_EQ(p[2], 3);
  // Two resizes still count as one live block.
  EXPECT_EQ(live(Memory::HEAP_UI), liveBefore + 1);
  Memory::free(p);
  EXPECT_EQ(live(Memory::HEAP_UI), liveBefore);

  void* wide = Memory::allocate(8, Memory::HEAP_UI, 256);
  static_cast<char*>(wide)[7] = 'w';
  // The new size comes without an alignment, so the 256 given at allocation has to be remembered
  // with the block.
  wide = Memory::reallocate(wide, 5000);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 256, 0u);
  EXPECT_EQ(static_cast<char*>(wide)[7], 'w');
  Memory::free(wide);

  // A null block makes reallocate act as a fresh allocation from the current heap.
  void* fresh = Memory::reallocate(nullptr, 4);
  EXPECT_EQ(Memory::blockHeap(fresh), Memory::HEAP_GENERAL);
  Memory::free(fresh);
}

TEST(Memory, FailedReallocateLeavesTheBlockAsItWas) {
  AssertRecorder asserts;
  LogCapture log;
  auto* p = static_cast<char*>(Memory::allocate(4, Memory::HEAP_SCRIPT, 4));
  p[0] = 'k';
  Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 1);
  // The null result is not stored in p: after a failed resize the caller still owns the old block,
  // with its contents, and must free it.
  EXPECT_EQ(Memory::reallocate(p, 64), nullptr);
  EXPECT_EQ(asserts.count(), 1u);
  EXPECT_EQ(p[0], 'k');
  Memory::free(p);
}

TEST(Memory, HeapNames) {
  const char* names[] = {"Graphics", "Audio", "UI", "Database", "General", "Script", "Slow Gfx"};
  const char* shorts[] = {"Gx", "Aud", "UI", "DB", "Gen", "Scr", "SGx"};
  for (int i = 0; i < 7; ++i) {
    EXPECT_STREQ(Memory::heapName(i), names[i]);
    EXPECT_STREQ(Memory::heapShortName(i), shorts[i]);
  }
  // An index one past the last heap gives an empty string, so the result can be printed without a
  // null check.
  EXPECT_STREQ(Memory::heapName(7), "");
}

}  // namespace
