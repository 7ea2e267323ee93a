// UI files from outside bytes: the input is loaded as the XML resource
// "UI/fuzz.xml" (so its includes, inherits and "Anim2DLib" resolve to
// itself), its first "UIManager" element becomes a UI manager through the
// UI file loader, every layer is loaded, the texts are re-applied, the
// manager is written out and destroyed. Loops and deep chains show as hangs
// or stack overflows; every allocation made for the input is gone again
// afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EventManager.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "Serializer.h"
#include "UIClassRegistration.h"
#include "UILayerKeyboard.h"
#include "UILoader.h"
#include "UIManager.h"
#include "UINames.h"
#include "UIWiring.h"
#include "XmlResource.h"
#include "support/FuzzWriters.h"
#include "support/UITextFuzzSetup.h"
#include "support/XmlFuzzSetup.h"

namespace {

void run(const uint8_t* data, size_t size) {
  void* bytes = Memory::allocate(size + 1, Memory::HEAP_CURRENT, 4);
  if (size) std::memcpy(bytes, data, size);
  ResourceManager* resources = ResourceManager::getInstance();
  auto* file = dynamic_cast<XmlResource*>(
      resources->assignData(KivWString("UI/fuzz.xml"), bytes, static_cast<uint32_t>(size)));
  if (TiXmlElement* element = file ? file->findElement(KivWString("UIManager"), KivWString("")) : nullptr) {
    UIManager manager;
    UILoader::loadUIManager(file, element, &manager);
    manager.setLoadAll(true);
    UILoader::reloadUIManager(file, element, &manager);
    manager.setActiveLayer(manager.getInitLayerId());
    manager.update(16);
    CountingWriter w;
    manager.serialize(w);
  }
  resources->unloadLevel(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    setUpXmlResourcesOnce();
    wireUI();
    registerUIClasses();
    UINames::get();
    UILayerKeyboard::keyTable();
    { UIManager warmUp; }
    EventManager::getInstance()->update(0);
    ResourceManager::getInstance();
    warmUpUITextSingletons();
    return true;
  }();
  (void)ready;
  if (size > (1u << 20)) return 0;
  const uint32_t before = liveAllocations();
  run(data, size);
  // The input managers forget the manager's listener parts here.
  EventManager::getInstance()->update(0);
  abortUnlessHeapBack(before, "UI file");
  return 0;
}
