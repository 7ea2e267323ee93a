#include "UIClassRegistration.h"

#include <new>

#include "ClassHash.h"
#include "FactoryManager.h"
#include "UIActor.h"
#include "UIActorTimer.h"
#include "UILayer.h"

namespace {

template <class T>
ClassFactory* makeFactory(uint32_t id) {
  return new (std::nothrow) ClassFactoryInstance<T>(id);
}

struct UIClassRow {
  const char* name;
  ClassFactory* (*make)(uint32_t id);
};

// In registration order; the classes still to come take their places here
// (the keyboard layer after "UILayer", text and button actors after
// "UIActor", effect, movie, text field and parallax after "UIActorTimer").
const UIClassRow kClasses[] = {
    {"UILayer", &makeFactory<UILayer>},
    {"UIActor", &makeFactory<UIActor>},
    {"UIActorTimer", &makeFactory<UIActorTimer>},
};

}  // namespace

void registerUIClasses() {
  FactoryManager* factories = FactoryManager::getInstance();
  for (const UIClassRow& row : kClasses) {
    const uint32_t id = classNameHash(row.name);
    if (ClassFactory* factory = row.make(id)) factories->insertClassFactory(id, factory);
  }
}

void unregisterUIClasses() {
  FactoryManager* factories = FactoryManager::getInstance();
  for (const UIClassRow& row : kClasses) factories->removeClassFactory(classNameHash(row.name));
}
