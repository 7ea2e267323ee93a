/*
 * Creates objects from a class ID alone, through factories registered under that ID, and registers
 * the core classes.
 */
#include "FactoryManager.h"

#include "KivAssert.h"
#include "KivWString.h"
#include "NetworkManagerStatics.h"
#include "Random.h"

namespace {
SingletonSlot<FactoryManager> s_slot;
}

FactoryManager* FactoryManager::getInstance() { return s_slot.get(Memory::HEAP_GENERAL); }

FactoryManager* FactoryManager::existingInstance() { return s_slot.existing(); }

void FactoryManager::deleteInstance() { s_slot.destroyReachable(); }

void FactoryManager::insertClassFactory(uint32_t classID, ClassFactory* factory) {
  if (!factory) return;
  // Holds the factory from here on. When the ID is already taken, this reference is dropped before
  // the assertion, so the rejected factory does not leak.
  SmartPointer held(factory);
  if (m_factories.insert(held, classID)) return;
  held.reset();
  KIV_ASSERT(false, "Factory wrapper ID collision, call to insertClassFactory failed");
}

void FactoryManager::removeClassFactory(uint32_t classID) {
  if (auto* node = m_factories.find(classID)) m_factories.erase(node);
}

KivObject* FactoryManager::create(uint32_t classID) {
  auto* node = m_factories.find(classID);
  // An unknown ID gives null, which the caller must check.
  if (!node) return nullptr;
  return node->value.as<ClassFactory>()->create();
}

void registerCoreClasses() {
  registerClassFactory<KivWString>("KivWString");
  Random::getInstance();
}

void registerNetworkManagerStatics() { registerClassFactory<NetworkManagerStatics>("NetworkManagerStatics"); }

KivWString* constructKivWString(void* storage, const char* utf8) {
  // Builds in the caller's storage, which must be large enough and aligned for a KivWString.
  return new (storage) KivWString(utf8 ? utf8 : "");
}
