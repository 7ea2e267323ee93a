/*
 * Owns the loaded resources in a map from id to object and fills it from package folders.
 * loadPackage lists the files, readPackageFile fetches their bytes (for images from the texture
 * cache first), and assignData creates the object for the extension, loads it and inserts it. A
 * resource is tagged with the level current when it is added, and unloadLevel later deletes by
 * that tag. Objects replaced by a reload wait in a retired list that is cleared by level too.
 * Extensions must be registered with addResourceType before a load, since files with an unknown
 * one are skipped.
 */
#include "ResourceManager.h"

#include <cstdio>

#include "ClassFactory.h"
#include "FactoryManager.h"
#include "DataResource.h"
#include "FileRoots.h"
#include "IODir.h"
#include "IOFile.h"
#include "IOFileImplementation.h"
#include "KivAssert.h"
#include "KivLog.h"
#include "Memory.h"
#include "TextureCacheFile.h"

namespace {

SingletonSlot<ResourceManager> s_slot;
ResourceManager::GraphicsHooks s_graphicsHooks;

constexpr uint32_t kImageClass = classNameHash("GxImageResource");
// The largest side a cache file may claim (the textures' own limit).
constexpr uint32_t kMaxCachedSide = 8192;

// UTF-8 text of a string for log lines and native calls.
struct U8 {
  explicit U8(const KivWString& s) : text(s) {}
  const char* c() const { return reinterpret_cast<const char*>(text.data()); }
  KivWStringToChar text;
};

bool beginsWith(const KivWString& s, const KivWString& prefix) { return s.matchesAt(prefix, 0); }

}  // namespace

// A cache file is trusted only when its header is consistent and its pixels
// are all there; a damaged one would otherwise be copied into a texture.
bool ResourceManager::isValidTextureCache(const uint8_t* data, uint32_t size) {
  TextureCacheHeader header;
  // The header must be read first, because pixelBytes depends on its fields. Bytes beyond the
  // pixels are accepted.
  return header.read(data, size, kMaxCachedSide) && size >= TextureCacheHeader::kSize + header.pixelBytes();
}

namespace {

const FileRoot& emptyRoot() {
  // Allocated once and never deleted, so a reference to the empty root stays valid while no
  // manager exists.
  static const FileRoot* s_pEmpty = new FileRoot;
  return *s_pEmpty;
}
const FileRoot& dataRoot() { return s_slot.existing() ? s_slot.existing()->getDataRoot() : emptyRoot(); }
const FileRoot& saveRoot() { return s_slot.existing() ? s_slot.existing()->getSaveRoot() : emptyRoot(); }
const FileRoot& cacheRoot() { return s_slot.existing() ? s_slot.existing()->getCacheRoot() : emptyRoot(); }

// The state stack's sink for whichever manager exists.
class LevelForwarder final : public ResourceLevelSink {
 public:
  void setCurrentLevel(uint32_t level) override {
    // A level change never creates the manager; without one the call is dropped.
    if (ResourceManager* manager = s_slot.existing()) manager->setCurrentLevel(level);
  }
  void unloadLevel(uint32_t level, bool imagesOnly) override {
    if (ResourceManager* manager = s_slot.existing()) manager->unloadLevel(level, imagesOnly);
  }
};
LevelForwarder s_levelForwarder;

}  // namespace

ResourceManager::GraphicsHooks ResourceManager::setGraphicsHooks(const GraphicsHooks& hooks) {
  const GraphicsHooks previous = s_graphicsHooks;
  s_graphicsHooks = hooks;
  return previous;
}
const ResourceManager::GraphicsHooks& ResourceManager::getGraphicsHooks() { return s_graphicsHooks; }

ResourceManager* ResourceManager::getInstance() { return s_slot.get(Memory::HEAP_DATABASE); }

FileRoots ResourceManager::fileRoots() { return {dataRoot, saveRoot, cacheRoot}; }

ResourceLevelSink* ResourceManager::levelSink() { return &s_levelForwarder; }

ResourceManager* ResourceManager::existingInstance() { return s_slot.existing(); }

void ResourceManager::deleteInstance() { s_slot.destroyReachable(); }

void ResourceManager::shutdown() { deleteInstance(); }

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager() {
  SetHeap heap(Memory::HEAP_DATABASE);
  // Levels are unsigned, so level 0 with imagesOnly off matches every resource.
  unloadLevel(0, false);
  for (unsigned i = 0; i < m_retired.count(); ++i) delete m_retired[i];
  m_retired.clear();
}

void ResourceManager::setCurrentLevel(uint32_t level) {
  SetHeap heap(Memory::HEAP_DATABASE);
  m_currentLevel = level;
  KIV_LOG("[WD] Setting current resource level: %d", static_cast<int>(level));
}

void ResourceManager::addResourceType(uint32_t classId, const KivWString& extension, uint32_t) {
  KIV_LOG("Adding resource type %s", U8(extension).c());
  // The first class registered for an extension stays. A second registration asserts and, if the
  // reporter returns, changes nothing.
  if (m_types.find(extension)) {
    KIV_ASSERT(false, "Extension has been added already");
    return;
  }
  m_types.insert(classId, extension);
}

uint32_t ResourceManager::getResourceType(const KivWString& extension) const {
  if (auto* node = m_types.find(extension)) return node->value;
  // Pictures keep whatever letter case their file names were given.
  const KivWString lowered = extension.toLower();
  if (lowered == extension) return 0;
  auto* node = m_types.find(lowered);
  // The lowered spelling counts for the image class alone: with "png" registered for it, "PNG"
  // resolves too, while "JSON" gives 0 even when "json" is registered.
  return node && node->value == kImageClass ? node->value : 0;
}

// Map keys use "/" and keep their letter case, so "ui\a.png" and "ui/a.png" are one resource but
// "UI/a.png" is another.
KivWString ResourceManager::normalisedId(const KivWString& id) const {
  KivWString key(id);
  key.replaceChar(u'\\', u'/');
  return key;
}

// Tries the id itself, then the converted format: "ui/a.png" also finds "ui/a.jp2", and "ui/a.xml"
// finds "ui/a.exml". The duplicate checks use this lookup too, so a loaded "ui/a.jp2" makes a new
// "ui/a.png" count as already loaded.
ResourceEntry* ResourceManager::find(const KivWString& id) const {
  KivWString key = normalisedId(id);
  if (auto* node = m_resources.find(key)) return node;
  const int png = key.find(KivWString(".png"), 1, -1, true);
  if (png >= 1) {
    key = key.substring(0, png) + ".jp2";
    if (auto* node = m_resources.find(key)) return node;
  }
  const int xml = key.find(KivWString(".xml"), 1, -1, true);
  if (xml >= 1) {
    key = key.substring(0, xml) + ".exml";
    if (auto* node = m_resources.find(key)) return node;
  }
  return nullptr;
}

KivResource* ResourceManager::getResource(const KivWString& id) const {
  SetHeap heap(Memory::HEAP_DATABASE);
  if (ResourceEntry* entry = find(id)) return entry->value;
  // The retry begins with the data root, so the recursion stops after one step. With root "data/",
  // "ui/a.xml" is looked up as given and then as "data/ui/a.xml".
  if (!beginsWith(id, m_dataPath.path())) return getResource(m_dataPath.path() + id);
  return nullptr;
}

KivList<KivResource*>* ResourceManager::listResources(const KivWString& folder, const KivWString& extension,
                                                      bool recursive) const {
  // The caller must delete the list; the resources in it still belong to the manager.
  auto* list = new KivList<KivResource*>;
  // The added slash keeps folder "ui" from matching "ui2/a.png".
  const KivWString prefix = folder + "/";
  const bool all = extension.length() > 0 && extension.charAt(0) == u'*';
  const bool png = extension == KivWString("png");
  for (auto* node = m_resources.first(); node; node = m_resources.next(node)) {
    const KivWString id = normalisedId(node->key);
    if (!beginsWith(id, prefix)) continue;
    if (!recursive && id.find(KivWString("/"), prefix.length(), -1, true) >= 0) continue;
    if (!all) {
      const KivWString ext = getFileExtension(id);
      // Asking for "png" also lists "jp2" entries, in line with the fallback in find.
      if (!(ext == extension) && !(png && ext == KivWString("jp2"))) continue;
    }
    list->pushBack(node->value);
  }
  return list;
}

void ResourceManager::deleteResource(ResourceEntry* entry) {
  KivResource* resource = entry->value;
  // The entry leaves the map before the object dies, so no lookup made during the destructor can
  // return it. The entry is gone afterwards, which is why its value is read first.
  m_resources.erase(entry);
  delete resource;
}

void ResourceManager::unloadPackage(const KivWString& prefix) {
  // Letter case is ignored, but the prefix must use "/" as the keys do. It is a plain text prefix:
  // "ui/menu" also removes "ui/menu2/a.png". Retired objects are not touched.
  const KivWString lowered = prefix.toLower();
  for (auto* node = m_resources.first(); node;) {
    // Fetched before the deletion, which destroys the node the loop stands on.
    auto* following = m_resources.next(node);
    if (beginsWith(node->key.toLower(), lowered)) {
      KIV_LOG("[WD] Unloading Resource \"%s\"", U8(node->key).c());
      deleteResource(node);
    }
    node = following;
  }
}

void ResourceManager::unloadLevel(uint32_t level, bool imagesOnly) {
  KIV_LOG("[WD] Unloading resource level: %d", static_cast<int>(level));
  auto matches = [&](const KivResource* r) {
    // Unloading level 2 deletes levels 2, 3 and above and keeps 0 and 1.
    return r->getLevel() >= level && (!imagesOnly || r->getClassID() == kImageClass);
  };
  for (auto* node = m_resources.first(); node;) {
    auto* following = m_resources.next(node);
    if (matches(node->value)) {
      KIV_LOG("[WD] Unloading Resource \"%s\" level:%d", U8(node->key).c(),
              static_cast<int>(node->value->getLevel()));
      deleteResource(node);
    }
    node = following;
  }
  // Walks backwards so that a removal shifts only entries already checked. The test before the
  // decrement also ends the loop at once for an empty list.
  for (unsigned i = m_retired.count(); i-- > 0;) {
    if (!matches(m_retired[i])) continue;
    delete m_retired[i];
    m_retired.remove(i, 1);
  }
}

void ResourceManager::initResources() {
  for (auto* node = m_resources.first(); node; node = m_resources.next(node)) {
    KivResource* resource = node->value;
    if (resource->isPostLoaded()) continue;
    resource->postLoad();
    resource->setPostLoaded(true);
  }
}

bool ResourceManager::disableAsyncLoading(bool) {
  m_asyncAllowed = 0;
  return false;
}

KivWString ResourceManager::getTextureCachePath(const KivWString& sourceName) const {
  return m_cachePath.path() + normalisedId(sourceName);
}

void* ResourceManager::readTextureCache(const KivWString& source, uint32_t& size) const {
  size = 0;
  // Without a cache root the path below would be the source name itself, and a source picture
  // failing the cache check would then be removed from disk.
  if (m_cachePath.path().length() == 0) return nullptr;
  const KivWString path = getTextureCachePath(source);
  if (!IOFileImplementation::existsNative(path)) return nullptr;
  uint32_t n = 0;
  void* data = IOFileImplementation::loadNative(path, n);
  if (!data) return nullptr;
  if (!isValidTextureCache(static_cast<const uint8_t*>(data), n)) {
    KIV_LOG("WARNING: Dropping damaged texture cache file \"%s\"", U8(path).c());
    Memory::free(data);
    // Removed so that later loads do not read and reject it again; the null result sends the
    // caller to the source file.
    std::remove(U8(path).c());
    return nullptr;
  }
  size = n;
  return data;
}

void* ResourceManager::readPackageFile(const KivWString& entry, const KivWString& source, bool image,
                                       uint32_t& size) const {
  if (image) {
    if (void* cached = readTextureCache(source, size)) return cached;
  }
  size = 0;
  return IOFile::loadFile(entry, size);
}

// Loads the files of a package folder that are not loaded yet, or replaces them when reload is
// set. The result says whether a folder could be listed, not whether anything loaded: a package
// whose files all fail still returns true.
bool ResourceManager::loadPackage(const KivWString& name, bool reload, bool imagesOnly) {
  SetHeap heap(Memory::HEAP_DATABASE);
  KIV_LOG("loadPackage(%s)", U8(name).c());
  bool listed = false;
  // Ids this call has loaded: with reload, the plain pass must not replace
  // what the locale pass has just loaded.
  KivMap<uint8_t, KivWString> loadedNow;
  // Files of the package that are loaded, now or before; none at all means
  // missing or damaged data (a black screen), which is said.
  unsigned present = 0;
  // The locale pass runs first and its files take the plain ids. With locale "de/", the file
  // "de/ui/a.png" is stored as "ui/a.png", and the plain "ui/a.png" is then skipped as present.
  for (int pass = 0; pass < 2; ++pass) {
    const KivWString override = pass == 0 ? m_localePath : KivWString();
    if (pass == 0 && override.length() == 0) continue;
    const KivWString full = m_dataPath.path() + override + name;
    const KivWString relative = override + name;
    KIV_LOG("sFullPath=%s", U8(full).c());
    KivList<KivWString> files;
    IODir dir;
    dir.open(full);
    if (dir.list(files, 2, true)) listed = true;
    // Lets a reload name a single file instead of a folder. A folder name put here has no
    // registered extension and is skipped below.
    if (reload) files.pushFront(relative);

    const KivWString rootAndOverride = m_dataPath.path() + override;
    for (auto* node = files.sentinel()->next; node != files.sentinel(); node = node->next) {
      const KivWString& entry = node->value;
      KivWString id;
      // Entries may come with or without the data root. With root "data/" and locale "de/", both
      // "data/de/ui/a.png" and "de/ui/a.png" give the id "ui/a.png".
      if (beginsWith(entry, rootAndOverride))
        id = entry.substring(static_cast<int>(rootAndOverride.length()), -1);
      else if (beginsWith(entry, override))
        id = entry.substring(static_cast<int>(override.length()), -1);
      else
        id = entry;
      KIV_LOG("ResID: \"%s\", ResFilename: \"%s\"", U8(id).c(), U8(entry).c());

      const uint32_t classId = getResourceType(getFileExtension(id));
      if (imagesOnly && classId != kImageClass) continue;
      if (!reload && find(id)) {
        ++present;
        continue;
      }
      if (reload) {
        if (loadedNow.find(normalisedId(id))) {
          ++present;
          continue;
        }
        if (auto* old = m_resources.find(normalisedId(id))) {
          // Holders of the old object keep a valid one until its level goes.
          KivResource* resource = old->value;
          // The old entry must go before the load, since assignData refuses an id that is still in
          // the map.
          m_resources.erase(old);
          resource->setMapEntry(nullptr);
          m_retired.add(resource);
        }
      }
      if (!imagesOnly && s_graphicsHooks.renderWhileLoading) s_graphicsHooks.renderWhileLoading();
      if (!classId) continue;

      const KivWString& root = m_dataPath.path();
      // The source keeps the locale folder that the id drops, so "de/ui/a.png" and "ui/a.png" get
      // separate texture cache files.
      const KivWString source =
          beginsWith(entry, root) ? entry.substring(static_cast<int>(root.length()), -1) : entry;
      uint32_t size = 0;
      void* data = readPackageFile(entry, source, classId == kImageClass, size);
      if (!data) {
        KIV_LOG("ERROR: Unable to read resource file \"%s\" - skipped", U8(entry).c());
        continue;
      }
      // assignData takes over the data whether it succeeds or not, so it is not freed here.
      if (assignData(id, data, size, source)) {
        loadedNow.insert(1, normalisedId(id));
        ++present;
      }
    }
  }
  if (present == 0 && !imagesOnly) KIV_LOG("Error: The package \"%s\" loaded nothing.", U8(name).c());
  return listed;
}

KivResource* ResourceManager::assignData(const KivWString& id, void* data, uint32_t size) {
  return assignData(id, data, size, normalisedId(id));
}

// Takes ownership of data: a refused call frees it, an accepted one hands it to the resource's
// load. Null means nothing was added.
KivResource* ResourceManager::assignData(const KivWString& id, void* data, uint32_t size,
                                         const KivWString& source) {
  SetHeap heap(Memory::HEAP_DATABASE);
  if (find(id)) {
    KIV_LOG("WARNING: Resource %s was already loaded", U8(id).c());
    Memory::free(data);
    return nullptr;
  }
  KIV_LOG("assignData(%s, 0x%X, %d)", U8(id).c(),
          static_cast<unsigned int>(reinterpret_cast<uintptr_t>(data)), static_cast<int>(size));
  if (!data) {
    KIV_ASSERT(false, "Data is null in assign data");
    return nullptr;
  }
  const KivWString extension = getFileExtension(id);
  const uint32_t classId = getResourceType(extension);
  if (!classId) {
    Memory::free(data);
    KIV_ASSERT(false, "Invalid resource extension passed to assignData");
    return nullptr;
  }
  KivObject* object = FactoryManager::getInstance()->create(classId);
  // The cast also gives null when the factory returned null, so both failures end in the branch
  // below, where deleting null is harmless.
  auto* resource = dynamic_cast<DataResource*>(object);
  if (!resource) {
    delete object;
    Memory::free(data);
    KIV_ASSERT(false, "The class is not a DataResource");
    return nullptr;
  }
  const KivWString key = normalisedId(id);
  // Name, source, level and extension are set before load so that it can already rely on them.
  resource->setNameAndFolder(key);
  resource->setSourceName(source);
  resource->setLevel(m_currentLevel);
  resource->setExtension(extension);
  resource->load(data, size);
  // Called for resources of every class, not just images, and before the insertion, so the
  // resource has no map entry yet.
  if (s_graphicsHooks.imageAssigned) s_graphicsHooks.imageAssigned(resource, key);
  resource->setMapEntry(m_resources.insert(resource, key));
  return resource;
}

// Takes ownership of the resource: a duplicate id deletes it, so the caller must not use the
// pointer after a false result.
bool ResourceManager::addResource(KivResource* resource, const KivWString& id) {
  if (!resource) return false;
  if (find(id)) {
    KIV_LOG("WARNING: Resource %s was already loaded", U8(id).c());
    delete resource;
    return false;
  }
  resource->setLevel(m_currentLevel);
  resource->setMapEntry(m_resources.insert(resource, normalisedId(id)));
  return true;
}

void ResourceManager::loadImageFile(KivResource* image, const KivWString& file) {
  const auto* data = dynamic_cast<const DataResource*>(image);
  // The stored source name is preferred because it still has the locale folder: an image with the
  // id "ui/a.png" may have come from "de/ui/a.png".
  const KivWString source = data && data->getSourceName().length() ? data->getSourceName() : file;
  uint32_t size = 0;
  void* bytes = readTextureCache(source, size);
  if (!bytes) bytes = IOFile::loadFile(source, size);
  // A failed read leaves the image as it was.
  if (!bytes) return;
  if (s_graphicsHooks.imageData) s_graphicsHooks.imageData(image, static_cast<const uint8_t*>(bytes), size);
  // The bytes live only for the length of the hook call, so the hook must copy whatever it wants
  // to keep.
  Memory::free(bytes);
}
