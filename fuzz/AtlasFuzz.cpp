// The atlas description reader on arbitrary text: regions are registered or
// the problem is logged, never an out-of-bounds access or an assertion.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "GxAtlasResource.h"
#include "Memory.h"
#include "ResourceManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 20) return 0;
  void* copy = Memory::allocate(size ? size : 1);
  if (size) std::memcpy(copy, data, size);
  {
    GxAtlasResource atlas;
    atlas.setNameAndFolder(KivWString("Gfx/Atlas/fuzz.atlas"));
    atlas.load(copy, uint32_t(size));
  }
  ResourceManager::deleteInstance();
  return 0;
}
