// Hostile large inputs that once stalled start-up: a 1.1 MB shader file of
// 120,000 attribute lines (parsed), and XML resources with 90,000 attributes
// on one element or over a million elements (refused by the guard before
// parsing). Each figure is the whole load of the one input; a well-formed
// XML file of the same size as the wide one is measured beside them.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "Memory.h"
#include "PlatformOutput.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "ShaderFile.h"
#include "XmlResource.h"

namespace {

std::string shaderWithAttributeLines(int lines) {
  std::string text =
      "#glsl\n#name many\n#vert\nvoid main() {}\n#endvert\n#frag\nvoid main() {}\n#endfrag\n#attributes\n";
  for (int i = 0; i < lines; ++i) {
    text += 'a';
    text += std::to_string(i);
    text += ":b\n";
  }
  return text + "#endattributes\n#uniforms\nu : u_u\n#enduniforms\n";
}

std::string elementWithAttributes(int attributes) {
  std::string text = "<KIV><Thing id=\"a\"";
  for (int i = 0; i < attributes; ++i) text += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return text + "/></KIV>";
}

std::string manyElements(int elements) {
  std::string text = "<KIV>";
  for (int i = 0; i < elements; ++i) text += "<a/>";
  return text + "</KIV>";
}

std::string flatElements(size_t bytes) {
  std::string text = "<KIV>";
  for (int i = 0; text.size() < bytes; ++i) text += "<a n=\"" + std::to_string(i) + "\"/>";
  return text + "</KIV>";
}

void BM_ShaderFile120000AttributeLines(benchmark::State& state) {
  const std::string text = shaderWithAttributeLines(120000);
  for (auto _ : state) {
    ShaderFileContents out;
    benchmark::DoNotOptimize(parseShaderFile(text, "many", out));
  }
  state.counters["bytes"] = double(text.size());
}
BENCHMARK(BM_ShaderFile120000AttributeLines)->Unit(benchmark::kMillisecond);

void loadXml(benchmark::State& state, const std::string& text) {
  static bool ready = [] {
    Platform::setDebugSink([](const char*, void*) {}, nullptr);
    registerDataResources();
    registerXmlAndJsonResources();
    XmlResource::setRootTag(KivWString("KIV"));
    return true;
  }();
  (void)ready;
  ResourceManager* manager = ResourceManager::getInstance();
  for (auto _ : state) {
    void* bytes = Memory::allocate(text.size() + 1, Memory::HEAP_CURRENT, 4);
    std::memcpy(bytes, text.data(), text.size());
    benchmark::DoNotOptimize(manager->assignData(KivWString("Ui/big.xml"), bytes, uint32_t(text.size())));
    manager->unloadLevel(0);
  }
  state.counters["bytes"] = double(text.size());
}

void BM_XmlElementWith90000Attributes(benchmark::State& state) {
  loadXml(state, elementWithAttributes(90000));
}
BENCHMARK(BM_XmlElementWith90000Attributes)->Unit(benchmark::kMillisecond);

void BM_XmlOverAMillionElements(benchmark::State& state) { loadXml(state, manyElements(1000001)); }
BENCHMARK(BM_XmlOverAMillionElements)->Unit(benchmark::kMillisecond);

void BM_XmlWellFormedOfTheWideSize(benchmark::State& state) {
  loadXml(state, flatElements(elementWithAttributes(90000).size()));
}
BENCHMARK(BM_XmlWellFormedOfTheWideSize)->Unit(benchmark::kMillisecond);

}  // namespace
