// Creation of objects by class identifier (classNameHash of the class name).
// One factory object per creatable class is registered with the
// FactoryManager. Main thread only.
#pragma once
#include <cstdint>
#include <new>

#include "KivObject.h"
#include "Memory.h"

class ClassFactory : public KivObject {
 public:
  explicit ClassFactory(uint32_t classID) : m_classID(classID) {}
  // The identifier of the class this factory creates (not the factory's own).
  uint32_t getClassID() const override { return m_classID; }
  // A new object owned by the caller (count 0); null only when the
  // allocation failed and its assertion returned.
  virtual KivObject* create() = 0;

 private:
  uint32_t m_classID;
};

template <class T>
class ClassFactoryInstance : public ClassFactory {
 public:
  using ClassFactory::ClassFactory;
  // A T from the current heap (alignment at least 4), default-constructed.
  KivObject* create() override {
    constexpr unsigned alignment = alignof(T) > 4 ? static_cast<unsigned>(alignof(T)) : 4u;
    void* block = Memory::allocate(sizeof(T), Memory::HEAP_CURRENT, alignment);
    if (!block) return nullptr;
    return new (block) T();
  }
};
