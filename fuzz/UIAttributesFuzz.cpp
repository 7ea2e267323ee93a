// UI attributes from arbitrary text: each line "name=value" is applied to a
// UI actor and to its layer (both in a UI manager that shares a style, a
// handler set and an animation library; the actor has animation events of
// its own), the layer runs a few frames, then the manager is written out.
// Every allocation made for the input is gone again afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <cstring>

#include "EventManager.h"
#include "GxAnim2DAttributeLib.h"
#include "Memory.h"
#include "Serializer.h"
#include "UIActor.h"
#include "UIAttribute.h"
#include "UIEventHandler.h"
#include "UILayer.h"
#include "UIManager.h"
#include "UINames.h"
#include "UIStyle.h"
#include "support/FuzzWriters.h"
#include "support/XmlFuzzSetup.h"

namespace {

// "pulse" (frames 0 to 4) fires "blink" at frame 1; the actor's own events
// fire while "pulse" plays. "initAnim=pulse" in the input starts it.
const char* kFile = R"(<KIV><GxAnim2DAttribute>
  <Animation id="pulse" maxFrame="4" repeat="inf">
    <KeyFrames key="0" translate="0,0"/><KeyFrames key="4" translate="8,2" rotate="90"/>
    <AnimEvent id="e" type="event" frames="1" params="blink"/>
  </Animation></GxAnim2DAttribute>
  <Actor><AnimEvent id="own" type="event" frames="2" params="glow,actor,pulse"/></Actor>
</KIV>)";

XmlResource& file() {
  static XmlResource* resource = [] {
    setUpXmlResourcesOnce();
    auto* r = new XmlResource;
    const size_t n = std::strlen(kFile);
    void* bytes = Memory::allocate(n + 1, Memory::HEAP_CURRENT, 4);
    std::memcpy(bytes, kFile, n + 1);
    r->load(bytes, static_cast<uint32_t>(n));
    return r;
  }();
  return *resource;
}

void run(const std::string& text) {
  UIManager manager;
  manager.getAnimationLibrary().load(file().findElement(KivWString("GxAnim2DAttribute"), KivWString()));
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
  parseUIActorAnimEvents(actor, file().findElement(KivWString("Actor"), KivWString()));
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
  for (int frame = 0; frame < 4; ++frame) {
    record.layer->update(0.05f);
    manager.update(50);
  }
  CountingWriter w;
  manager.serialize(w);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    UINames::get();
    file();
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
