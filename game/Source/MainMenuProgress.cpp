// Launch parameters, scene results, unlocking, resets, chapter completion and
// the progress queries of the game flow.
#include "GameFlowHost.h"
#include "KivLog.h"
#include "MainMenu.h"
#include "ProfileStore.h"
#include "UIText.h"

namespace {

bool contains(const KivArray<KivWString>& list, const KivWString& text) { return list.findIndex(text) >= 0; }

}  // namespace

// Selects the scene as current and, with setParams, also publishes its launch parameters and sets
// out to "MainGame". Without setParams out stays empty although the scene is selected. An id not
// in the current chapter changes nothing but out.
void MainMenu::buildMainGameParameters(KivWString& out, const KivWString& sceneId, bool setParams) {
  out.clear();
  ChapterLocation* location = nullptr;
  Scene* scene = findChapterScene(sceneId, &location);
  if (!scene) return;
  if (setParams) {
    GameFlowHost* host = GameFlowHost::current();
    host->setParameter(KivWString("keyItem=") + scene->keyItem);
    // recordSceneResult reads the key item back from this store entry, not from the scene.
    m_pStore->setString(scene->id + ".keyItem", scene->keyItem);
    host->setParameter(KivWString("lastScene=") + scene->id);
    m_pStore->setString(KivWString("lastScene"), scene->id);
    host->setParameter(KivWString("lastLocation=") + location->id);
    host->setParameter(KivWString("findCount=") + KivWString::fromUInt(scene->find));
    host->setParameter(KivWString("itemList=") + scene->itemlist);
    // The parameter is removed in the other case because a value left from an earlier scene would
    // make recordSceneResult wait for a key item here.
    if (contains(location->keyItemLocations, scene->id)) {
      host->setParameter(KivWString("useKeyItem=true"));
    } else {
      host->removeParameter(KivWString("useKeyItem"));
    }
    applySceneSetup(scene->id);
    if (scene->nosave) {
      host->setParameter(KivWString("nosave=true"));
    } else {
      // Removed for the same reason: host parameters outlast the scene that set them.
      host->removeParameter(KivWString("nosave"));
    }
    host->setParameter(KivWString("lastScene=") + scene->id);
    out = "MainGame";
  }
  // These two fields are what recordSceneResult, isSceneUnlockCount and markLocationsForRevisit
  // work on, so this method has to run before them.
  m_pCurrentLocation = location;
  m_pCurrentScene = scene;
}

// Turns the stored list of found items into progress, in steps that build on each other: key item,
// scene total, interludes, newly opened scenes, and last the completion of the location.
void MainMenu::recordSceneResult() {
  Scene* scene = m_pCurrentScene;
  ChapterLocation* location = m_pCurrentLocation;
  if (!scene || !location) {
    KIV_LOG("ERROR: A scene result without a current scene is not recorded");
    return;
  }
  KivArray<KivWString> items;
  const KivWString found = m_pStore->getString(scene->id + ".itemsFound");
  parseStringArray(KivWStringToChar(found).c_str(), items);
  const uint32_t n = items.count();
  const KivWString keyItem = m_pStore->getString(scene->id + ".keyItem");

  bool keyDone = false;
  if (!m_pStore->getBool(scene->id + ".keyItemFound")) {
    // A key item counts as wanted only when the scene names one and "useKeyItem" was set at
    // launch. Otherwise the scene is marked as having its key without touching the location's
    // keysLeft, which counts the scenes of keyItemLocations alone.
    if (keyItem.length() > 0 &&
        GameFlowHost::current()->getParameter(KivWString("useKeyItem")).length() > 0) {
      if (contains(items, keyItem)) {
        m_pStore->removeData(scene->id + ".keyNotFound");
        m_pStore->setBool(scene->id + ".keyItemFound", true);
        // The keyItemFound test above keeps a second visit from counting the same key again. With
        // two key scenes the value goes from 2 to 1 to 0.
        m_pStore->setInt(location->id + ".keysLeft", m_pStore->getInt(location->id + ".keysLeft") - 1);
        keyDone = true;
      }
    } else {
      m_pStore->setBool(scene->id + ".keyItemFound", true);
      keyDone = true;
    }
  }
  m_pStore->setInt(scene->id + ".iTotalFound", static_cast<int>(n));
  if (keyDone && n >= scene->find) m_pStore->setBool(scene->id + ".finished", true);

  // Must follow the write of iTotalFound, so that the sum includes this result. Scenes with 5 and
  // 7 items give 12: an interlude with min 10 is queued now, one with min 15 waits.
  const int inLocation = getLocationItemsFound(location);
  for (Interlude* interlude = location->interludes; interlude; interlude = interlude->next) {
    if (!m_pStore->getBool(interlude->id + ".finished") && inLocation >= interlude->min) {
      queueAutoPlay(interlude->show, true);
      // The flag keeps the interlude from being queued again by the next result.
      m_pStore->setBool(interlude->id + ".finished", true);
    }
  }
  for (Scene* other = location->scenes; other; other = other->next) {
    // Finished scenes are passed over, so a scene that has been completed is not opened again by a
    // higher count.
    if (!m_pStore->getBool(other->id + ".unlocked") && !m_pStore->getBool(other->id + ".finished") &&
        inLocation >= other->min)
      m_pStore->setBool(other->id + ".unlocked", true);
  }
  if (!isLocationComplete(location)) return;
  // Cleared before the loop below, which would otherwise take this location for one that is still
  // open.
  m_pStore->setBool(location->id + ".unlocked", false);
  m_pStore->setBool(location->id + ".finished", true);
  bool stillOpen = false;
  for (ChapterLocation* m = location->chapter->locations; m; m = m->next) {
    // Restores the locations that markLocationsForRevisit locked, and notes whether the player has
    // anywhere left to go in this chapter.
    if (m_pStore->getBool(m->id + ".revisit")) {
      m_pStore->setBool(m->id + ".revisit", false);
      m_pStore->setBool(m->id + ".unlocked", true);
      stillOpen = true;
    } else if (m_pStore->getBool(m->id + ".unlocked")) {
      stillOpen = true;
    }
  }
  queueAutoPlay(location->afterward, true);
  // Queued after the location's own entries, and only when no location of the chapter is open.
  if (!stillOpen) queueAutoPlayEntry(KivWString("skipChapter"), true);
}

bool MainMenu::isSceneUnlockCount(int itemsFound) const {
  if (!m_pCurrentLocation) return false;
  for (const Scene* scene = m_pCurrentLocation->scenes; scene; scene = scene->next) {
    // The match is exact: a scene with min 5 gives true at 5 but false at 4 and at 6.
    if (scene->min == itemsFound) return true;
  }
  return false;
}

void MainMenu::startNewGame() {
  m_pStore->setBool(KivWString("started"), true);
  // Only the finished flags are cleared for all chapters. Location and scene data are reset for
  // the first chapter here, and for later ones when completeChapter reaches them through
  // unlockChapter.
  for (Chapter* chapter : m_chapters) m_pStore->setBool(chapter->id + ".finished", false);
  if (!m_chapters.isEmpty()) {
    m_pCurrentChapter = m_chapters[0];
    unlockChapter(m_pCurrentChapter);
  }
  m_pStore->setInt(KivWString("currentPoints"), 0);
  if (m_pCurrentChapter) m_pStore->setString(KivWString("currentChapter"), m_pCurrentChapter->id);
}

// Opening a chapter also wipes the progress of its locations, so it must not be called for a
// chapter the player is to continue.
void MainMenu::unlockChapter(Chapter* chapter) {
  if (!chapter) return;
  m_pStore->setBool(chapter->id + ".unlocked", true);
  for (ChapterLocation* location = chapter->locations; location; location = location->next) {
    m_pStore->setBool(location->id + ".unlocked", !location->lock);
    resetLocationProgress(location);
  }
}

void MainMenu::resetLocationProgress(ChapterLocation* location) {
  if (!location) return;
  m_pStore->setBool(location->id + ".finished", false);
  m_pStore->setInt(location->id + ".keysLeft", static_cast<int>(location->keyItemLocations.count()));
  for (Scene* scene = location->scenes; scene; scene = scene->next) {
    // The old entries go first, because the lines below write starting values to several of the
    // same keys.
    resetSceneProgress(scene->id);
    // Scenes that need no items are open from the start; the others have no unlocked entry until
    // recordSceneResult finds the location's total high enough.
    if (scene->min == 0) m_pStore->setBool(scene->id + ".unlocked", true);
    m_pStore->setString(scene->id + ".keyItem", scene->keyItem);
    m_pStore->setInt(scene->id + ".itemsToFind", static_cast<int>(scene->find));
    m_pStore->setInt(scene->id + ".iTotalFound", 0);
    m_pStore->setInt(scene->id + ".iPts", 0);
    m_pStore->setString(scene->id + ".itemsFound", KivWString());
    m_pStore->setString(scene->id + ".findItemsList", scene->itemlist);
  }
  for (Interlude* interlude = location->interludes; interlude; interlude = interlude->next)
    m_pStore->setBool(interlude->id + ".finished", false);
  // This has to come after the scene loop, since resetSceneProgress removes both of these entries.
  for (const KivWString& sceneId : location->keyItemLocations) {
    m_pStore->setBool(sceneId + ".keyNotFound", true);
    m_pStore->setBool(sceneId + ".keyItemFound", false);
  }
}

// Removes the entries instead of writing zeros. The ".keyItem" and ".findItemsList" entries are
// not in the list and survive; resetLocationProgress overwrites them.
void MainMenu::resetSceneProgress(const KivWString& sceneId) {
  static const char* const kSuffixes[] = {
      ".unlocked",    ".completePerK", ".finished",    ".savedGame", ".timeLeft",
      ".iPts",        ".saved",        ".itemsFound",  ".timeTaken", ".keyItemFound",
      ".keyNotFound", ".iTotalFound",  ".itemsToFind",
  };
  for (const char* suffix : kSuffixes) m_pStore->removeData(sceneId + suffix);
}

// Closes the current chapter, banks its points and moves on to the next one, or leaves no current
// chapter after the last.
void MainMenu::completeChapter() {
  Chapter* chapter = m_pCurrentChapter;
  if (!chapter) {
    KIV_LOG("ERROR: No current chapter to complete");
    return;
  }
  m_pStore->setBool(chapter->id + ".unlocked", false);
  for (ChapterLocation* location = chapter->locations; location; location = location->next) {
    m_pStore->setBool(location->id + ".unlocked", false);
    for (Scene* scene = location->scenes; scene; scene = scene->next)
      m_pStore->setBool(scene->id + ".unlocked", false);
  }
  // The points have to be added before the scenes are reset, because resetSceneProgress removes
  // the ".iPts" entries that are summed here.
  m_pStore->setInt(KivWString("currentPoints"),
                   m_pStore->getInt(KivWString("currentPoints")) + getChapterPoints(chapter));
  m_pStore->setBool(chapter->id + ".finished", true);
  if (!chapter->afterward.isEmpty()) queueAutoPlay(chapter->afterward, true);

  const int position = m_chapters.findIndex(chapter);
  // With three chapters, position 1 gives 2 < 3 and moves on, while position 2 gives 3 < 3 and
  // ends the flow. The sign is tested first because a negative index would turn huge in the cast.
  if (position >= 0 && static_cast<unsigned>(position) + 1 < m_chapters.count()) {
    for (ChapterLocation* location = chapter->locations; location; location = location->next) {
      m_pStore->setBool(location->id + ".unlocked", false);
      m_pStore->setBool(location->id + ".finished", false);
      for (Scene* scene = location->scenes; scene; scene = scene->next) resetSceneProgress(scene->id);
    }
    m_pCurrentChapter = m_chapters[static_cast<unsigned>(position) + 1];
    m_pStore->setString(KivWString("nextLocation"),
                        m_pCurrentChapter->locations ? m_pCurrentChapter->locations->id : KivWString());
    m_pStore->setString(KivWString("currentChapter"), m_pCurrentChapter->id);
    unlockChapter(m_pCurrentChapter);
    // The flag belongs to the chapter just finished, but the entries it holds back are those of
    // the chapter that follows.
    if (!chapter->noautocomplete) queueAutoPlay(m_pCurrentChapter->autoplay, true);
    return;
  }
  // After the last chapter the scene data stays in the store, as the reset above runs only when
  // there is a next chapter.
  m_pStore->setString(KivWString("currentChapter"), KivWString());
  m_pCurrentChapter = nullptr;
}

void MainMenu::markLocationsForRevisit() {
  ChapterLocation* current = m_pCurrentLocation;
  if (!current || !m_pCurrentChapter) return;
  for (ChapterLocation* m = m_pCurrentChapter->locations; m; m = m->next) {
    // The current location and those it names in keepUnlocked stay open.
    if (m == current || contains(current->keepUnlocked, m->id)) continue;
    // Only open locations get the revisit mark, so one that was locked anyway is not opened later
    // when recordSceneResult restores the marked ones.
    if (m_pStore->getBool(m->id + ".unlocked")) {
      m_pStore->setBool(m->id + ".unlocked", false);
      m_pStore->setBool(m->id + ".revisit", true);
    }
  }
}

void MainMenu::backToMainMenu() {
  GameFlowHost* host = GameFlowHost::current();
  clearAutoPlay();
  // A negative result skips the popping and leaves "pushNext" alone; the queue is cleared and the
  // layer fade set in either case.
  const int above = host->statesAbove(KivWString("MainMenu"));
  if (above >= 0) {
    host->setRefresh();
    host->popStates(static_cast<unsigned>(above));
    host->removeParameter(KivWString("pushNext"));
  }
  host->setEffectLayerFade(1.0f, 2.0f);
}

int MainMenu::getChapterPoints(const Chapter* chapter) const {
  int points = 0;
  if (!chapter) return 0;
  for (const ChapterLocation* location = chapter->locations; location; location = location->next) {
    for (const Scene* scene = location->scenes; scene; scene = scene->next)
      points += m_pStore->getInt(scene->id + ".iPts");
  }
  return points;
}

int MainMenu::getLocationItemsFound(const ChapterLocation* location) const {
  int found = 0;
  if (!location) return 0;
  for (const Scene* scene = location->scenes; scene; scene = scene->next)
    found += m_pStore->getInt(scene->id + ".iTotalFound");
  return found;
}

bool MainMenu::isLocationComplete(const ChapterLocation* location) const {
  if (!location) return false;
  // Both conditions count: with advanceCount 10, twelve items are not enough while one key is
  // still missing.
  return m_pStore->getInt(location->id + ".keysLeft") == 0 &&
         getLocationItemsFound(location) >= location->advanceCount;
}

// Gives an empty text when there is no current chapter, when the location is not in it, or when
// its advanceCount is kNoAdvance.
void MainMenu::getLocationStatus(KivWString& out, const KivWString& locationId) const {
  out.clear();
  if (!m_pCurrentChapter) return;
  const ChapterLocation* location = m_pCurrentChapter->locations;
  while (location && location->id != locationId) location = location->next;
  if (!location || location->advanceCount == kNoAdvance) return;
  const int found = getLocationItemsFound(location);
  // The item count is reported before the keys: 3 of 10 gives "$3/10" even if a key is missing
  // too, and "missing_key_item" appears only once the count is reached.
  if (found < location->advanceCount) {
    out = KivWString("$") + KivWString::fromInt(found) + "/" + KivWString::fromInt(location->advanceCount);
  } else if (m_pStore->getInt(location->id + ".keysLeft") < 1) {
    out = "Complete";
  } else {
    out = "missing_key_item";
  }
}
