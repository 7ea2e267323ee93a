// The autoplay list: queueing, the entry grammar and playing the next entry.
#include "GameFlowHost.h"
#include "KivLog.h"
#include "MainMenu.h"
#include "ProfileStore.h"

namespace {

// While true, the entry at the index has been played and the next playNext steps on first; while
// false, that entry is still to be played or repeated.
const KivWString kIncrement("incrementNextAutoPlay");
const KivWString kIndexKey("autoplayIndex");
const KivWString kListKey("autoplayScenes");

// The entry's kind (before the first '=') and value (after it); an entry
// without '=' is all kind.
void splitEntry(const KivWString& entry, KivWString& kind, KivWString& value) {
  // Only the first '=' splits: "push=a=b" gives kind "push" and value "a=b".
  const int eq = entry.find(KivWString("="));
  if (eq < 0) {
    kind = entry;
    value.clear();
    return;
  }
  kind = entry.substring(0, eq);
  value = entry.substring(eq + 1, -1);
}

}  // namespace

void MainMenu::saveAutoPlay() {
  m_pStore->setInt(kIndexKey, static_cast<int>(m_autoplayIndex));
  m_pStore->setStringArray(kListKey, m_autoplay);
}

void MainMenu::loadAutoPlay() {
  const int index = m_pStore->getInt(kIndexKey);
  // A negative stored index would become a huge unsigned number, so it restarts the list at 0.
  m_autoplayIndex = index < 0 ? 0u : static_cast<uint32_t>(index);
  m_pStore->getStringArray(kListKey, m_autoplay);
}

bool MainMenu::hasPendingAutoPlay() {
  if (m_autoplayIndex >= m_autoplay.count()) return false;
  // With three entries and the flag true, index 1 still has entry 2 to come, while index 2 is used
  // up and falls through to the clearing.
  if (!m_pStore->getBool(kIncrement) || m_autoplayIndex + 1 < m_autoplay.count()) return true;
  m_autoplay.clear();
  m_autoplayIndex = 0;
  m_pStore->setBool(kIncrement, false);
  saveAutoPlay();
  return false;
}

// Only the flag reaches the profile here; the stored list and index stay as they were until
// saveAutoPlay.
void MainMenu::clearAutoPlay() {
  m_autoplay.clear();
  m_autoplayIndex = 0;
  m_pStore->setBool(kIncrement, false);
}

void MainMenu::queueAutoPlay(const KivArray<KivWString>& entries, bool save) {
  // Entries still waiting are kept and the new ones go behind them. Otherwise the list starts
  // afresh, and clearing the flag makes playNext begin with the first new entry.
  if (!hasPendingAutoPlay()) clearAutoPlay();
  for (const KivWString& entry : entries) m_autoplay.add(entry);
  if (save) saveAutoPlay();
}

void MainMenu::queueAutoPlayEntry(const KivWString& entry, bool save) {
  KivArray<KivWString> one;
  one.add(entry);
  queueAutoPlay(one, save);
}

bool MainMenu::queueChapterAutoPlay() {
  if (!m_pCurrentChapter) return false;
  queueAutoPlay(m_pCurrentChapter->autoplay, true);
  return !m_pCurrentChapter->autoplay.isEmpty();
}

void MainMenu::applySceneSetup(const KivWString& id) {
  if (const KivArray<KivWString>* setup = findSceneSetup(id)) {
    for (const KivWString& keyValue : *setup) GameFlowHost::current()->setParameter(keyValue);
  }
}

// Turns an entry into a state name, passing its parameters to the host on the way. Empty out means
// that nothing is to be shown and playNext moves on. The storyboard, minigame and unfinished scene
// kinds clear the increment flag that playNext has just set, so the same entry comes up again
// until something sets the flag; "push" leaves it true and is played once.
void MainMenu::resolveAutoplayEntry(KivWString& out, const KivWString& entry) {
  out.clear();
  GameFlowHost* host = GameFlowHost::current();
  KivWString kind, value;
  splitEntry(entry, kind, value);
  if (entry.length() == 0) {
    out = "SceneMenu";
    m_pStore->setBool(KivWString("playNow"), false);
  } else if (kind == KivWString("storyboard")) {
    host->setParameter(KivWString("phase=") + value);
    m_pStore->setBool(kIncrement, false);
    out = "StoryBoard";
  } else if (kind == KivWString("minigame")) {
    // "minigame=A:2" gives the state "A" and the parameter "phase=2"; without a colon the phase is
    // empty.
    const int colon = value.find(KivWString(":"));
    const KivWString className = colon < 0 ? value : value.substring(0, colon);
    const KivWString phase = colon < 0 ? KivWString() : value.substring(colon + 1, -1);
    host->setParameter(KivWString("phase=") + phase);
    applySceneSetup(className);
    m_pStore->setBool(kIncrement, false);
    out = className;
  } else if (kind == KivWString("scene")) {
    if (!findChapterScene(value, nullptr)) {
      KIV_LOG("ERROR: The autoplay entry \"%s\" names no scene of the current chapter; it is skipped",
              KivWStringToChar(entry).c_str());
    } else if (m_pStore->getBool(value + ".finished")) {
      // A finished scene is not shown again: its parameters are built without being set, its
      // result is recorded, and out stays empty.
      KivWString unused;
      buildMainGameParameters(unused, value, false);
      recordSceneResult();
    } else {
      buildMainGameParameters(out, value, true);
      m_pStore->setBool(kIncrement, false);
    }
  } else if (kind == KivWString("push")) {
    applySceneSetup(value);
    m_pStore->setBool(kIncrement, true);
    // "pop" and "skipChapter" pass the test below without a log line, because playNext deals with
    // them before it resolves an entry.
    out = value;
  } else if (entry != KivWString("pop") && entry != KivWString("skipChapter")) {
    KIV_LOG("ERROR: The autoplay entry \"%s\" is of no known kind; it is skipped",
            KivWStringToChar(entry).c_str());
  }
}

// Looks ahead at the state playNext would show, without changing the list, the profile or the
// host. Its branches must be kept in step with resolveAutoplayEntry. Finished scenes, "pop",
// "skipChapter" and the end of the list all give an empty name, as it does not search beyond one
// entry.
void MainMenu::nextAutoPlayState(KivWString& out) {
  out.clear();
  uint32_t index = m_autoplayIndex;
  if (m_pStore->getBool(kIncrement)) ++index;
  if (index >= m_autoplay.count()) return;
  const KivWString& entry = m_autoplay[index];
  KivWString kind, value;
  splitEntry(entry, kind, value);
  if (entry.length() == 0) {
    out = "SceneMenu";
  } else if (kind == KivWString("storyboard")) {
    out = "StoryBoard";
  } else if (kind == KivWString("minigame")) {
    const int colon = value.find(KivWString(":"));
    out = colon < 0 ? value : value.substring(0, colon);
  } else if (kind == KivWString("scene")) {
    if (findChapterScene(value, nullptr) && !m_pStore->getBool(value + ".finished")) out = "MainGame";
  } else if (kind == KivWString("push")) {
    out = value;
  }
}

bool MainMenu::playNext(bool pushNow) {
  GameFlowHost* host = GameFlowHost::current();
  host->setChapterTitleVisible(false);
  if (m_autoplay.isEmpty()) return false;
  for (unsigned pass = 0; pass < kMaxAutoplayPasses; ++pass) {
    // The step is saved at once, so the profile's index matches the one in memory.
    if (m_pStore->getBool(kIncrement)) {
      ++m_autoplayIndex;
      m_pStore->setInt(kIndexKey, static_cast<int>(m_autoplayIndex));
    }
    // Stays empty when the list has run out, and an empty entry resolves to "SceneMenu": the end
    // of the list leads there rather than to a false return.
    KivWString entry;
    if (m_autoplayIndex >= m_autoplay.count()) {
      m_autoplay.clear();
      m_autoplayIndex = 0;
      m_pStore->setBool(kIncrement, false);
      saveAutoPlay();
    } else {
      entry = m_autoplay[m_autoplayIndex];
    }
    if (entry == KivWString("pop")) {
      m_pStore->setBool(kIncrement, true);
      host->popStates(1);
      host->setRefresh();
      return true;
    }
    if (entry == KivWString("skipChapter")) {
      // Without the flag, the next pass could meet this same entry again.
      m_pStore->setBool(kIncrement, true);
      completeChapter();
      continue;
    }
    // Set before resolving, because resolveAutoplayEntry clears it for the kinds that are to be
    // repeated; the other order would undo that.
    m_pStore->setBool(kIncrement, true);
    KivWString name;
    resolveAutoplayEntry(name, entry);
    // Covers an entry such as "push=SceneMenu", for which the resolver leaves "playNow" as it was.
    if (name == KivWString("SceneMenu")) m_pStore->setBool(KivWString("playNow"), false);
    if (name.length() == 0) continue;
    host->setChapterTitleVisible(name == KivWString("MainGame"));
    if (pushNow) {
      host->pushState(name);
    } else {
      host->setNextState(name);
    }
    return true;
  }
  KIV_LOG("ERROR: The autoplay list named no state in %u entries; it is cleared", kMaxAutoplayPasses);
  // clearAutoPlay leaves the stored list alone, so the save is needed to keep loadAutoPlay from
  // bringing the same entries back.
  clearAutoPlay();
  saveAutoPlay();
  return false;
}
