#include "FactoryManager.h"

#include "KivAssert.h"
#include "KivWString.h"
#include "NetworkManagerStatics.h"
#include "Random.h"

namespace {
FactoryManager* s_pInstance = nullptr;
}

FactoryManager* FactoryManager::getInstance() {
  if (!s_pInstance) {
    SetHeap heap(Memory::HEAP_GENERAL);
    s_pInstance = new FactoryManager();
  }
  return s_pInstance;
}

FactoryManager* FactoryManager::existingInstance() { return s_pInstance; }

void FactoryManager::deleteInstance() {
  delete s_pInstance;
  s_pInstance = nullptr;
}

uint32_t FactoryManager::getClassID() const { return classNameHash("FactoryManager"); }

const char* FactoryManager::getClassName() const { return "FactoryManager"; }

void FactoryManager::insertClassFactory(uint32_t classID, ClassFactory* factory) {
  if (!factory) return;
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
  if (!node) return nullptr;
  return node->value.as<ClassFactory>()->create();
}

void registerCoreClasses() {
  registerClassFactory<KivWString>("KivWString");
  Random::getInstance();
}

void registerNetworkManagerStatics() { registerClassFactory<NetworkManagerStatics>("NetworkManagerStatics"); }

KivWString* constructKivWString(void* storage, const char* utf8) { return new (storage) KivWString(utf8 ? utf8 : ""); }
