// The texture cache on arbitrary bytes: the CH32 check on the bytes, then the
// bytes as a cache file read back through the resource manager (a damaged
// file is dropped; an accepted one must pass the check again).
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "KivWString.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "ScratchFolder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ResourceManager* manager = [] {
    ResourceManager* m = ResourceManager::getInstance();
    m->setCachePath(KivWString(scratchFolder().c_str()));
    return m;
  }();
  const bool valid = ResourceManager::isValidTextureCache(data, uint32_t(size));
  writeScratchFile("pic.png", data, size);
  uint32_t got = 0;
  void* cache = manager->readTextureCache(KivWString("pic.png"), got);
  if (bool(cache) != valid) std::abort();
  if (cache &&
      (got != size || !ResourceManager::isValidTextureCache(static_cast<const uint8_t*>(cache), got)))
    std::abort();
  Memory::free(cache);
  return 0;
}
