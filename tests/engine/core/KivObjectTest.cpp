/*
 * Checks the base of the engine's objects: the class-name hash, the reference count kept inside
 * the object, and the lock. The count starts at 0, holders raise and lower it, and the holder that
 * brings it back to 0 deletes the object. A small subclass adds one to a counter outside itself as
 * it dies, so the result can still be read once the object is gone.
 */
#include <gtest/gtest.h>

#include "KivObject.h"
#include "SmartPointer.h"
#include "TestAssert.h"

namespace {

struct HashCase {
  const char* name;
  uint32_t hash;
};

TEST(ClassNameHash, MatchesTheSignedByteRecurrence) {
  // The recurrence is h = h * 31 + byte, modulo 2^32. "Aa" gives 65 * 31 + 97 = 2112 and "BB"
  // gives 66 * 31 + 66 = 2112, so equal hashes do not prove equal names.
  const HashCase cases[] = {
      {nullptr, 0u},
      {"", 0u},
      {"Task", 2599333u},
      {"EventManager", 1907836883u},
      {"FactoryManager", 878699363u},
      {"KivWString", 3520645520u},
      {"NetworkManagerStatics", 3407415558u},
      {"Aa", 2112u},
      {"BB", 2112u},
      {"h\xc3\xa9llo", 2918612353u},  // bytes >= 0x80 add negative values
      {"\xff", 4294967295u},          // 0xFF adds -1
      {"a\x80", 2879u},
  };
  for (const auto& c : cases) EXPECT_EQ(classNameHash(c.name), c.hash) << (c.name ? c.name : "(null)");
  static_assert(classNameHash("Task") == 2599333u, "usable at compile time");
}

struct Counted : KivObject {
  explicit Counted(int* deaths) : deaths(deaths) {}
  ~Counted() override { ++*deaths; }
  int* deaths;
};

TEST(SmartPointer, CountsHoldersAndDeletesAtZero) {
  int deaths = 0;
  auto* object = new Counted(&deaths);
  EXPECT_EQ(object->getRefCount(), 0);
  {
    SmartPointer a(object);
    EXPECT_EQ(object->getRefCount(), 1);
    {
      SmartPointer b = a;
      SmartPointer c;
      c = b;
      EXPECT_EQ(object->getRefCount(), 3);
      SmartPointer moved = std::move(c);
      // The move hands over c's share, so the count stays at 3 with a, b and moved as holders.
      EXPECT_EQ(object->getRefCount(), 3);
      EXPECT_FALSE(c);
    }
    EXPECT_EQ(object->getRefCount(), 1);
    a = a;  // self-assignment keeps the object
    EXPECT_EQ(deaths, 0);
  }
  EXPECT_EQ(deaths, 1);
}

TEST(SmartPointer, ResetToAnotherTargetReleasesTheFirst) {
  int deaths = 0;
  SmartPointer p(new Counted(&deaths));
  p.reset(new Counted(&deaths));
  EXPECT_EQ(deaths, 1);
  p.reset();
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(p.get(), nullptr);
}

TEST(SmartPointer, ObjectNeverHeldIsNeverDeletedByCounting) {
  int deaths = 0;
  {
    Counted onStack(&deaths);
    onStack.addRef();
    // releaseRef takes 1 down to 0 without deleting; a delete here would hit a stack object.
    EXPECT_TRUE(onStack.releaseRef());
    EXPECT_FALSE(onStack.releaseRef());  // already 0: nothing to release
  }
  EXPECT_EQ(deaths, 1);
}

TEST(KivObject, BaseClassIdAsserts) {
  KivObject object;
  EXPECT_EQ(assertMessageOf([&] { object.getClassID(); }), "getClassID called on invalid class");
}

TEST(KivObject, CountRaisesAnAssertionInsteadOfWrapping) {
  KivObject object;
  for (int i = 0; i < 65535; ++i) object.addRef();
  EXPECT_EQ(object.getRefCount(), 65535);
  EXPECT_EQ(assertMessageOf([&] { object.addRef(); }), "Reference count overflow");
  // The refused addRef leaves 65535 in place; a wrap to 0 would make a held object look unheld.
  EXPECT_EQ(object.getRefCount(), 65535);
}

TEST(KivObject, LockIsTakenOnlyWhenFreeAndReleasedOnlyByItsOwner) {
  KivObject guarded, first, second;
  EXPECT_TRUE(guarded.takeLock(&first));
  EXPECT_FALSE(guarded.takeLock(&second));
  EXPECT_FALSE(guarded.releaseLock(&second));
  EXPECT_EQ(guarded.lockOwner(), &first);
  EXPECT_TRUE(guarded.releaseLock(&first));
  EXPECT_FALSE(guarded.isLocked());
  EXPECT_FALSE(guarded.releaseLock(&first));
}

}  // namespace
