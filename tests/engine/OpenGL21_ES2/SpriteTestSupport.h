// What the sprite tests share: a resource manager over a temporary data
// root with the sprite class registered, and image resources holding a
// texture the test makes.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>

#include "DataWiring.h"
#include "FactoryManager.h"
#include "GxAtlasImageResource.h"
#include "GxImageResource.h"
#include "GxSpriteResource.h"
#include "GxTexture.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "TempFolder.h"
#include "XmlResource.h"

// An image resource owning a w x h RGBA texture with a pixel copy.
class TestImage : public GxImageResource {
 public:
  TestImage(uint32_t w, uint32_t h) { m_pTexture = new GxTexture(w, h, false, true); }
  // Puts a new texture of the same size in place of the old one.
  void replaceTexture() {
    const uint32_t w = m_pTexture->getImageWidth(), h = m_pTexture->getImageHeight();
    delete m_pTexture;
    m_pTexture = new GxTexture(w, h, false, true);
  }
  void dropTexture() {
    delete m_pTexture;
    m_pTexture = nullptr;
  }
};

class SpriteResources {
 public:
  void setUp() {
    wireData();
    manager = ResourceManager::getInstance();
    manager->setDataPath(KivWString((data.path() + "/").c_str()));
    registerDataResources();
    registerXmlAndJsonResources();
    registerClassFactory<GxSpriteResource>("GxSpriteResource");
    GxSpriteResource::registerExtensions();
    XmlResource::setRootTag(KivWString("KIV"));
    XmlResource::setAltRootTag(KivWString("QNV"));
  }
  void tearDown() {
    ResourceManager::deleteInstance();
    unregisterClassFactory("GxSpriteResource");
  }
  TestImage* image(const std::string& id, uint32_t w, uint32_t h) {
    auto* i = new TestImage(w, h);
    EXPECT_TRUE(manager->addResource(i, id.c_str()));
    return i;
  }
  GxAtlasImageResource* region(const std::string& id, const std::string& atlas, int x, int y, int w, int h,
                               int xOffset, int yOffset) {
    auto* r = new GxAtlasImageResource;
    r->setAtlasName(atlas.c_str());
    r->setRect(x, y, w, h);
    r->setTrim(xOffset, yOffset, w, h);
    EXPECT_TRUE(manager->addResource(r, id.c_str()));
    return r;
  }
  // Loads a sprite file from text (also written under the data root) and
  // runs the post-load pass.
  GxSpriteResource* sprite(const std::string& id, const std::string& text) {
    const std::string path = data.path() + "/" + id;
    const size_t slash = path.rfind('/');
    std::system(("mkdir -p '" + path.substr(0, slash) + "'").c_str());
    std::ofstream(path, std::ios::binary) << text;
    void* bytes = Memory::allocate(text.size() + 1, Memory::HEAP_CURRENT, 4);
    std::memcpy(bytes, text.data(), text.size());
    auto* r = dynamic_cast<GxSpriteResource*>(manager->assignData(id.c_str(), bytes, uint32_t(text.size())));
    manager->initResources();
    return r;
  }

  TempFolder data;
  ResourceManager* manager = nullptr;
};
