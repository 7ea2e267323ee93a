// What the text, field and button tests share: the headless GL with the demo
// shaders, a resource manager with the data, XML, font and sprite types, the
// demo fonts ("Body", "Mono"), the demo's UI string table, and a test UI
// manager with one active layer "page".
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "DemoFonts.h"
#include "FactoryManager.h"
#include "GfxTestSupport.h"
#include "GxFontResource.h"
#include "GxSpriteResource.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "UILayer.h"
#include "UITestSupport.h"
#include "XmlResource.h"

// A UI actor of a given size, to parent relative sizes.
struct SizedTestActor : UIActor {
  Vector2 size{0, 0};
  Vector2 getSize() const override { return size; }
};

class UITextTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    loadDefaultShaders();
    ResourceManager::getInstance();
    registerDataResources();
    registerXmlAndJsonResources();
    registerClassFactory<GxFontResource>("GxFontResource");
    GxFontResource::registerExtensions();
    registerClassFactory<GxSpriteResource>("GxSpriteResource");
    GxSpriteResource::registerExtensions();
    XmlResource::setRootTag(KivWString("KIV"));
    XmlResource::setAltRootTag(KivWString("QNV"));
    ASSERT_NE(DemoFonts::load(), nullptr);
    const std::string strings = readTextFile(std::string(KIV_SOURCE_ROOT) + "/demo/UI/Strings.str");
    ASSERT_FALSE(strings.empty());
    assign("UI/Strings.str", strings);
    ResourceManager::getInstance()->initResources();

    recorder.addToUIManager(&manager);
    layer = addCodeLayer(manager, "page");
    manager.setActiveLayer(KivWString("page"));
  }
  void TearDown() override {
    recorder.removeFromUIManager(&manager);
    shutDownUIInput();
    ResourceManager::deleteInstance();
    FactoryManager::deleteInstance();
    GfxTest::TearDown();
  }
  // Gives the resource manager a file's bytes under id.
  static void assign(const char* id, const std::string& text) {
    void* bytes = Memory::allocate(text.size() + 1);
    std::memcpy(bytes, text.data(), text.size());
    static_cast<char*>(bytes)[text.size()] = 0;
    ASSERT_NE(ResourceManager::getInstance()->assignData(KivWString(id), bytes, uint32_t(text.size())),
              nullptr)
        << id;
  }
  // Adds an actor to the page under id.
  template <class T>
  T* add(T* actor, const char* id) {
    actor->setUIManager(&manager);
    EXPECT_TRUE(layer->addActor(actor, KivWString(id)));
    return actor;
  }

  TestUIManager manager;
  UIRecorder recorder;
  UILayer* layer = nullptr;
};
