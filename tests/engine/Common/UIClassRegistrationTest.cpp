// The UI class table: each row created by the hash of its name, refused a
// second time, gone after the removal; the graphics registrations run it
// once the UI wiring put it there.
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "ClassHash.h"
#include "FactoryManager.h"
#include "GraphicsRegistration.h"
#include "TestAssert.h"
#include "UIActor.h"
#include "UIClassRegistration.h"
#include "UILayer.h"
#include "UIWiring.h"

namespace {

// This list also fixes how many classes may be registered: the collision check expects one
// assertion per row, so a new UI class needs a row here. UIActorText and UIActorTextField share
// type 1, and only the hash and the class name tell them apart.
const struct {
  const char* name;
  int actorType;  // -1: a layer
} kRows[] = {{"UILayer", -1},         {"UILayerKeyboard", -1}, {"UIActor", 0},       {"UIActorText", 1},
             {"UIActorButton", 2},    {"UIActorTimer", 3},     {"UIActorEffect", 4}, {"UIActorMovie", 5},
             {"UIActorTextField", 1}, {"UIActorParallax", 6}};

TEST(UIClassRegistration, EachRowMakesItsClassUntilRemoved) {
  registerUIClasses();
  FactoryManager* factories = FactoryManager::getInstance();
  for (const auto& row : kRows) {
    KivObject* made = factories->create(classNameHash(row.name));
    ASSERT_NE(made, nullptr) << row.name;
    EXPECT_EQ(made->getClassID(), classNameHash(row.name)) << row.name;
    if (row.actorType < 0) {
      auto* layer = dynamic_cast<UILayer*>(made);
      ASSERT_NE(layer, nullptr) << row.name;
      EXPECT_STREQ(layer->getClassName(), row.name);
    } else {
      auto* actor = dynamic_cast<UIActor*>(made);
      ASSERT_NE(actor, nullptr) << row.name;
      EXPECT_STREQ(actor->getClassName(), row.name);
      EXPECT_EQ(actor->getActorType(), row.actorType) << row.name;
    }
    // The factory hands the new object to the caller, who has to delete it.
    delete made;
  }
  {
    AssertRecorder asserts;
    registerUIClasses();
    // Registering again fails once for each class already present: ten rows, ten assertions.
    EXPECT_EQ(asserts.count(), std::size(kRows));
    EXPECT_TRUE(asserts.saw("Factory wrapper ID collision, call to insertClassFactory failed"));
  }
  unregisterUIClasses();
  for (const auto& row : kRows) {
    EXPECT_FALSE(factories->hasClassFactory(classNameHash(row.name))) << row.name;
    EXPECT_EQ(factories->create(classNameHash(row.name)), nullptr) << row.name;
  }
  // The factory manager is shared by the whole process, so it is dropped here and leaves no
  // factories behind for other tests.
  FactoryManager::deleteInstance();
}

TEST(UIClassRegistration, TheWiringPutsTheTableIntoTheGraphicsRegistrations) {
  wireUI();
  // The setter returns the pair that was installed before, so storing an empty pair is how the
  // test reads what wireUI put there.
  const UIClassRegistration installed = setUIClassRegistration({});
  EXPECT_EQ(installed.registerClasses, &registerUIClasses);
  EXPECT_EQ(installed.unregisterClasses, &unregisterUIClasses);
  // Wiring again installs the same.
  wireUI();
  // The same call reads the result of the second wiring and leaves the pair installed again.
  EXPECT_EQ(setUIClassRegistration(installed).registerClasses, &registerUIClasses);
}

}  // namespace
