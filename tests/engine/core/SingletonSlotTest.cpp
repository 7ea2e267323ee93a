/*
 * Checks the holder of a lazily created single instance: creation on a chosen heap, the two ways
 * of deleting it, and handing ownership in and out. Probe records how often it is constructed and
 * what the slot answers during its destructor, which tells the deletion orders apart. The last
 * test joins a slot to the event manager's task list, whose deletion must also empty the slot.
 */
#include <gtest/gtest.h>

#include "EventManager.h"
#include "Memory.h"
#include "SingletonSlot.h"
#include "Task.h"

namespace {

// Declared early because the slot needs the type's name, while Probe's destructor needs the slot.
struct Probe;
SingletonSlot<Probe> g_slot;
int g_constructed = 0;
// What the slot answered while the instance was being deleted.
const Probe* g_seenWhileDeleting = reinterpret_cast<const Probe*>(1);

struct Probe {
  explicit Probe(int v = 0) : value(v) { ++g_constructed; }
  ~Probe() { g_seenWhileDeleting = g_slot.existing(); }
  int value;
};

// Deletes whatever a test leaves in the shared slot, so the next one starts empty.
class SingletonSlotTest : public ::testing::Test {
 protected:
  void TearDown() override { g_slot.destroy(); }
};

TEST_F(SingletonSlotTest, CreatesOnceOnTheGivenHeapAndSaysWhichCallMadeIt) {
  g_constructed = 0;
  bool created = false;
  Probe* first = g_slot.get(Memory::HEAP_AUDIO, &created, 7);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(created);
  EXPECT_EQ(first->value, 7);
  EXPECT_EQ(Memory::blockHeap(first), Memory::HEAP_AUDIO);
  // The instance exists, so the new heap and the value 9 are ignored.
  Probe* second = g_slot.get(Memory::HEAP_GENERAL, &created, 9);
  EXPECT_FALSE(created);
  EXPECT_EQ(second, first);
  EXPECT_EQ(g_constructed, 1);
  EXPECT_EQ(g_slot.existing(), first);
}

TEST_F(SingletonSlotTest, CurrentHeapLeavesTheHeapAsItIs) {
  SetHeap heap(Memory::HEAP_DATABASE);
  Probe* p = g_slot.get(Memory::HEAP_CURRENT);
  EXPECT_EQ(Memory::blockHeap(p), Memory::HEAP_DATABASE);
  EXPECT_EQ(getCurrentHeap(), Memory::HEAP_DATABASE);
}

// Which of the two deletions lets the object's own destruction still find it.
TEST_F(SingletonSlotTest, DestroyForgetsFirstAndDestroyReachableForgetsAfter) {
  Probe* p = g_slot.get(Memory::HEAP_CURRENT);
  g_slot.destroy();
  EXPECT_EQ(g_seenWhileDeleting, nullptr);
  EXPECT_EQ(g_slot.existing(), nullptr);

  p = g_slot.get(Memory::HEAP_CURRENT);
  g_slot.destroyReachable();
  // The object is already gone; only the pointer value is compared.
  EXPECT_EQ(g_seenWhileDeleting, p);
  EXPECT_EQ(g_slot.existing(), nullptr);
  g_slot.destroy();  // nothing left: no effect
}

TEST_F(SingletonSlotTest, ReleaseForgetAndAdoptNeverDelete) {
  Probe* p = g_slot.get(Memory::HEAP_CURRENT);
  // Release empties the slot and passes ownership to the caller.
  EXPECT_EQ(g_slot.release(), p);
  EXPECT_EQ(g_slot.existing(), nullptr);

  g_slot.adopt(p);
  // This one lives on the stack, so the slot must never come to own it: the fixture's teardown
  // would delete it.
  Probe other;
  g_slot.adopt(&other);  // taken: the first stays
  EXPECT_EQ(g_slot.existing(), p);
  g_slot.forget(&other);  // not the instance: kept
  EXPECT_EQ(g_slot.existing(), p);
  g_slot.forget(p);
  EXPECT_EQ(g_slot.existing(), nullptr);
  // Forgetting does not delete, so the test has to.
  delete p;
}

class ListedTask : public Task {
 public:
  // The task list deletes the object without going through the slot, so the destructor has to
  // clear it; otherwise the slot would keep a dangling pointer.
  ~ListedTask() override { s_slot.forget(this); }
  static SingletonSlot<ListedTask> s_slot;
};
SingletonSlot<ListedTask> ListedTask::s_slot;

TEST(ListedInstance, JoinsTheTaskListOnceAndTheListsDeletionForgetsIt) {
  ListedTask* task = getListedInstance(ListedTask::s_slot, Memory::HEAP_GENERAL);
  EXPECT_EQ(getListedInstance(ListedTask::s_slot, Memory::HEAP_GENERAL), task);
  EXPECT_EQ(Memory::blockHeap(task), Memory::HEAP_GENERAL);
  EventManager* events = EventManager::getInstance();
  // The second lookup must not add the task again.
  EXPECT_EQ(events->getTasks().count(), 1u);
  EXPECT_TRUE(events->hasTask(task));
  EventManager::deleteInstance();
  EXPECT_EQ(ListedTask::s_slot.existing(), nullptr);
}

}  // namespace
