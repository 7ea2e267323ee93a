// ResourceManager: owns every loaded resource, keyed by id (a path relative to
// the data root with "/" separators), created by class factory from the id's
// extension and tagged with the current level (the state-stack depth) so that
// popping a state unloads what it loaded. Keeps the data, save, cache and
// locale-override roots of the file layer. Loading is synchronous.
//
// A singleton that does not join the kernel's task list; while it exists it is
// the state stack's resource-level sink and the file layer's roots (through
// levelSink() and fileRoots(), which the data layer's wiring installs). Main
// thread only; no locks.
//
// Seams to graphics (GraphicsHooks, set by the graphics wiring; every hook may
// stay null and then does nothing):
//   renderWhileLoading  - presents a frame between files of a long load.
//   imageAssigned       - a new resource was loaded under its id (called for
//                         every class): for image resources, name the
//                         texture and point it back to the resource.
//   imageData           - loadImageFile read raw pixels (CH32 or KIVT bytes)
//                         for an image: fill, create and upload its texture.
#pragma once
#include <cstdint>

#include "FileRoots.h"
#include "KivArray.h"
#include "KivList.h"
#include "KivMap.h"
#include "KivResource.h"
#include "KivWString.h"
#include "Manager.h"
#include "SingletonSlot.h"
#include "StateManager.h"

class GxImageResource;
class GxAtlasImageResource;
class GxSpriteResource;
class ShaderResource;

class ResourceManager : public Manager, public ResourceLevelSink {
 public:
  struct GraphicsHooks {
    void (*renderWhileLoading)() = nullptr;
    void (*imageAssigned)(KivResource* image, const KivWString& id) = nullptr;
    void (*imageData)(KivResource* image, const uint8_t* data, uint32_t size) = nullptr;
  };
  // Installs the hooks (a null member: none for that one); returns the
  // previous ones.
  static GraphicsHooks setGraphicsHooks(const GraphicsHooks& hooks);
  static const GraphicsHooks& getGraphicsHooks();

  // Created under the Database heap on first call.
  static ResourceManager* getInstance();
  // The instance when it exists, else null (never creates it).
  static ResourceManager* existingInstance();
  // The file layer's root getters and the state stack's level sink for the
  // wiring: they answer for the manager while one exists (empty roots, no
  // level changes while none does). The sink is never null.
  static FileRoots fileRoots();
  static ResourceLevelSink* levelSink();
  // Delete the singleton (every resource is unloaded) and forget it.
  static void deleteInstance();
  static void shutdown();

  KIV_CLASS_NAME(ResourceManager)

  // Roots; each ends in "/" (the caller's responsibility).
  void setDataPath(const KivWString& path) { m_dataPath = path; }
  const KivWString& getDataPath() const { return m_dataPath.path(); }
  void setSavePath(const KivWString& path) { m_savePath = path; }
  const KivWString& getSavePath() const { return m_savePath.path(); }
  void setCachePath(const KivWString& path) { m_cachePath = path; }
  const KivWString& getCachePath() const { return m_cachePath.path(); }
  // The same roots with their UTF-8 form, for the file layer.
  const FileRoot& getDataRoot() const { return m_dataPath; }
  const FileRoot& getSaveRoot() const { return m_savePath; }
  const FileRoot& getCacheRoot() const { return m_cachePath; }
  // "Loc/" + language + "/", searched before the data root by loadPackage.
  void setLocalePath(const KivWString& path) { m_localePath = path; }
  const KivWString& getLocalePath() const { return m_localePath; }

  // Levels. Logs "[WD] Setting current resource level: %d".
  void setCurrentLevel(uint32_t level) override;
  uint32_t getCurrentLevel() const { return m_currentLevel; }

  // Maps an extension (without the dot, case-sensitive) to a resource class.
  // Logs "Adding resource type %s"; an extension already registered asserts
  // "Extension has been added already" and keeps its first class.
  void addResourceType(uint32_t classId, const KivWString& extension, uint32_t ignored = 0);
  // The class registered for an extension, 0 when none. An extension with
  // capitals that is not registered as written answers for its lower-case
  // form when that is an image extension ("PNG" finds the "png" images).
  uint32_t getResourceType(const KivWString& extension) const;

  // Loads every file below data root + override + name, first with the locale
  // override folder (when set), then without; files whose id is already
  // loaded are skipped unless reload (then a package name naming one file
  // reloads that file; the old resource is retired, not deleted at once, and
  // freed when its level unloads). imagesOnly loads image resources only.
  // Unreadable files are logged and skipped; an empty file is a resource of
  // size 0. A package none of whose files is loaded afterwards (none listed,
  // none readable) logs "Error: The package \"%s\" loaded nothing." (not
  // for imagesOnly). True when at least one of the searched folders could be
  // listed.
  bool loadPackage(const KivWString& name, bool reload = false, bool imagesOnly = false);
  // Creates the resource for id from data (engine allocator; taken over in
  // every case). An id already loaded logs "WARNING: Resource %s was already
  // loaded" and frees data. Null data, an extension without a class, or a
  // factory that makes nothing are the caller's errors (assertions); data is
  // freed. Returns the new resource or null.
  KivResource* assignData(const KivWString& id, void* data, uint32_t size);
  // Registers a resource made elsewhere under id at the current level. An id
  // already present logs "WARNING: Resource %s was already loaded" and
  // deletes the resource; returns whether it was added.
  bool addResource(KivResource* resource, const KivWString& id);
  // Reads an image resource's pixels again (after a lost context): the cache
  // file for its source when valid, else the file itself; the bytes go to the
  // imageData hook and are released. Nothing happens when neither exists.
  void loadImageFile(KivResource* image, const KivWString& file);

  // Look-up: the id with "\" turned into "/"; else, for ".png" ids, the
  // ".jp2" of the same name; else, for ".xml" ids, the ".exml".
  ResourceEntry* find(const KivWString& id) const;
  // find(id); when absent and id does not begin with the data root, the data
  // root + id is tried. Null when not loaded.
  KivResource* getResource(const KivWString& id) const;
  // A new list (caller deletes; the resources stay owned here) of the
  // resources in folder (id begins with folder + "/"), not in subfolders
  // unless recursive. extension "*..." accepts all, "png" also accepts "jp2".
  KivList<KivResource*>* listResources(const KivWString& folder, const KivWString& extension,
                                       bool recursive) const;

  // Appends the entry of every resource of class T (run-time type test), in
  // map order. Callers include the class's header.
  template <class T>
  void getResourcesOfType(KivArray<ResourceEntry*>& out) const {
    for (auto* node = m_resources.first(); node; node = m_resources.next(node))
      if (dynamic_cast<const T*>(node->value)) out.add(node);
  }
  template <class T = GxImageResource>
  void getImageResources(KivArray<ResourceEntry*>& out) const {
    getResourcesOfType<T>(out);
  }
  template <class T = ShaderResource>
  void getShaderResources(KivArray<ResourceEntry*>& out) const {
    getResourcesOfType<T>(out);
  }
  template <class T = GxSpriteResource>
  void getSpriteResources(KivArray<ResourceEntry*>& out) const {
    getResourcesOfType<T>(out);
  }
  template <class T = GxAtlasImageResource>
  void getAtlasImageResources(KivArray<ResourceEntry*>& out) const {
    getResourcesOfType<T>(out);
  }

  // Deletes every resource whose id begins with prefix (ASCII letters in any
  // case), logging "[WD] Unloading Resource \"%s\"".
  void unloadPackage(const KivWString& prefix);
  // Deletes every resource of level >= level (only image resources when
  // imagesOnly), logging "[WD] Unloading resource level: %d" and each
  // "[WD] Unloading Resource \"%s\" level:%d". Retired resources of those
  // levels are freed too.
  void unloadLevel(uint32_t level, bool imagesOnly = false) override;
  // Calls postLoad once on every resource not yet post-loaded.
  void initResources();

  // Kept for the game's start-up code: loading is never asynchronous.
  bool isAsyncLoading() const { return m_asyncLoading != 0; }
  bool disableAsyncLoading(bool ignored = false);

  // Number of loaded resources (retired ones not counted).
  unsigned getResourceCount() const { return m_resources.count(); }
  // The texture cache's name for an image: cache root + its source name.
  KivWString getTextureCachePath(const KivWString& sourceName) const;
  // Whether bytes are a whole CH32 cache file: the tag, image sizes from 1 to
  // 8192 whose texture sizes are their next powers of two, and every pixel
  // present.
  static bool isValidTextureCache(const uint8_t* data, uint32_t size);
  // The cache file of an image's source (engine allocator, released with
  // Memory::free), or null when there is no cache root or file; a damaged
  // file is logged and deleted.
  void* readTextureCache(const KivWString& source, uint32_t& size) const;

 private:
  friend class SingletonSlot<ResourceManager>;
  ResourceManager();
  ~ResourceManager() override;

  KivResource* assignData(const KivWString& id, void* data, uint32_t size, const KivWString& source);
  KivWString normalisedId(const KivWString& id) const;
  void* readPackageFile(const KivWString& entry, const KivWString& source, bool image, uint32_t& size) const;
  void deleteResource(ResourceEntry* entry);

  KivMap<KivResource*, KivWString> m_resources;
  KivMap<unsigned int, KivWString> m_types;
  // Resources replaced by a reload: still alive for their holders, freed
  // when their level is unloaded.
  KivArray<KivResource*> m_retired;
  uint32_t m_currentLevel = 0;
  FileRoot m_dataPath;
  KivWString m_localePath;
  FileRoot m_savePath;
  FileRoot m_cachePath;
  uint8_t m_asyncLoading = 0;
  uint8_t m_asyncAllowed = 1;
};
