// One UI frame of 300 text actors on the demo's "Body" font (DejaVu Sans
// 24): the layer's update with the marquee off, and with 300 marquees
// waiting (too wide for their boxes, so each measures its text every frame
// and shows its cached cut text), beside the update of the same 300
// GxActor2DText in a GxLayer2D alone. Goals: within 1.2x and 2x of it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DataWiring.h"
#include "FactoryManager.h"
#include "GraphicsWiring.h"
#include "GxActor2DText.h"
#include "GxFontResource.h"
#include "GxLayer2D.h"
#include "Memory.h"
#include "Pbuffer.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "Thread.h"
#include "UIActorText.h"
#include "UIAttribute.h"
#include "UILayer.h"
#include "UIManager.h"
#include "XmlResource.h"

namespace {

constexpr int kTexts = 300;
// The UI actors get the text with its "$"; GxTextUpdate passes kText + 1, which skips that
// character.
const char* const kText = "$A line of text that is rather too long for a narrow box";

// A file that cannot be opened gives an empty string, which assign then reports as a failure.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Registers bytes already in memory under a resource id, so no package is needed. Returns false
// for empty input or when the manager gives back no resource.
bool assign(const char* id, const std::string& bytes) {
  if (bytes.empty()) return false;
  void* data = Memory::allocate(bytes.size() + 1);
  std::memcpy(data, bytes.data(), bytes.size());
  // The terminator lies past the size passed on, so text readers can stop at it while the
  // resource's size stays that of the file.
  static_cast<char*>(data)[bytes.size()] = 0;
  return ResourceManager::getInstance()->assignData(KivWString(id), data, uint32_t(bytes.size())) != nullptr;
}

// The engine set-up shared by the three benchmarks. Each failure returns early and leaves font
// null, which is the one thing the benchmarks test before they run.
struct Scene {
  Pbuffer pbuffer;
  GxFont* font = nullptr;
  Scene() {
    if (!pbuffer.open()) {
      std::fprintf(stderr, "no surfaceless EGL pbuffer\n");
      return;
    }
    Thread::setMainThread();
    wireData();
    wireGraphics();
    // The presenter is set once the pbuffer's context is current and before initResources and
    // findFont do their work.
    setPresenter(&pbuffer);
    ResourceManager::getInstance();
    registerDataResources();
    registerXmlAndJsonResources();
    registerClassFactory<GxFontResource>("GxFontResource");
    GxFontResource::registerExtensions();
    XmlResource::setRootTag(KivWString("KIV"));
    const std::string faces = "/usr/share/fonts/truetype/dejavu/";
    // The two faces and the font list go in under the demo's ids before initResources runs. The
    // first one missing ends the set-up, since || stops there.
    if (!assign("Common/Fonts/DejaVuSans.ttf", readFile(faces + "DejaVuSans.ttf")) ||
        !assign("Common/Fonts/DejaVuSansMono.ttf", readFile(faces + "DejaVuSansMono.ttf")) ||
        !assign("Common/Fonts/Fonts.font",
                readFile(std::string(KIV_SOURCE_ROOT) + "/demo/Common/Fonts/Fonts.font")))
      return;
    ResourceManager::getInstance()->initResources();
    font = GxFontResource::findFont(KivWString("Body"), nullptr);
  }
  // Built on the first call and kept until the program ends, so a failed set-up is not tried again
  // by the next benchmark.
  static Scene& get() {
    static Scene scene;
    return scene;
  }
};

// A manager with one active layer of 300 text actors in a 20 x 15 grid.
struct TextPage {
  // Declared before layer, so it exists when the constructor hands the layer over. TextPage itself
  // never deletes the layer or its actors.
  UIManager manager;
  UILayer* layer = new UILayer;
  explicit TextPage(bool marquee) {
    UILayerPtr record;
    record.id = KivWString("page");
    record.layer = layer;
    layer->setUIManager(&manager);
    layer->setId(record.id);
    // The layer goes in under its id first, because setActiveLayer finds it by that id.
    manager.addLayer(record, record.id);
    manager.setActiveLayer(record.id);
    UIAttribute font;
    font.setName(KivWString("textFont"));
    font.setValue(KivWString("Body"));
    for (int i = 0; i < kTexts; ++i) {
      auto* t = new UIActorText;
      t->setUIManager(&manager);
      t->setAttribute(font);
      t->setText(KivWString(kText));
      // Twenty to a row, 50 apart: actor 47 is in column 7 of row 2, at 350,100.
      t->setPosition(Vector2(float(i % 20) * 50, float(i / 20) * 50));
      if (marquee) t->enableMarquee(40, 104, 30);
      layer->addActor(t, KivWString::fromInt(i));
    }
  }
};

// Both UI benchmarks run through here and differ only in the marquee flag. The page is built
// before the timed loop, so its set-up is not measured.
void runPage(benchmark::State& state, bool marquee) {
  Scene& scene = Scene::get();
  if (!scene.font) return state.SkipWithError("no GL or font");
  TextPage page(marquee);
  // dt 0: the marquees keep waiting (their 6 s never pass).
  for (auto _ : state) page.layer->update(0);
  // Actor "0" stands for all 300, which share one text and one marquee setting. If its displayed
  // text still equals its full text, the cutting that the run should measure did not happen.
  auto* first = dynamic_cast<UIActorText*>(page.layer->getActor(KivWString("0")));
  if (!first || (marquee && first->getDisplayedText() == first->getShownText()))
    state.SkipWithError("the marquee did not cut the text");
}

void UITextUpdate(benchmark::State& state) { runPage(state, false); }
void UITextUpdateWaitingMarquees(benchmark::State& state) { runPage(state, true); }

void GxTextUpdate(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.font) return state.SkipWithError("no GL or font");
  GxLayer2D layer;
  // The vector owns the actors and the layer is given plain pointers. Being declared after the
  // layer, the vector is destroyed first.
  std::vector<std::unique_ptr<GxActor2DText>> texts;
  for (int i = 0; i < kTexts; ++i) {
    texts.emplace_back(new GxActor2DText);
    texts.back()->setFont(scene.font);
    texts.back()->getText() = KivWString(kText + 1);
    // The same grid as TextPage, so both sides update the same layout.
    texts.back()->setPosition(Vector2(float(i % 20) * 50, float(i / 20) * 50));
    layer.addActor(texts.back().get());
  }
  for (auto _ : state) layer.update(0);
  // Takes the pointers out while the actors still live; otherwise the layer would outlast the
  // actors it lists.
  layer.clearActors();
}

}  // namespace

BENCHMARK(UITextUpdate);
BENCHMARK(UITextUpdateWaitingMarquees);
BENCHMARK(GxTextUpdate);
