/*
 * Checks the growable array template with ints, constructed records, strings and owned pointers,
 * and the streaming of its int32 variant. Assertions are watched in two ways: assertMessageOf
 * gives back the message a call raised, while an AssertRecorder lets the call run on so that its
 * fallback result can be read. Several tests shrink an array and grow it again within its capacity
 * to look at the slots beyond the count, which keep their former contents. Storage is also taken
 * from a caller's buffer and from a heap made to fail.
 */
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "KivArray.h"
#include "KivWString.h"
#include "LogCapture.h"
#include "MemorySerializer.h"
#include "TestAssert.h"

namespace {

template <class T>
std::vector<T> contents(const KivArray<T>& a) {
  return std::vector<T>(a.begin(), a.end());
}

TEST(KivArray, GrowsByCapacityClampedToEightAnd512) {
  // A growth step adds the current capacity, held between 8 and 512: 0 becomes 8, 256 becomes 512,
  // and from then on 512 is added, so 1024 goes to 1536 and not to 2048.
  KivArray<int> a;
  std::vector<unsigned> seen;
  // The last of the 1537 adds is the first that no longer fits in 1536, which brings out the final
  // step to 2048.
  for (int i = 0; i < 1537; ++i) {
    a.add(i);
    if (seen.empty() || seen.back() != a.capacity()) seen.push_back(a.capacity());
  }
  EXPECT_EQ(seen, (std::vector<unsigned>{8, 16, 32, 64, 128, 256, 512, 1024, 1536, 2048}));
  for (int i = 0; i < 1537; ++i) ASSERT_EQ(a[i], i);
}

TEST(KivArray, SetSizeJumpsStraightToLargerRequests) {
  struct Case {
    unsigned before, request, capacity;
  };
  // The new capacity is the larger of the request and one growth step. From 600, a request for 601
  // gives 600 + 512 = 1112; from 1024, a request for 5000 is beyond 1536 and is taken as it is.
  const Case cases[] = {{0, 1000, 1000}, {0, 5, 8},        {0, 8, 8},          {0, 9, 9},         {8, 9, 16},
                        {16, 20, 32},    {600, 601, 1112}, {1024, 1025, 1536}, {1024, 5000, 5000}};
  for (const auto& c : cases) {
    KivArray<int> a;
    // With before at 0 the array is left untouched, so the request makes its first allocation.
    if (c.before) a.setSize(c.before);
    a.setSize(c.request);
    EXPECT_EQ(a.capacity(), c.capacity) << c.before << " -> " << c.request;
    EXPECT_EQ(a.count(), c.request);
  }
}

TEST(KivArray, ShrinkingKeepsCapacityAndOldElements) {
  KivArray<int> plain;
  for (int i = 0; i < 10; ++i) plain.add(i * 10);
  plain.setSize(3);
  EXPECT_EQ(plain.capacity(), 16u);
  plain.setSize(10);
  EXPECT_EQ(plain[9], 90);  // plain slots keep their bytes

  KivArray<KivWString> objects;
  objects.add("one");
  objects.add("two");
  objects.add("three");
  objects.setSize(1);
  objects.setSize(3);
  EXPECT_TRUE(objects[2] == KivWString("three"));  // object slots keep their values
  objects.setSize(20);                             // growth moves the live ones only
  EXPECT_TRUE(objects[0] == KivWString("one"));
  // Slot 19 lies beyond the old storage, so it holds a newly constructed, empty string.
  EXPECT_EQ(objects[19].length(), 0u);
}

// A record whose constructor sets its fields is an object element even when it
// is trivially copyable: every new slot is constructed.
struct Preset {
  Preset() : value(7) {}
  int value;
};

TEST(KivArray, RecordsWithConstructorsGetConstructedSlots) {
  // This is the premise of the test: the type could be copied as bytes, yet its new slots must
  // still run the constructor.
  static_assert(std::is_trivially_copyable_v<Preset>);
  KivArray<Preset> a;
  a.setSize(3);
  EXPECT_EQ(a[2].value, 7);
  a[0].value = 1;
  a.setSize(40);
  EXPECT_EQ(a[0].value, 1);
  EXPECT_EQ(a[39].value, 7);
}

TEST(KivArray, RemoveCases) {
  struct Case {
    std::vector<int> before;
    unsigned index, n;
    bool result;
    std::vector<int> after;
    const char* assertion;
  };
  // The count n is cut to what remains: from index 2 of five elements, a request for 10 removes
  // three. Index 0xFFFFFFFF, which indexOf returns for a miss, is refused quietly, whereas an
  // index equal to the count is refused with an assertion.
  const Case cases[] = {
      {{1, 2, 3, 4, 5}, 2, 10, true, {1, 2}, nullptr},
      {{1, 2, 3}, 1, 1, true, {1, 3}, nullptr},
      {{1, 2, 3}, 0, 3, true, {}, nullptr},
      {{1, 2, 3}, 0, 0, true, {1, 2, 3}, nullptr},
      {{1, 2, 3}, 2, 0xFFFFFFFFu, true, {1, 2}, nullptr},  // index + n computed in 64 bits
      {{1, 2, 3}, 1, 0xFFFFFFFEu, true, {1}, nullptr},
      {{1, 2, 3}, 0xFFFFFFFFu, 1, false, {1, 2, 3}, nullptr},
      {{1, 2, 3}, 3, 1, false, {1, 2, 3}, "Out of bounds array access"},
      {{}, 0, 1, false, {}, "Out of bounds array access"},
  };
  for (const auto& c : cases) {
    KivArray<int> a;
    for (int v : c.before) a.add(v);
    // The recorder starts after the array is filled, so its count belongs to remove() alone.
    AssertRecorder recorder;
    EXPECT_EQ(a.remove(c.index, c.n), c.result) << c.index << "," << c.n;
    EXPECT_EQ(contents(a), c.after) << c.index << "," << c.n;
    if (c.assertion)
      EXPECT_TRUE(recorder.saw(c.assertion));
    else
      EXPECT_EQ(recorder.count(), 0u);
  }
}

TEST(KivArray, RemoveMovesObjectElementsDown) {
  KivArray<KivWString> a;
  for (const char* s : {"a", "b", "c", "d"}) a.add(s);
  EXPECT_TRUE(a.remove(1, 2));
  ASSERT_EQ(a.count(), 2u);
  EXPECT_TRUE(a[0] == KivWString("a"));
  EXPECT_TRUE(a[1] == KivWString("d"));
}

// Slots left behind by remove and pop still hold valid objects (copies), so
// growing back within the capacity exposes usable values.
TEST(KivArray, RemoveAndPopLeaveValidObjectsBehind) {
  KivArray<KivWString> a;
  for (const char* s : {"a", "b", "c", "d"}) a.add(s);
  EXPECT_TRUE(a.remove(1, 1));
  EXPECT_TRUE(a.pop() == KivWString("d"));
  ASSERT_EQ(a.count(), 2u);
  // remove() shifted c and d down and left a d in slot 3; pop() then left the d in slot 2. Four
  // still fits the capacity of 8, so both slots come back as they were.
  a.setSize(4);
  AssertRecorder recorder;
  EXPECT_TRUE(a[2] == KivWString("d"));
  EXPECT_TRUE(a[3] == KivWString("d"));
  EXPECT_EQ(a[2].length(), 1u);
  EXPECT_EQ(recorder.count(), 0u);
}

TEST(KivArray, IndexOfRanges) {
  KivArray<int> a;
  for (int v : {5, 7, 5, 9, 5}) a.add(v);
  // An end of -1 becomes 0xFFFFFFFF and stands for the last element. Other ends are inclusive,
  // which is why 5 is already invalid for five elements.
  EXPECT_EQ(a.indexOf(5, 0, -1), 0u);
  EXPECT_EQ(a.lastIndexOf(5, 0, -1), 4u);
  EXPECT_EQ(a.indexOf(5, 1, 3), 2u);
  EXPECT_EQ(a.lastIndexOf(5, 0, 3), 2u);
  // indexOf reports a miss as 0xFFFFFFFF, findIndex as -1.
  EXPECT_EQ(a.indexOf(8, 0, -1), 0xFFFFFFFFu);
  EXPECT_EQ(a.findIndex(9), 3);
  EXPECT_EQ(a.findIndex(8), -1);

  struct Case {
    unsigned start, end;
    const char* first;
    const char* last;
  };
  const Case cases[] = {
      {5, 0xFFFFFFFFu, "Invalid start range passed to KivArray<T>::indexOf",
       "Invalid start range passed to KivArray<T>::lastIndexOf"},
      {0, 5, "Invalid end range passed to KivArray<T>::indexOf",
       "Invalid end range passed to KivArray<T>::lastIndexOf"},
      {3, 1, "Invalid range values passed to KivArray<T>::indexOf",
       "Invalid range values passed to KivArray<T>::lastIndexOf"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(assertMessageOf([&] { a.indexOf(5, c.start, c.end); }), c.first);
    EXPECT_EQ(assertMessageOf([&] { a.lastIndexOf(5, c.start, c.end); }), c.last);
    AssertRecorder recorder;
    EXPECT_EQ(a.indexOf(5, c.start, c.end), 0xFFFFFFFFu);
  }
  KivArray<int> empty;
  EXPECT_EQ(empty.findIndex(1), -1);
  // An empty array has no valid start, so even 0 asserts here, while findIndex above just reports
  // a miss.
  EXPECT_EQ(assertMessageOf([&] { empty.indexOf(1, 0, -1); }),
            "Invalid start range passed to KivArray<T>::indexOf");
}

TEST(KivArray, AddingOwnElementWhileGrowing) {
  KivArray<int> ints;
  for (int i = 0; i < 8; ++i) ints.add(100 + i);
  // The array must be exactly full, so that the next add replaces the buffer its own argument
  // refers into. The value has to survive that move.
  ASSERT_EQ(ints.count(), ints.capacity());
  ints.add(ints[3]);
  EXPECT_EQ(ints[8], 103);

  KivArray<KivWString> strings;
  for (int i = 0; i < 8; ++i) strings.add(KivWString::fromInt(i) + " long enough to live on the heap");
  ASSERT_EQ(strings.count(), strings.capacity());
  strings.add(strings[5]);
  EXPECT_TRUE(strings[8] == KivWString("5 long enough to live on the heap"));
}

TEST(KivArray, OutOfBoundsAccessPopAndSwap) {
  KivArray<int> a;
  EXPECT_EQ(assertMessageOf([&] { a[0] = 1; }), "Out of bounds array access");
  EXPECT_EQ(assertMessageOf([&] { a.pop(); }), "Out of bounds array access");
  a.add(1);
  a.add(2);
  // The cast selects the const operator[], which has its own bounds check; index 2 is the first
  // one past the end.
  EXPECT_EQ(assertMessageOf([&] { (void)static_cast<const KivArray<int>&>(a)[2]; }),
            "Out of bounds array access");
  EXPECT_EQ(assertMessageOf([&] { a.swap(0, 2); }), "Out of bounds array access");
  a.swap(0, 1);
  EXPECT_EQ(contents(a), (std::vector<int>{2, 1}));
  EXPECT_EQ(a.pop(), 1);
  EXPECT_EQ(a.count(), 1u);
}

// A write through a bad index must not change what later bad accesses give.
TEST(KivArray, OutOfBoundsFallbackIsFreshEachTime) {
  AssertRecorder recorder;
  KivArray<int> ints;
  ints[5] = 42;
  EXPECT_EQ(std::as_const(ints)[5], 0);
  EXPECT_EQ(ints[0], 0);
  KivArray<KivWString> strings;
  strings[3] = "junk";
  const KivWString& bad = std::as_const(strings)[3];
  EXPECT_EQ(bad.count(), 1u);
  EXPECT_EQ(bad.hash(), 0u);
  KivWString text("abc");
  text[9] = u'x';
  EXPECT_EQ(std::as_const(text)[9], 0);
  // Seven bad accesses: three on ints, two on strings and two on text, reads and writes alike.
  EXPECT_EQ(recorder.count(), 7u);
  EXPECT_TRUE(recorder.saw("Out of bounds array access"));
}

TEST(KivArray, ExternalBufferRefusesGrowth) {
  int storage[4] = {1, 2, 3, 4};
  KivArray<int> a;
  // Capacity is 4 and count 2, so growing to 4 stays within the buffer and exposes the 3 and 4
  // already stored there.
  a.attachExternal(storage, 4, 2);
  a.setSize(4);
  EXPECT_EQ(a[3], 4);
  {
    LogCapture log;
    EXPECT_EQ(assertMessageOf([&] { a.grow(5); }), "");
    EXPECT_TRUE(log.contains("Can't grow an array of external buffer with buffer size (4) to 5"));
  }
  {
    LogCapture log;
    AssertRecorder recorder;
    a.setSize(6);
    a.add(9);
    // Each refused call asserts once and leaves the count at 4, still on the caller's storage.
    EXPECT_EQ(recorder.count(), 2u);
    EXPECT_FALSE(log.containsFragment("Can't grow"));  // only grow() writes the log line
  }
  EXPECT_EQ(a.count(), 4u);
  EXPECT_EQ(a.data(), storage);
  a.clear();
  EXPECT_EQ(a.count(), 0u);
  EXPECT_EQ(a.capacity(), 0u);
  // The destructor leaves the buffer alone (ASan would report a bad free).
}

TEST(KivArray, AllocationFailureAsserts) {
  KivArray<int> a;
  AssertRecorder recorder;
  // The failure is armed just before setSize() and disarmed right after it, so that nothing else
  // allocating from this heap is hit.
  Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 1);
  SetHeap heap(Memory::HEAP_SCRIPT);
  a.setSize(3);
  Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 0);
  EXPECT_TRUE(recorder.saw("Buffer allocation failed"));
  EXPECT_EQ(a.count(), 0u);
  EXPECT_EQ(a.capacity(), 0u);
}

// Counts deletions in a variable outside the object, so the number can be read once the object is
// gone.
struct Owned {
  explicit Owned(int* deaths) : deaths(deaths) {}
  ~Owned() { ++*deaths; }
  int* deaths;
};

TEST(KivArray, DeleteRangeAndDeleteAll) {
  int deaths = 0;
  KivArray<Owned*> a;
  for (int i = 0; i < 5; ++i) a.add(new Owned(&deaths));
  // A null entry is allowed. After deleteRange(1, 2) three objects and the null are left, so
  // deleteAll() raises the deaths from 2 to 5.
  a.add(nullptr);
  a.deleteRange(1, 2);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(a.count(), 4u);
  // Unlike remove(), deleteRange() doesn't cut the range to fit: 3 + 2 goes beyond the count of 4,
  // so the call asserts and deletes nothing.
  EXPECT_EQ(assertMessageOf([&] { a.deleteRange(3, 2); }), "Out of bounds array access");
  EXPECT_EQ(assertMessageOf([&] { a.deleteRange(1, 0xFFFFFFFFu); }),
            "Out of bounds array access");  // no wrap
  EXPECT_EQ(deaths, 2);
  // The flag decides whether the storage goes too: false keeps the capacity of 8, true brings it
  // to 0.
  a.deleteAll(false);
  EXPECT_EQ(deaths, 5);
  EXPECT_EQ(a.count(), 0u);
  EXPECT_EQ(a.capacity(), 8u);
  a.add(new Owned(&deaths));
  a.deleteAll(true);
  EXPECT_EQ(deaths, 6);
  EXPECT_EQ(a.capacity(), 0u);
}

TEST(KivArray, CopiesAreDeep) {
  KivArray<KivWString> a;
  a.add("x");
  KivArray<KivWString> b(a);
  b[0] = "y";
  EXPECT_TRUE(a[0] == KivWString("x"));
  KivArray<KivWString> c;
  c.assign(b);
  EXPECT_TRUE(c[0] == KivWString("y"));
  KivArray<KivWString> d(std::move(c));
  EXPECT_EQ(c.count(), 0u);
  EXPECT_TRUE(d[0] == KivWString("y"));
}

TEST(GInt32Array, StreamsCountThenLittleEndianElements) {
  GInt32Array a;
  for (int v : {1, -2, 0x01020304}) a.add(v);
  MemorySerializer out;
  a.serialize(out);
  // The count 3 comes first, then four bytes for each element with the lowest first, so -2 is FE
  // FF FF FF.
  const std::vector<uint8_t> expected = {3, 0, 0, 0, 1, 0, 0, 0, 0xFE, 0xFF, 0xFF, 0xFF, 4, 3, 2, 1};
  EXPECT_EQ(out.data(), expected);

  MemorySerializer in(out.data());
  GInt32Array b;
  // An element already present shows that reading replaces the contents and doesn't append to
  // them.
  b.add(77);
  b.serialize(in);
  EXPECT_EQ(contents(b), (std::vector<int32_t>{1, -2, 0x01020304}));

  GInt32Array empty;
  MemorySerializer emptyOut;
  empty.serialize(emptyOut);
  EXPECT_EQ(emptyOut.data(), (std::vector<uint8_t>{0, 0, 0, 0}));
  MemorySerializer emptyIn(emptyOut.data());
  b.serialize(emptyIn);
  EXPECT_EQ(b.count(), 0u);
}

TEST(GInt32Array, ShortStreamLeavesZeros) {
  // The stream promises three elements but holds only the first, 7. The other two must read as
  // zero and not as the 9s stored before.
  MemorySerializer in(std::vector<uint8_t>{3, 0, 0, 0, 7, 0, 0, 0});
  GInt32Array a;
  for (int v : {9, 9, 9}) a.add(v);
  a.serialize(in);
  EXPECT_TRUE(in.shortRead());
  EXPECT_EQ(contents(a), (std::vector<int32_t>{7, 0, 0}));
}

TEST(GInt32Array, RefusesAnAbsurdCountFromADamagedStream) {
  // Read lowest byte first, the count is 0x7FFFFFFF, or 2147483647, with only four bytes behind
  // it. Refusing it also drops the 5 the array held.
  MemorySerializer in(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0x7F, 1, 2, 3, 4});
  GInt32Array a;
  a.add(5);
  LogCapture log;
  a.serialize(in);
  EXPECT_EQ(a.count(), 0u);
  EXPECT_TRUE(log.contains("Refusing to read an array of 2147483647 elements"));
}

}  // namespace
