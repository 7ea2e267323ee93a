// An XML resource load on outside bytes. The first byte picks the file name:
// odd names end in ".exml", so the rest is deciphered first (and refused when
// its size is not a multiple of 8); then elements are looked up, includes
// included (the document includes itself and a missing file).
#include <cstdint>
#include <cstring>

#include "Memory.h"
#include "ResourceManager.h"
#include "XmlResource.h"
#include "support/XmlFuzzSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUpXmlResourcesOnce();
  if (size == 0 || size > (1u << 20)) return 0;
  const bool enciphered = data[0] & 1;
  const KivWString id(enciphered ? "Ui/fuzz.exml" : "Ui/fuzz.xml");
  void* bytes = Memory::allocate(size - 1 + 1, Memory::HEAP_CURRENT, 4);
  if (size > 1) std::memcpy(bytes, data + 1, size - 1);
  ResourceManager* manager = ResourceManager::getInstance();
  if (auto* xml =
          dynamic_cast<XmlResource*>(manager->assignData(id, bytes, static_cast<uint32_t>(size - 1)))) {
    for (const char* type : {"Include", "Layer", "Button", "Thing", "KIV"}) {
      xml->findElement(KivWString(type), KivWString(""));
      xml->findElement(KivWString(type), KivWString("a"));
    }
  }
  manager->unloadLevel(0);
  return 0;
}
