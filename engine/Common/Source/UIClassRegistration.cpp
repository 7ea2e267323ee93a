/*
 * Drives registration, removal and name lookup from one table, so a new row takes part in all
 * three. The identifier is not stored but hashed from the row's name on each pass, which is why
 * removal asks for the same identifiers that registration used.
 */
#include "UIClassRegistration.h"

#include <cstring>
#include <new>

#include "ClassHash.h"
#include "FactoryManager.h"
#include "UIActor.h"
#include "UIActorButton.h"
#include "UIActorEffect.h"
#include "UIActorMovie.h"
#include "UIActorParallax.h"
#include "UIActorText.h"
#include "UIActorTextField.h"
#include "UIActorTimer.h"
#include "UILayer.h"
#include "UILayerKeyboard.h"

namespace {

// Each instantiation has the same signature, so its address fits the make column; the nothrow form
// yields null on failed allocation, which registerUIClasses tests.
template <class T>
ClassFactory* makeFactory(uint32_t id) {
  return new (std::nothrow) ClassFactoryInstance<T>(id);
}

struct UIClassRow {
  const char* name;
  ClassFactory* (*make)(uint32_t id);
};

// In registration order.
const UIClassRow kClasses[] = {
    {"UILayer", &makeFactory<UILayer>},
    {"UILayerKeyboard", &makeFactory<UILayerKeyboard>},
    {"UIActor", &makeFactory<UIActor>},
    {"UIActorText", &makeFactory<UIActorText>},
    {"UIActorButton", &makeFactory<UIActorButton>},
    {"UIActorTimer", &makeFactory<UIActorTimer>},
    {"UIActorEffect", &makeFactory<UIActorEffect>},
    {"UIActorMovie", &makeFactory<UIActorMovie>},
    {"UIActorTextField", &makeFactory<UIActorTextField>},
    {"UIActorParallax", &makeFactory<UIActorParallax>},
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

bool isUIClassName(const char* name) {
  // strcmp needs a real string, so null is answered first. The match is exact, so "uiactor" is not
  // found.
  if (!name) return false;
  for (const UIClassRow& row : kClasses)
    if (std::strcmp(row.name, name) == 0) return true;
  return false;
}
