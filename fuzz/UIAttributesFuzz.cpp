// UI attributes from arbitrary text: each line "name=value" is applied to a
// UI actor and to its layer (both in a UI manager that shares a style and a
// handler set named in the input), then the manager is written out. Every
// allocation made for the input is gone again afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "EventManager.h"
#include "Memory.h"
#include "Serializer.h"
#include "UIActor.h"
#include "UIAttribute.h"
#include "UIEventHandler.h"
#include "UILayer.h"
#include "UIManager.h"
#include "UINames.h"
#include "UIStyle.h"

namespace {

// Takes the written XML and keeps nothing.
class NullWriter : public Serializer {
 public:
  bool isWriting() override { return true; }
  void bytes(uint32_t*, void*) override {}
  void u32(uint32_t*) override {}
  void beginElement(const char* name) override { m_sum += name[0]; }
  void endElement() override {}
  void attribute(const char* name, const char* value) override { m_sum += name[0] + (value[0] ? value[1] : 0); }

 private:
  unsigned m_sum = 0;
};

uint32_t liveAllocations() {
  uint32_t n = 0;
  for (int h = 0; h < Memory::HEAP_COUNT; ++h) n += Memory::heapStats(h).liveAllocations;
  return n;
}

void run(const std::string& text) {
  UIManager manager;
  auto* style = new UIStyle;
  manager.addStyle(style, KivWString("s"));
  auto* handlers = new UIEventHandlers;
  handlers->addHandler(new UIEventHandler(handlers));
  manager.addEventHandlers(handlers, KivWString("h"));
  UILayerPtr record;
  record.id = KivWString("layer");
  record.layer = new UILayer;
  record.layer->setUIManager(&manager);
  manager.addLayer(record, record.id);
  auto* actor = new UIActor;
  actor->setUIManager(&manager);
  record.layer->addActor(actor, KivWString("actor"));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const size_t eq = line.find('=');
    UIAttribute a;
    a.setName(KivWString(line.substr(0, eq).c_str()));
    a.setValue(KivWString(eq == std::string::npos ? "" : line.substr(eq + 1).c_str()));
    // The style collects every pair too, so "style=s" applies them again.
    style->addAttribute(&a, true);
    if (!actor->setAttribute(a)) actor->storeAttribute(a, 1);
    if (!record.layer->setAttribute(a)) record.layer->storeAttribute(a, 1);
    actor->relayout();
  }
  manager.setActiveLayer(record.id);
  NullWriter w;
  manager.serialize(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    UINames::get();
    { UIManager warmUp; }
    EventManager::getInstance()->update(0);
    return true;
  }();
  (void)ready;
  const uint32_t before = liveAllocations();
  run(std::string(reinterpret_cast<const char*>(data), size));
  // The input managers forget the manager's listener parts here.
  EventManager::getInstance()->update(0);
  const uint32_t after = liveAllocations();
  if (after != before) {
    std::fprintf(stderr, "UI attributes: %u allocations left behind\n", after - before);
    std::abort();
  }
  return 0;
}
