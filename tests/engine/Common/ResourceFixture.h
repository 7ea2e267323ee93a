// A resource manager over a temporary data root with the engine's resource
// types registered, for the resource tests. Each test runs in its own
// process, so the registrations and archive mounts stay there.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "DataResource.h"
#include "DataWiring.h"
#include "KivWString.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "TempFolder.h"
#include "XmlResource.h"

class ResourceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    wireData();
    manager = ResourceManager::getInstance();
    manager->setDataPath(KivWString((data.path() + "/").c_str()));
    registerDataResources();
    registerXmlAndJsonResources();
    registerAudioResource();
    XmlResource::setRootTag(KivWString("KIV"));
    XmlResource::setAltRootTag(KivWString("QNV"));
  }
  void TearDown() override { ResourceManager::deleteInstance(); }

  // A buffer of the engine allocator holding text, for assignData.
  static void* bytes(const std::string& text) {
    void* p = Memory::allocate(text.size() + 1, Memory::HEAP_CURRENT, 4);
    std::memcpy(p, text.data(), text.size());
    return p;
  }
  KivResource* assign(const std::string& id, const std::string& text) {
    return manager->assignData(KivWString(id.c_str()), bytes(text), static_cast<uint32_t>(text.size()));
  }
  KivResource* get(const std::string& id) const { return manager->getResource(KivWString(id.c_str())); }
  static std::string textOf(const KivResource* r) {
    auto* d = dynamic_cast<const DataResource*>(r);
    if (!d) return "<none>";
    return std::string(static_cast<const char*>(d->getData()), d->getSize());
  }
  static std::string idOf(const KivResource* r) {
    return r && r->getMapEntry() ? std::string(KivWStringToChar(r->getMapEntry()->key).c_str()) : "<none>";
  }

  TempFolder data;
  ResourceManager* manager = nullptr;
};
