/*
 * Tests a doubly linked list closed into a ring by a sentinel node, which sits both before the
 * first element and after the last and is also what find() returns for a miss. Contents are read
 * by walking the links in both directions, since a wrong prev link wouldn't show in a forward
 * walk. Other tests cover deep copies, deletion of pointed-to objects and failed allocations.
 */
#include <gtest/gtest.h>

#include <vector>

#include "KivList.h"
#include "KivWString.h"
#include "TestAssert.h"

namespace {

std::vector<int> forward(const KivList<int>& list) {
  std::vector<int> out;
  for (auto* n = list.sentinel()->next; n != list.sentinel(); n = n->next) out.push_back(n->value);
  return out;
}

std::vector<int> backward(const KivList<int>& list) {
  std::vector<int> out;
  for (auto* n = list.sentinel()->prev; n != list.sentinel(); n = n->prev) out.push_back(n->value);
  return out;
}

TEST(KivList, InsertAroundTheSentinel) {
  KivList<int> back;
  // The sentinel's prev is the last node, so inserting before it appends; inserting after it, as
  // below, puts each value in front and reverses the order.
  for (int i = 1; i <= 4; ++i) back.insertBefore(i, back.sentinel());
  EXPECT_EQ(forward(back), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(backward(back), (std::vector<int>{4, 3, 2, 1}));

  KivList<int> front;
  for (int i = 1; i <= 4; ++i) front.insert(i, front.sentinel());
  EXPECT_EQ(forward(front), (std::vector<int>{4, 3, 2, 1}));
  EXPECT_EQ(front.count(), 4u);

  auto* two = back.find(2);
  back.insert(20, two);
  back.insertBefore(15, two);
  EXPECT_EQ(forward(back), (std::vector<int>{1, 15, 2, 20, 3, 4}));
  EXPECT_EQ(backward(back), (std::vector<int>{4, 3, 20, 2, 15, 1}));
}

TEST(KivList, FindRemoveAndClear) {
  KivList<int> list;
  EXPECT_EQ(list.find(1), list.sentinel());
  EXPECT_FALSE(list.remove(1));
  for (int v : {1, 2, 1, 3}) list.pushBack(v);
  auto* three = list.find(3);
  EXPECT_TRUE(list.remove(1));  // the first one only
  EXPECT_EQ(forward(list), (std::vector<int>{2, 1, 3}));
  EXPECT_FALSE(list.remove(7));
  EXPECT_EQ(list.find(3), three);  // nodes keep their addresses
  EXPECT_TRUE(list.remove(3));
  EXPECT_TRUE(list.remove(2));
  EXPECT_TRUE(list.remove(1));
  EXPECT_EQ(list.count(), 0u);
  // An emptied list must have its sentinel linked to itself both ways again, or the pushes that
  // follow would attach to freed nodes.
  EXPECT_EQ(list.sentinel()->next, list.sentinel());
  EXPECT_EQ(list.sentinel()->prev, list.sentinel());
  for (int v : {1, 2, 3}) list.pushBack(v);
  list.clear();
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(list.sentinel()->next, list.sentinel());
  EXPECT_EQ(list.sentinel()->prev, list.sentinel());
}

TEST(KivList, HoldsStringsAndCopiesDeeply) {
  KivList<KivWString> list;
  list.pushBack("alpha");
  list.pushBack("beta");
  KivList<KivWString> copy(list);
  // The change is made in the original after copying, so a copy that shared nodes would show it.
  list.front()->value = "changed";
  std::vector<std::u16string> seen;
  for (const KivWString& s : copy) seen.emplace_back(s.view());
  EXPECT_EQ(seen, (std::vector<std::u16string>{u"alpha", u"beta"}));
  EXPECT_TRUE(copy.remove("beta"));
  EXPECT_EQ(copy.count(), 1u);
}

struct Owned {
  explicit Owned(int* deaths) : deaths(deaths) {}
  ~Owned() { ++*deaths; }
  int* deaths;
};

TEST(KivList, DeleteAllDeletesTheTargets) {
  int deaths = 0;
  KivList<Owned*> list;
  for (int i = 0; i < 3; ++i) list.pushBack(new Owned(&deaths));
  list.deleteAll();
  EXPECT_EQ(deaths, 3);
  EXPECT_EQ(list.count(), 0u);
}

TEST(KivList, AllocationFailures) {
  AssertRecorder recorder;
  SetHeap heap(Memory::HEAP_SCRIPT);
  {
    KivList<int> list;
    // The failure is armed only once the list exists; otherwise the constructor would use it up
    // and pushBack() would succeed.
    Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 1);
    EXPECT_EQ(list.pushBack(1), nullptr);
    Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 0);
    EXPECT_TRUE(recorder.saw("Allocation failed in KivList::insert()"));
    EXPECT_EQ(list.count(), 0u);
  }
  Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 1);
  // Here the constructor itself meets the failure. Allocation works again afterwards, yet
  // pushBack() must still return null and not follow links that were never set up.
  KivList<int> broken;
  Memory::injectFailures(Memory::HEAP_SCRIPT, 0, 0);
  EXPECT_TRUE(recorder.saw("Allocation failed in KivList constructor"));
  EXPECT_EQ(broken.pushBack(1), nullptr);  // stays safe after the assertion
}

}  // namespace
