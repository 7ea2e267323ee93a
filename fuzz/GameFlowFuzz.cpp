// The game-flow reader on outside bytes: the input is registered as
// "States/GameFlowPart1.xml" and a main menu is built over it on a fresh
// profile; then the chapter's autoplay is played until playNext answers
// false, every scene of the current chapter records a result with all its
// items found, the queries run, and chapters are completed until none is
// left. Every call must end, and the heaps must be back at their counts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "EventManager.h"
#include "GameFlowHost.h"
#include "MainMenu.h"
#include "Memory.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "ScratchFolder.h"
#include "support/XmlFuzzSetup.h"

namespace {

uint32_t liveAllocations() {
  uint32_t n = 0;
  for (int h = 0; h < Memory::HEAP_COUNT; ++h) n += Memory::heapStats(h).liveAllocations;
  return n;
}

// Calls of playNext per round. A flow may play on for ever (a location's
// afterward that names its own finished scene and a story board re-queues
// both each time the scene is skipped); each call still ends.
constexpr int kMaxPlays = 256;

void play(MainMenu& menu) {
  ProfileStore& store = *ProfileStore::getInstance();
  menu.queueChapterAutoPlay();
  for (int i = 0; i < kMaxPlays; ++i) {
    KivWString next;
    menu.nextAutoPlayState(next);
    store.setBool(KivWString("incrementNextAutoPlay"), true);
    if (!menu.playNext(i & 1)) return;
  }
}

void finishScenes(MainMenu& menu) {
  ProfileStore& store = *ProfileStore::getInstance();
  MainMenu::Chapter* chapter = menu.getCurrentChapter();
  if (!chapter) return;
  for (MainMenu::ChapterLocation* l = chapter->locations; l; l = l->next) {
    KivWString status;
    menu.getLocationStatus(status, l->id);
    menu.isLocationComplete(l);
    for (MainMenu::Scene* s = l->scenes; s; s = s->next) {
      KivWString out;
      menu.buildMainGameParameters(out, s->id, true);
      menu.markLocationsForRevisit();
      store.setString(s->id + ".itemsFound", s->itemlist + "," + s->keyItem);
      menu.recordSceneResult();
      menu.isSceneUnlockCount(s->min);
    }
  }
}

void run() {
  // A fresh profile: the settings file the last menu saved is removed.
  ProfileStore::deleteInstance();
  std::remove((scratchFolder() + ProfileStore::getFileName()).c_str());
  auto* menu = new MainMenu();
  menu->publishInstance();
  for (MainMenu::StoryBoard* board : menu->getStoryBoards()) {
    menu->findStoryBoard(board->id);
    menu->isConfiguredScene(board->id);
  }
  play(*menu);
  finishScenes(*menu);
  play(*menu);
  for (unsigned i = 0; i <= menu->getChapters().count() && menu->getCurrentChapter(); ++i) {
    menu->completeChapter();
    menu->getChapterPoints(menu->getCurrentChapter());
  }
  play(*menu);
  menu->backToMainMenu();
  delete menu;
  ProfileStore::deleteInstance();
  GameFlowHost::deleteDefault();
  // The input managers forget the menu's UI listener parts here.
  EventManager::getInstance()->update(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    setUpXmlResourcesOnce();
    ResourceManager::getInstance()->setSavePath(KivWString(scratchFolder().c_str()));
    // The first menu makes the lazily created statics.
    run();
    return true;
  }();
  (void)ready;
  if (size > (1u << 20)) return 0;
  const uint32_t before = liveAllocations();
  ResourceManager* manager = ResourceManager::getInstance();
  void* bytes = Memory::allocate(size + 1, Memory::HEAP_CURRENT, 4);
  if (size) std::memcpy(bytes, data, size);
  manager->assignData(KivWString("States/GameFlowPart1.xml"), bytes, static_cast<uint32_t>(size));
  run();
  manager->unloadLevel(0);
  const uint32_t after = liveAllocations();
  if (after != before) {
    std::fprintf(stderr, "game flow: %d allocations left behind\n", int(after) - int(before));
    std::abort();
  }
  return 0;
}
