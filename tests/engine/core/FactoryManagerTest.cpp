/*
 * Exercises the singleton factory registry: factories go in under a hashed class name, objects
 * come out through create(), and duplicate, removed and unknown identifiers are tried against it.
 * Deletions are observed through a file-wide counter that the test factory bumps in its
 * destructor. The fixture zeroes that counter before a test and destroys the manager after it, so
 * registrations don't carry over from one test to the next.
 */
#include <gtest/gtest.h>

#include <random>

#include "FactoryManager.h"
#include "FakeClock.h"
#include "KivWString.h"
#include "NetworkManagerStatics.h"
#include "Random.h"
#include "TestAssert.h"

namespace {

int g_factoriesDeleted = 0;

struct Widget : KivObject {
  uint32_t getClassID() const override { return classNameHash("Widget"); }
  int value = 42;
};

template <class T>
struct CountedFactory : ClassFactoryInstance<T> {
  using ClassFactoryInstance<T>::ClassFactoryInstance;
  ~CountedFactory() override { ++g_factoriesDeleted; }
};

class FactoryManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { g_factoriesDeleted = 0; }
  // A Widget factory left registered would turn the next test's insert under the same hash into a
  // duplicate.
  void TearDown() override { FactoryManager::deleteInstance(); }
  FactoryManager* factories() { return FactoryManager::getInstance(); }
};

TEST_F(FactoryManagerTest, CreatesByClassIdentifier) {
  const uint32_t id = classNameHash("Widget");
  factories()->insertClassFactory(id, new CountedFactory<Widget>(id));
  KivObject* made = factories()->create(id);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getClassID(), id);
  EXPECT_EQ(made->getRefCount(), 0);  // the caller owns it
  EXPECT_EQ(static_cast<Widget*>(made)->value, 42);
  delete made;
  EXPECT_EQ(factories()->getClassID(), classNameHash("FactoryManager"));
  EXPECT_STREQ(factories()->getClassName(), "FactoryManager");
}

TEST_F(FactoryManagerTest, DuplicateKeepsTheFirstAndDeletesTheSecondBeforeAsserting) {
  const uint32_t id = classNameHash("Widget");
  auto* first = new CountedFactory<Widget>(id);
  factories()->insertClassFactory(id, first);
  // No real count can be -1, so a test that never reached the assertion is told apart from one
  // that asserted with nothing deleted.
  int deletedWhenAsserted = -1;
  EXPECT_EQ(assertMessageOf([&] {
              // The counter is sampled while the assertion is in flight, then the exception goes
              // on to assertMessageOf, which needs it to report the message.
              try {
                factories()->insertClassFactory(id, new CountedFactory<Widget>(id));
              } catch (const TestAssertion&) {
                deletedWhenAsserted = g_factoriesDeleted;
                throw;
              }
            }),
            "Factory wrapper ID collision, call to insertClassFactory failed");
  EXPECT_EQ(deletedWhenAsserted, 1);  // the second one, already gone at the assertion
  // The one reference is the manager's own; the refused insert has neither added to it nor
  // released it.
  EXPECT_EQ(first->getRefCount(), 1);
  KivObject* made = factories()->create(id);
  EXPECT_NE(made, nullptr);
  delete made;

  // Through the name helper as well.
  AssertRecorder recorder;
  registerClassFactory<Widget>("Widget");
  EXPECT_TRUE(recorder.saw("Factory wrapper ID collision, call to insertClassFactory failed"));
  EXPECT_EQ(first->getRefCount(), 1);
}

TEST_F(FactoryManagerTest, RemovedOrUnknownIdentifiersCreateNothing) {
  registerClassFactory<Widget>("Widget");
  EXPECT_TRUE(factories()->hasClassFactory(classNameHash("Widget")));
  EXPECT_EQ(factories()->create(classNameHash("Gadget")), nullptr);
  factories()->removeClassFactory(classNameHash("Gadget"));  // not registered: nothing changes
  EXPECT_TRUE(factories()->hasClassFactory(classNameHash("Widget")));

  const uint32_t id = classNameHash("Widget");
  factories()->removeClassFactory(id);
  EXPECT_EQ(factories()->create(id), nullptr);

  factories()->insertClassFactory(id, new CountedFactory<Widget>(id));
  unregisterClassFactory("Widget");
  EXPECT_EQ(g_factoriesDeleted, 1);  // nothing else held it
  EXPECT_EQ(factories()->create(id), nullptr);
}

TEST_F(FactoryManagerTest, RemovalKeepsAFactoryHeldElsewhere) {
  const uint32_t id = classNameHash("Widget");
  auto* factory = new CountedFactory<Widget>(id);
  // This reference and the manager's make two, so removal takes the count back to 1 and the
  // factory lives until keep goes out of scope.
  SmartPointer keep(factory);
  factories()->insertClassFactory(id, factory);
  factories()->removeClassFactory(id);
  EXPECT_EQ(g_factoriesDeleted, 0);
  EXPECT_EQ(factory->getRefCount(), 1);
}

TEST_F(FactoryManagerTest, CoreClassesMakeStringsAndTheClockSeededGenerator) {
  // The clock has to be faked before anything seeds the generator, since the seed is the time:
  // 4242, the same number the oracle gets.
  FakeClock clock(4242);
  registerCoreClasses();
  KivObject* made = factories()->create(classNameHash("KivWString"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getClassID(), classNameHash("KivWString"));
  delete made;
  std::mt19937 oracle(4242);
  EXPECT_EQ(Random::getInstance()->next(), oracle());

  // The string is built in memory the test provides, so the alignment is set here and the
  // destructor is called by hand, with no delete.
  alignas(KivWString) unsigned char storage[sizeof(KivWString)];
  KivWString* s = constructKivWString(storage, "h\xc3\xa9");
  EXPECT_EQ(*s, KivWString("h\xc3\xa9"));
  EXPECT_EQ(s->length(), 2u);
  s->~KivWString();
}

TEST_F(FactoryManagerTest, NetworkManagerStaticsThroughItsFactory) {
  registerNetworkManagerStatics();
  KivObject* made = factories()->create(classNameHash("NetworkManagerStatics"));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getClassID(), classNameHash("NetworkManagerStatics"));
  // Creating through the factory also fills the class's instance slot, so deleteInstance() frees
  // the object and the test must not delete it as well.
  EXPECT_EQ(NetworkManagerStatics::existingInstance(), made);
  NetworkManagerStatics::deleteInstance();
  EXPECT_EQ(NetworkManagerStatics::existingInstance(), nullptr);
  NetworkManagerStatics::deleteInstance();  // empty slot: nothing happens
}

}  // namespace
