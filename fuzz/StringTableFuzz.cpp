// The string-table loader on outside bytes, then look-ups through the string
// manager (ids taken from the input as well).
#include <cstdint>
#include <cstring>
#include <string>

#include "DataWiring.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "StringManager.h"
#include "StringResource.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    wireData();
    registerDataResources();
    registerXmlAndJsonResources();
    return true;
  }();
  (void)ready;
  if (size > (1u << 20)) return 0;
  void* bytes = Memory::allocate(size + 1, Memory::HEAP_CURRENT, 4);
  if (size) std::memcpy(bytes, data, size);
  ResourceManager* manager = ResourceManager::getInstance();
  manager->assignData(KivWString("txt/fuzz.str"), bytes, static_cast<uint32_t>(size));
  KivWString out;
  const std::string text(reinterpret_cast<const char*>(data), size);
  for (const char* id : {"a", "id", "hello", ""}) StringManager::getInstance()->lookup(KivWString(id), out);
  // Every quoted word of the input as an id.
  for (size_t at = text.find('"'); at != std::string::npos;) {
    const size_t end = text.find('"', at + 1);
    if (end == std::string::npos) break;
    StringManager::getInstance()->lookup(KivWString(text.substr(at + 1, end - at - 1).c_str()), out);
    at = text.find('"', end + 1);
  }
  manager->unloadLevel(0);
  return 0;
}
