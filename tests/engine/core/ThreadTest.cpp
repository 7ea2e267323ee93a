/*
 * Runs Thread, ScopedLock and ThreadData against real threads. Worker supplies the thread routines
 * and the atomic flags through which a test sees what ran. A created thread waits for resume(),
 * and suspend() returns only when the routine has, so a looping routine must be told to stop
 * first. Only the sleep test replaces the clock.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "FakeClock.h"
#include "Memory.h"
#include "TestAssert.h"
#include "Thread.h"
#include "ThreadData.h"

namespace {

struct Worker {
  std::atomic<bool> ran{false};
  std::atomic<bool> stop{false};
  std::atomic<int> loops{0};
  std::mutex m;
  std::condition_variable wake;

  static unsigned once(void* self) {
    static_cast<Worker*>(self)->ran = true;
    return 0;
  }
  // Runs until told to stop, waiting on its wake-up between passes.
  static unsigned untilStopped(void* p) {
    auto* w = static_cast<Worker*>(p);
    w->ran = true;
    std::unique_lock<std::mutex> lock(w->m);
    while (!w->stop) {
      ++w->loops;
      // Waiting releases m, which lets requestStop() take it. Two counted loops therefore mean
      // that the routine has come back from a wait.
      w->wake.wait_for(lock, std::chrono::milliseconds(50));
    }
    return 0;
  }
  void requestStop() {
    {
      // Setting stop under the lock keeps it from falling between the loop's check and its wait;
      // the wake-up would be lost there and the stop noticed only after the 50 ms timeout.
      std::lock_guard<std::mutex> lock(m);
      stop = true;
    }
    wake.notify_all();
  }
};

TEST(Thread, RunsOnlyAfterResume) {
  Worker w;
  Thread t;
  ASSERT_TRUE(t.create(&Worker::once, 8 * 1024, 2, &w));
  // Gives a routine that started too early time to show itself.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(w.ran);
  t.resume();
  t.suspend();  // waits for the routine to return
  EXPECT_TRUE(w.ran);
  EXPECT_FALSE(t.hasThread());
}

TEST(Thread, ReleasedBeforeResumeNeverRuns) {
  Worker w;
  {
    Thread t;
    ASSERT_TRUE(t.create(&Worker::once, 0, 2, &w));
    t.release();
  }
  EXPECT_FALSE(w.ran);
}

TEST(Thread, StopsCooperativelyWhileTheAllocatorIsBusy) {
  Worker w;
  Thread t;
  ASSERT_TRUE(t.create(&Worker::untilStopped, 8 * 1024, 3, &w));
  t.resume();
  std::atomic<bool> allocating{true};
  std::thread churn([&] {
    while (allocating) delete[] new char[64];
  });
  while (w.loops.load() < 2) std::this_thread::yield();
  // Must come before suspend(), which would otherwise wait for a loop that never ends. The churn
  // thread goes on allocating until suspend() has returned.
  w.requestStop();
  t.suspend();
  allocating = false;
  churn.join();
  EXPECT_TRUE(w.ran);
}

TEST(Thread, PriorityLevelsMapToTheFiveLevels) {
  struct Case {
    int level;
    int mapped;
    int nice;
  };
  // Levels outside 0 to 4 are treated as level 2: both 7 and -1 give mapped 2 and nice 0.
  const Case cases[] = {{0, 0, 19}, {1, 1, 5}, {2, 2, 0}, {3, 3, -5}, {4, 4, -15}, {7, 2, 0}, {-1, 2, 0}};
  for (const auto& c : cases) {
    Worker w;
    Thread t;
    ASSERT_TRUE(t.create(&Worker::once, 0, c.level, &w));
    EXPECT_EQ(t.mappedPriority(), c.mapped) << c.level;
    EXPECT_EQ(Thread::niceForLevel(c.level), c.nice) << c.level;
    t.resume();
    t.release();
  }
}

TEST(Thread, MainThreadRecord) {
  Thread::setMainThread();
  EXPECT_TRUE(Thread::isMainThread());
  // Starts as true, so the check fails unless the other thread really writes false.
  bool other = true;
  std::thread([&] { other = Thread::isMainThread(); }).join();
  EXPECT_FALSE(other);
}

TEST(Thread, SleepTruncatesToWholeMilliseconds) {
  FakeClock clock;
  Thread::sleep(0.0015f);
  // 0.0015 s is 1.5 ms and counts as 1. The clock adds up, so 250 ms more make 251.
  EXPECT_EQ(clock.slept(), 1u);
  Thread::sleep(0.0f);  // yields: zero milliseconds
  EXPECT_EQ(clock.slept(), 1u);
  Thread::sleep(0.25f);
  EXPECT_EQ(clock.slept(), 251u);
}

TEST(ScopedLock, IsRecursiveForItsOwnerAndExcludesOthers) {
  KivMutex mutex;
  std::atomic<bool> otherGotIt{false};
  {
    ScopedLock outer(&mutex);
    ScopedLock inner(&mutex);  // the owner may take it again
    // Another thread has to try, since the owner's own attempt would succeed on a recursive lock.
    std::thread other([&] { otherGotIt = mutex.tryLock(); });
    other.join();
  }
  EXPECT_FALSE(otherGotIt);
  ScopedLock none(nullptr);  // holds nothing
  std::thread after([&] {
    otherGotIt = mutex.tryLock();
    if (otherGotIt) mutex.unlock();
  });
  after.join();
  EXPECT_TRUE(otherGotIt);
}

TEST(ThreadData, SlotZeroHoldsTheCurrentHeap) {
  // The allocator has initialised the table with the current heap.
  EXPECT_TRUE(ThreadData::isSet(0));
  EXPECT_EQ(ThreadData::getOrDefault(0, 1), static_cast<unsigned>(Memory::HEAP_GENERAL));
  {
    SetHeap ui(Memory::HEAP_UI);
    EXPECT_EQ(ThreadData::get(0), static_cast<unsigned>(Memory::HEAP_UI));
  }
  EXPECT_FALSE(ThreadData::isSet(1));
  EXPECT_EQ(assertMessageOf([] { ThreadData::get(1); }), "Cannot access thread data of that index");
  EXPECT_EQ(assertMessageOf([] { ThreadData::create(3); }), "Cannot access thread data of that index");
}

}  // namespace
