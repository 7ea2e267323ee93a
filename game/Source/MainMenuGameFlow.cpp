// The game-flow model: its parse from the GameFlow element and its look-ups.
#include <tinyxml.h>

#include "GameFlowHost.h"
#include "GameFlowXml.h"
#include "KivLog.h"
#include "MainMenu.h"
#include "ProfileStore.h"

// The order matters: parseChapters takes missing key items from the defaults that
// parseGlobalLocations gathers, so the global settings have to be read first. Storyboards sit
// beside the chapters under the same element and are read in a pass of their own.
void MainMenu::parseGameFlow(TiXmlElement* gameFlow) {
  TiXmlElement* globalSettings = flowChild(gameFlow, "GlobalSettings");
  parseSceneSetup(globalSettings);
  parseGlobalLocations(globalSettings);
  TiXmlElement* chapters = flowChild(gameFlow, "Chapters");
  parseChapters(chapters);
  parseStoryBoards(chapters);
}

void MainMenu::parseSceneSetup(TiXmlElement* globalSettings) {
  for (TiXmlElement* scene = flowChild(flowChild(globalSettings, "SceneSetup"), "Scene"); scene;
       scene = flowNext(scene)) {
    // The first element with a given id wins; a later one is skipped before its list is allocated.
    // A scene without KeyValue children still gets an empty list, so isConfiguredScene answers
    // true for it.
    const KivWString id = flowText(scene, "id");
    if (m_sceneSetup.find(id)) continue;
    auto* list = new KivArray<KivWString>();
    for (TiXmlElement* kv = flowChild(scene, "KeyValue"); kv; kv = flowNext(kv))
      list->add(flowText(kv, "keyValue"));
    // The array and the map hold the same pointer, so the list must not be freed through one while
    // the other is still in use.
    m_sceneSetupLists.add(list);
    m_sceneSetup.insert(list, id);
  }
}

void MainMenu::parseGlobalLocations(TiXmlElement* globalSettings) {
  for (TiXmlElement* location = flowChild(flowChild(globalSettings, "Locations"), "Location"); location;
       location = flowNext(location)) {
    for (TiXmlElement* scene = flowChild(location, "Scene"); scene; scene = flowNext(scene)) {
      const KivWString id = flowText(scene, "id");
      // The first key item given for a scene id stays the default, even when the scene is listed
      // again under another location.
      if (flowHas(scene, "keyItem") && !m_defaultKeyItems.find(id))
        m_defaultKeyItems.insert(flowText(scene, "keyItem"), id);
      // This runs for repeated scenes too, apart from the key item test above. Scene "attic" with
      // avoidItems "lamp" sets the parameter "attic.avoidList=lamp".
      if (flowHas(scene, "avoidItems"))
        GameFlowHost::current()->setParameter(id + ".avoidList=" + flowText(scene, "avoidItems"));
    }
  }
}

// Builds chapters, each with a linked list of locations, which in turn hold linked lists of
// interludes and scenes. The current chapter is picked up on the way by comparing ids with the
// stored one.
void MainMenu::parseChapters(TiXmlElement* chapters) {
  const KivWString currentId = m_pStore->getString(KivWString("currentChapter"));
  m_pCurrentChapter = nullptr;
  for (TiXmlElement* c = flowChild(chapters, "Chapter"); c; c = flowNext(c)) {
    auto* chapter = new Chapter();
    chapter->id = flowText(c, "id");
    chapter->grouptitle = flowText(c, "grouptitle");
    flowList(c, "autoplay", chapter->autoplay);
    flowList(c, "afterward", chapter->afterward);
    chapter->noautocomplete = flowBool(c, "noautocomplete", false);
    m_chapters.add(chapter);
    if (chapter->id == currentId) m_pCurrentChapter = chapter;

    // The tail points at the link to fill next, so appending keeps document order without walking
    // the list. It starts afresh for each chapter, as the interlude and scene tails do for each
    // location.
    ChapterLocation** locationTail = &chapter->locations;
    for (TiXmlElement* l = flowChild(c, "Location"); l; l = flowNext(l)) {
      auto* location = new ChapterLocation();
      location->chapter = chapter;
      location->id = flowText(l, "id");
      location->lock = flowBool(l, "lock", false);
      location->advanceCount = flowWhole(l, "advanceCount");
      flowList(l, "keyItemLocations", location->keyItemLocations);
      flowList(l, "afterward", location->afterward);
      flowList(l, "keepUnlocked", location->keepUnlocked);
      *locationTail = location;
      locationTail = &location->next;

      Interlude** interludeTail = &location->interludes;
      for (TiXmlElement* i = flowChild(l, "Interlude"); i; i = flowNext(i)) {
        // The test comes before the allocation and the linking, so a rejected interlude leaves no
        // gap in the list.
        if (!flowHas(i, "show")) {
          KIV_LOG("ERROR: Interlude \"%s\" of location \"%s\" has no show; it is left out",
                  KivWStringToChar(flowText(i, "id")).c_str(), KivWStringToChar(location->id).c_str());
          continue;
        }
        auto* interlude = new Interlude();
        interlude->location = location;
        interlude->id = flowText(i, "id");
        interlude->min = flowWhole(i, "min");
        flowList(i, "show", interlude->show);
        *interludeTail = interlude;
        interludeTail = &interlude->next;
      }

      Scene** sceneTail = &location->scenes;
      for (TiXmlElement* s = flowChild(l, "Scene"); s; s = flowNext(s)) {
        auto* scene = new Scene();
        scene->location = location;
        scene->id = flowText(s, "id");
        scene->min = flowWhole(s, "min");
        // A list of items decides the count itself: four items give find = 4, whatever the "find"
        // attribute says. The raw text is kept as well, because buildMainGameParameters and
        // resetLocationProgress pass it on unparsed.
        if (flowHas(s, "itemlist")) {
          KivArray<KivWString> items;
          flowList(s, "itemlist", items);
          scene->find = items.count();
          scene->itemlist = flowText(s, "itemlist");
        } else {
          scene->find = static_cast<uint32_t>(flowWhole(s, "find"));
        }
        // The scene's own key item goes before the global default; with neither, the field stays
        // as the constructor left it.
        if (flowHas(s, "keyItem")) {
          scene->keyItem = flowText(s, "keyItem");
        } else if (auto* node = m_defaultKeyItems.find(scene->id)) {
          scene->keyItem = node->value;
        }
        scene->nosave = flowBool(s, "nosave", false);
        *sceneTail = scene;
        sceneTail = &scene->next;
      }
    }
  }

  // A stored chapter that still exists ends the work here. The fallback below must not run for it,
  // since unlockChapter resets the progress of its locations.
  if (m_pCurrentChapter) return;
  if (m_chapters.isEmpty()) {
    KIV_LOG("ERROR: The game flow has no chapters");
    return;
  }
  // With no match the first chapter becomes current, and the store is brought into line so that
  // the next parse finds it by id.
  m_pCurrentChapter = m_chapters[0];
  m_pStore->setString(KivWString("currentChapter"), m_pCurrentChapter->id);
  if (m_pCurrentChapter->locations) {
    m_pStore->setString(KivWString("nextLocation"), m_pCurrentChapter->locations->id);
  } else {
    KIV_LOG("ERROR: Chapter \"%s\" of the game flow has no location",
            KivWStringToChar(m_pCurrentChapter->id).c_str());
  }
  unlockChapter(m_pCurrentChapter);
}

void MainMenu::parseStoryBoards(TiXmlElement* chapters) {
  for (TiXmlElement* b = flowChild(chapters, "Storyboard"); b; b = flowNext(b)) {
    auto* board = new StoryBoard();
    board->id = flowText(b, "id");
    // The base must come earlier in the document, as the look-up sees just the boards registered
    // so far. Package, delay, fade and shows are copied; texts and chapter are not. An unknown
    // base is logged and the board is still built.
    if (flowHas(b, "extends")) {
      const KivWString base = flowText(b, "extends");
      if (const StoryBoard* parent = findStoryBoard(base)) {
        board->package = parent->package;
        board->popupDelay = parent->popupDelay;
        board->fade = parent->fade;
        board->shows = parent->shows;
      } else {
        KIV_LOG("ERROR: Storyboard \"%s\" extends \"%s\", which is not defined before it",
                KivWStringToChar(board->id).c_str(), KivWStringToChar(base).c_str());
      }
    }
    // The board's own attributes are read after the copy, so they replace the inherited values.
    if (flowHas(b, "popupDelay")) board->popupDelay = flowDecimal(b, "popupDelay");
    board->chapter = flowHas(b, "chapter") ? flowText(b, "chapter") : board->id;
    if (flowHas(b, "fade")) board->fade = flowBool(b, "fade", true);
    for (TiXmlElement* t = flowChild(b, "Text"); t; t = flowNext(t)) board->texts.add(flowText(t, "value"));
    if (flowHas(b, "cluePackage")) board->package = flowText(b, "cluePackage");
    const bool ownsPackage =
        board->id != KivWString("storydirections") && board->id != KivWString("storyclue");
    for (TiXmlElement* s = flowChild(b, "Show"); s; s = flowNext(s)) {
      const KivWString name = flowText(s, "id");
      // A show without its own "fade" takes the board's, which is why the board's value has to be
      // settled before this loop.
      const uint8_t fade = flowBool(s, "fade", board->fade);
      const float time = flowDecimal(s, "time");
      StoryShowcase* same = nullptr;
      for (StoryShowcase& show : board->shows) {
        if (show.name == name) {
          same = &show;
          break;
        }
      }
      // A show that repeats a name, inherited or from this board, updates the entry in place and
      // keeps its position in the order.
      if (same) {
        same->fade = fade;
        same->time = time;
        continue;
      }
      StoryShowcase show;
      show.name = name;
      show.time = time;
      show.fade = fade;
      board->shows.add(show);
      // Only the first new show can name the package, and only when neither the base nor
      // "cluePackage" gave one: a first show "tower" yields "Moneyshots/tower".
      if (ownsPackage && board->package.length() == 0) board->package = KivWString("Moneyshots/") + name;
    }
    // With duplicate ids the map keeps the first board, which is the one findStoryBoard returns,
    // while the list holds both.
    if (!m_storyBoards.find(board->id)) m_storyBoards.insert(board, board->id);
    m_storyBoardList.add(board);
  }
}

MainMenu::StoryBoard* MainMenu::findStoryBoard(const KivWString& id) const {
  auto* node = m_storyBoards.find(id);
  return node ? node->value : nullptr;
}

bool MainMenu::isConfiguredScene(const KivWString& id) const {
  return m_defaultKeyItems.find(id) || m_sceneSetup.find(id);
}

// Null means the scene has no setup at all, which differs from an empty list.
const KivArray<KivWString>* MainMenu::findSceneSetup(const KivWString& id) const {
  auto* node = m_sceneSetup.find(id);
  return node ? node->value : nullptr;
}

// Searches the current chapter alone, so a scene of another chapter is not found. The location
// argument may be null and is written only on a hit.
MainMenu::Scene* MainMenu::findChapterScene(const KivWString& id, ChapterLocation** location) const {
  if (!m_pCurrentChapter) return nullptr;
  for (ChapterLocation* l = m_pCurrentChapter->locations; l; l = l->next) {
    for (Scene* s = l->scenes; s; s = s->next) {
      if (s->id == id) {
        if (location) *location = l;
        return s;
      }
    }
  }
  return nullptr;
}
