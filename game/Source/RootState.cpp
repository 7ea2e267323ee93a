/*
 * Brings the game from process start to its first screen. The first createRootState prepares the
 * image cache and loads the common package; each call then makes a root state and applies the
 * saved volumes and gamma. When the state is initialised, initState leads through loadStateXml to
 * startGame, which queues the intro with the game manager.
 */
#include "RootState.h"

#include <new>

#include "AudioManager.h"
#include "ClassHash.h"
#include "EventManager.h"
#include "GameManager.h"
#include "GameShellHooks.h"
#include "IODir.h"
#include "IOFileImplementation.h"
#include "KivAssert.h"
#include "KivLog.h"
#include "KivWString.h"
#include "Memory.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "XmlResource.h"

namespace {

bool g_startedUp = false;

bool endsWith(const KivWString& text, const char* suffix) {
  // The length is compared first, since a text shorter than the suffix has no valid start
  // position.
  const KivWString tail(suffix);
  return text.length() >= tail.length() && text.matchesAt(tail, text.length() - tail.length());
}

}  // namespace

RootState::RootState() {
  m_isRoot = true;
  stopListening();
  GameShellHooks::requestFullScreen(ProfileStore::getInstance()->getFullscreen() > 0.5f);
}

void RootState::initState() { loadStateXml(KivWString("States/empty.xml")); }

void RootState::loadStateXml(const KivWString&) { startGame(); }

void RootState::startGame() {
  GameManager* games = GameManager::getInstance();
  KIV_ASSERT(games, "Game manager doesn't exist");
  if (!games) return;
  EventManager* events = EventManager::getInstance();
  // Keeps the game manager from joining the task list twice if the game is started again.
  if (!events->hasTask(games)) events->addTask(games);
  games->pushState(classNameHash("IntroScreen"), KivWString("belowstate"), KivWString());
}

void loadCommonPackage() {
  ResourceManager* resources = ResourceManager::getInstance();
  resources->disableAsyncLoading();
  (void)resources->isAsyncLoading();
  resources->loadPackage(KivWString("Common"), false, false);
}

void registerSceneClasses() {
  // The scene actors, cameras and controllers register here once they exist.
  XmlResource::setRootTag(KivWString("KIV"));
  XmlResource::setAltRootTag(KivWString("QNV"));
  loadCommonPackage();
}

void scanImageCache() {
  ResourceManager* resources = ResourceManager::getInstance();
  const KivWString root = resources->getCachePath();
  KivWString marker = root;
  marker += "imgcache.dev";
  KivWString folder = root;
  folder += "imgcache";
  // The marker lies beside the folder, not in it. If it opens, the cached images are kept.
  IOFileImplementation* file = IOFileImplementation::openNative(marker, 0);
  if (file) {
    file->close();
    delete file;
  } else if (!endsWith(folder, "/imgcache")) {
    KIV_LOG("The image cache \"%s\" is not a folder of a cache root: left alone",
            KivWStringToChar(folder).c_str());
  } else {
    IODir::deleteDirectoryTree(folder);
    IODir::createDirectoryTree(folder);
    // Written last: if the run stops before this, the next start finds no marker and clears the
    // folder again.
    if (IOFileImplementation* created = IOFileImplementation::openNative(marker, 1)) {
      created->close();
      delete created;
    }
  }
  folder += "/";
  // Each call appends to the cache root, so a second one would nest a folder in the first;
  // g_startedUp prevents that in createRootState.
  resources->setCachePath(folder);
}

void applyAudioVideoSettings() {
  ProfileStore* settings = ProfileStore::getInstance();
  if (!settings) return;
  AudioManager* audio = AudioManager::getInstance();
  audio->setMusicVolume(settings->getMusicVolume());
  audio->setFxVolume(settings->getSfxVolume());
  // Maps 0..1 to -1..1: the default 0.5 gives 0.
  GameShellHooks::setGamma(2.0f * settings->getGamma() - 1.0f);
}

State* createRootState() {
  if (!g_startedUp) {
    g_startedUp = true;
    // The cache path is set before registerSceneClasses loads the first package.
    scanImageCache();
    registerSceneClasses();
  }
  RootState* root = nullptr;
  {
    SetHeap heap(Memory::HEAP_GENERAL);
    root = new (std::nothrow) RootState;
  }
  applyAudioVideoSettings();
  return root;
}
