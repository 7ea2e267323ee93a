// The UI file loader on a generated 500-actor file (4 layers of 125 actors,
// about ten attributes each, 24 styles in inherit chains of four, 8 handler
// sets): loadUIManager with every layer loaded, on a document parsed once,
// beside TinyXML's parse of the same text in the same program (both on the
// engine's allocator); and the switch to another 125-actor layer under
// loadAll false (load of the new layer, unload of the old). Goal: the load at
// most 5x the parse (compare the medians of UILoadAllLayers and
// TinyXmlParse).
#define TIXML_USE_STL
#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Memory.h"
#include "UILayer.h"
#include "UILoader.h"
#include "UIManager.h"
#include "XmlResource.h"

namespace {

// Four layers of 125 actors make the 500 that UILoadAllLayers checks for. UILayerSwitch125 expects
// only one layer's 125 to be left.
constexpr int kLayers = 4;
constexpr int kActorsPerLayer = 125;

// Builds the whole test document as text, the same on each call. loadAll only decides whether the
// manager element carries loadAll="false".
std::string generated(bool loadAll) {
  std::string s = "<KIV><UIManager id=\"bench\" initLayer=\"layer0\"";
  s += loadAll ? ">" : " loadAll=\"false\">";
  for (int i = 0; i < 24; ++i) {
    s += "<UIStyle id=\"style" + std::to_string(i) + "\"";
    // Styles 0, 4, 8 and so on start a chain and the next three each inherit from the one before,
    // as in 4, 5, 6, 7. "color" is repeated in every style, while each "tone" name occurs once.
    if (i % 4) s += " inherit=\"style" + std::to_string(i - 1) + "\"";
    s += "><UIAttribute name=\"color\" value=\"255,255," + std::to_string(i) +
         ",255\"/><UIAttribute name=\"tone" + std::to_string(i) + "\" value=\"x\"/></UIStyle>";
  }
  for (int i = 0; i < 8; ++i)
    s += "<UIEventHandlers id=\"keys" + std::to_string(i) +
         "\"><UIEventHandler event=\"buttonPress\" param=\"" + std::string(1, char('a' + i)) +
         "\"><UICommand command=\"setLayer\" param=\"layer1\"/></UIEventHandler>"
         "<UIEventHandler event=\"stylusTap\"><UICommand command=\"sendEvent\" "
         "param=\"tap\"/></UIEventHandler>"
         "</UIEventHandlers>";
  // Layers take the handler sets keys0 to keys3; keys4 to keys7 are in the file but no layer names
  // them.
  for (int l = 0; l < kLayers; ++l) {
    s += "<UILayer id=\"layer" + std::to_string(l) + "\" eventHandlers=\"keys" + std::to_string(l) + "\">";
    for (int a = 0; a < kActorsPerLayer; ++a) {
      // Ids run on across layers, so none repeats: actor 3 of layer 2 is a253.
      const std::string id = std::to_string(l * kActorsPerLayer + a);
      // (a * 4 + 3) % 24 gives 3, 7, 11, 15, 19, 23 and then 3 again, so every actor names the
      // last style of a four-style chain. Positions fill 40 columns: actor 83 of a layer sits at
      // 75,60.
      s += "<UIActor id=\"a" + id + "\" style=\"style" + std::to_string((a * 4 + 3) % 24) + "\" position=\"" +
           std::to_string(a % 40 * 25) + "," + std::to_string(a / 40 * 30) +
           "\" border=\"0,0,30,20\" focusable=\"true\" visible=\"true\" enabled=\"true\" scale=\"1,1\""
           " rotate=\"0\" skew=\"0,0\" text=\"label" +
           id + "\"";
      // Actors form parent chains of five: a0 has no parent, a1 to a4 each hang from the one
      // before, and a5 starts anew. A parent therefore stands earlier in the file and in the same
      // layer, as each layer's first actor has none.
      if (a % 5) s += " parent=\"a" + std::to_string(l * kActorsPerLayer + a - 1) + "\" parentAnchor=\"0,1\"";
      s += "><UIEventHandler event=\"stylusTap\"><UICommand command=\"sendEvent\" param=\"tapped\"/>"
           "</UIEventHandler></UIActor>";
    }
    s += "</UILayer>";
  }
  return s + "</UIManager></KIV>";
}

struct ParsedFile {
  explicit ParsedFile(const std::string& text) {
    XmlResource::initStatics();
    XmlResource::setRootTag(KivWString("KIV"));
    UIManager::setLayerLoader(&UILoader::loadLayerHook);
    // One byte more than the text holds its terminator, but load is told the size without it. The
    // buffer comes from the engine's allocator because the resource takes it over.
    void* bytes = Memory::allocate(text.size() + 1, Memory::HEAP_CURRENT, 4);
    std::memcpy(bytes, text.c_str(), text.size() + 1);
    resource.load(bytes, static_cast<uint32_t>(text.size()));
    element = resource.findElement(KivWString("UIManager"), KivWString("bench"));
    // There is no benchmark state to report to in a constructor, so a bad file ends the program.
    if (!element) {
      std::fprintf(stderr, "UI loader bench: the generated file did not parse\n");
      std::abort();
    }
  }
  // Must outlive element, which points into this resource's document.
  XmlResource resource;
  TiXmlElement* element = nullptr;
};

// A record whose layer pointer is null counts as no actors, so the sum covers loaded layers only.
unsigned actorCount(UIManager& m) {
  unsigned n = 0;
  for (auto* node = m.getLayers().first(); node; node = m.getLayers().next(node))
    if (node->value.layer) n += node->value.layer->getActors().count();
  return n;
}

void TinyXmlParse(benchmark::State& state) {
  const std::string text = generated(true);
  for (auto _ : state) {
    // Made anew in each round, so building and destroying the document are part of the measured
    // time.
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (document.Error()) state.SkipWithError("parse failed");
    benchmark::DoNotOptimize(document.RootElement());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(TinyXmlParse)->Unit(benchmark::kMicrosecond);

void UILoadAllLayers(benchmark::State& state) {
  // The library may call this function several times to settle the iteration count; the static
  // keeps the parse to the first call.
  static ParsedFile file(generated(true));
  for (auto _ : state) {
    auto* manager = new UIManager;
    UILoader::loadUIManager(&file.resource, file.element, manager);
    // Counting and deleting stay outside the clock, leaving only the manager's construction and
    // the load in the result.
    state.PauseTiming();
    if (actorCount(*manager) != kLayers * kActorsPerLayer) state.SkipWithError("actors missing");
    delete manager;
    state.ResumeTiming();
  }
}
BENCHMARK(UILoadAllLayers)->Unit(benchmark::kMicrosecond);

void UILayerSwitch125(benchmark::State& state) {
  static ParsedFile file(generated(false));
  UIManager manager;
  UILoader::loadUIManager(&file.resource, file.element, &manager);
  int next = 0;
  for (auto _ : state) {
    manager.setActiveLayer(KivWString(("layer" + std::to_string(next)).c_str()));
    manager.update(16);
    // Goes 0, 1, 2, 3, 0, so each round asks for a different layer from the round before.
    next = (next + 1) % kLayers;
  }
  // Checked once, after the last switch: 125 means a single layer is loaded, while 500 would mean
  // all four still are.
  if (actorCount(manager) != kActorsPerLayer) state.SkipWithError("the switch left other layers loaded");
}
BENCHMARK(UILayerSwitch125)->Unit(benchmark::kMicrosecond);

}  // namespace
