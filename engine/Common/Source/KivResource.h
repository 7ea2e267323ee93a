// KivResource: the base of every resource the resource manager holds. The
// manager creates resources through the class factories from their file's
// extension, tags them with the current level and calls postLoad() once in
// its post-load pass. Main thread only.
#pragma once
#include <cstdint>

#include "KivMap.h"
#include "KivObject.h"
#include "KivWString.h"

class KivResource;
// The resource manager's map entry: id (key) and resource (value).
using ResourceEntry = KivMapNode<KivResource*, KivWString>;

class KivResource : public KivObject {
 public:
  KivResource() = default;
  ~KivResource() override = default;

  // Runs once, from ResourceManager::initResources, after a state has finished
  // loading. Empty here.
  virtual void postLoad() {}

  uint32_t getLevel() const { return m_level; }
  void setLevel(uint32_t level) { m_level = level; }
  bool isPostLoaded() const { return m_postLoaded != 0; }
  void setPostLoaded(bool done) { m_postLoaded = done ? 1 : 0; }
  // The entry that holds this resource; null when no map holds it (retired on
  // a reload, or not yet added).
  ResourceEntry* getMapEntry() const { return m_pEntry; }
  void setMapEntry(ResourceEntry* entry) { m_pEntry = entry; }

 private:
  uint32_t m_level = 0;
  uint8_t m_postLoaded = 0;
  ResourceEntry* m_pEntry = nullptr;
};
