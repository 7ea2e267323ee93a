// The registry of class factories by class identifier. A lazily created
// singleton (general heap); not on the task list. Main thread only.
//
// Registering a class: registerClassFactory<T>("T") hashes the name, creates
// a ClassFactoryInstance<T> (current heap) and inserts it;
// unregisterClassFactory("T") removes it again.
#pragma once
#include <cstdint>

#include "ClassFactory.h"
#include "KivMap.h"
#include "Manager.h"
#include "SingletonSlot.h"
#include "SmartPointer.h"

class FactoryManager : public Manager {
 public:
  // Created on first call, never null afterwards.
  static FactoryManager* getInstance();
  static FactoryManager* existingInstance();
  // Deletes the registry and every factory nothing else holds.
  static void deleteInstance();

  KIV_CLASS_NAME(FactoryManager)

  // Holds the factory under classID. An identifier already present keeps its
  // first factory: the refused one is released (deleted when nothing else
  // holds it), then "Factory wrapper ID collision, call to
  // insertClassFactory failed" is raised. A null factory is ignored.
  void insertClassFactory(uint32_t classID, ClassFactory* factory);
  // Erases the entry (the factory is deleted when nothing else holds it); an
  // identifier that is not registered changes nothing.
  void removeClassFactory(uint32_t classID);
  // A new object from the factory registered under classID, owned by the
  // caller (count 0); null when no factory is registered there.
  KivObject* create(uint32_t classID);
  bool hasClassFactory(uint32_t classID) const { return m_factories.find(classID) != nullptr; }

 private:
  friend class SingletonSlot<FactoryManager>;
  FactoryManager() = default;
  ~FactoryManager() override = default;
  KivMap<SmartPointer, unsigned int> m_factories;
};

template <class T>
void registerClassFactory(const char* className) {
  const uint32_t id = classNameHash(className);
  FactoryManager::getInstance()->insertClassFactory(id, new ClassFactoryInstance<T>(id));
}

inline void unregisterClassFactory(const char* className) {
  FactoryManager::getInstance()->removeClassFactory(classNameHash(className));
}

// Registers KivWString's factory, then creates the clock-seeded shared
// Random generator.
void registerCoreClasses();
// Registers NetworkManagerStatics' factory.
void registerNetworkManagerStatics();

class KivWString;
// Constructs a KivWString from UTF-8 text (null: empty) in storage, which
// must be suitably sized and aligned, and returns it.
KivWString* constructKivWString(void* storage, const char* utf8);
