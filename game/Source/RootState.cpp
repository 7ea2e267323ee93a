#include "RootState.h"

#include <new>

#include "ClassHash.h"
#include "IODir.h"
#include "IOFileImplementation.h"
#include "KivWString.h"
#include "ResourceManager.h"
#include "XmlResource.h"

namespace {

bool g_startedUp = false;

void registerSceneClasses() {
  // The scene actors, cameras and controllers are not built yet; the XML
  // root tags are.
  XmlResource::setRootTag(KivWString("KIV"));
  XmlResource::setAltRootTag(KivWString("QNV"));
}

void loadCommonPackage() {
  ResourceManager* resources = ResourceManager::getInstance();
  resources->disableAsyncLoading();
  (void)resources->isAsyncLoading();
  resources->loadPackage(KivWString("Common"), false, false);
}

}  // namespace

void scanImageCache() {
  ResourceManager* resources = ResourceManager::getInstance();
  const KivWString root = resources->getCachePath();
  KivWString marker = root;
  marker += "imgcache.dev";
  KivWString folder = root;
  folder += "imgcache";
  IOFileImplementation* file = IOFileImplementation::openNative(marker, 0);
  if (file) {
    file->close();
    delete file;
  } else {
    IODir::deleteDirectoryTree(folder);
    IODir::createDirectoryTree(folder);
    if (IOFileImplementation* created = IOFileImplementation::openNative(marker, 1)) {
      created->close();
      delete created;
    }
  }
  folder += "/";
  resources->setCachePath(folder);
}

State* createRootState() {
  if (!g_startedUp) {
    g_startedUp = true;
    scanImageCache();
    registerSceneClasses();
    loadCommonPackage();
  }
  // No settings store exists yet, so there are no volumes or gamma to apply.
  return new (std::nothrow) RootState;
}
