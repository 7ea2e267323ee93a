/*
 * Builds and frees the game-flow model and runs the menu state on top of it. The constructor
 * parses the flow before any screen exists; initState then loads the state's XML and sets up the
 * UI, which publishes the menu for the other states. From there control passes to the autoplay
 * list: startMusic and the "playNow" command both end in playNext, the first setting the next
 * state, the second pushing it.
 */
#include "MainMenu.h"

#include "GameDataNames.h"
#include "GameManager.h"
#include "KivLog.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "SingletonSlot.h"
#include "UICommand.h"
#include "XmlResource.h"

namespace {

// The published menu (set by the menu itself, never created here).
SingletonSlot<MainMenu> s_published;

}  // namespace

MainMenu::MainMenu() : m_pStore(ProfileStore::getInstance()) {
  setGameLayerName(KivWString("GameLayer"));
  setCursorLayerName(KivWString("CursorLayer"));
  setLoadingLayerName(KivWString("LoadingLayer"));
  ResourceManager* resources = ResourceManager::existingInstance();
  auto* xml =
      resources ? dynamic_cast<XmlResource*>(resources->getResource(KivWString(kGameFlowFile))) : nullptr;
  // A resource of another type fails the cast and is treated like a missing one; parseGameFlow
  // still runs, with null, to give an empty model.
  if (!xml || !xml->getDocument()) {
    KIV_LOG("ERROR: menus xml not available");
    parseGameFlow(nullptr);
  } else {
    TiXmlElement* flow = xml->findElement(KivWString("GameFlow"), KivWString("GameFlow"));
    if (!flow) KIV_LOG("ERROR: \"%s\" has no GameFlow element", kGameFlowFile);
    parseGameFlow(flow);
  }
  // Comes after the parsing, so that a new game starts with the model already built.
  if (!m_pStore->getBool(KivWString("started"))) startNewGame();
}

MainMenu::~MainMenu() {
  s_published.forget(this);
  deleteModel();
}

MainMenu* MainMenu::getInstance() { return s_published.existing(); }

void MainMenu::publishInstance() {
  s_published.release();
  s_published.adopt(this);
}

void MainMenu::deleteModel() {
  for (Chapter* chapter : m_chapters) {
    ChapterLocation* location = chapter->locations;
    while (location) {
      for (Scene* scene = location->scenes; scene;) {
        // The link is read before the record that holds it is deleted; the interludes and
        // locations below do the same.
        Scene* next = scene->next;
        delete scene;
        scene = next;
      }
      for (Interlude* interlude = location->interludes; interlude;) {
        Interlude* next = interlude->next;
        delete interlude;
        interlude = next;
      }
      ChapterLocation* next = location->next;
      delete location;
      location = next;
    }
    delete chapter;
  }
  m_chapters.clear();
  // Boards and set-up lists are deleted through the arrays, and the maps that look them up by id
  // are only cleared.
  for (StoryBoard* board : m_storyBoardList) delete board;
  m_storyBoardList.clear();
  m_storyBoards.clear();
  for (KivArray<KivWString>* list : m_sceneSetupLists) delete list;
  m_sceneSetupLists.clear();
  m_sceneSetup.clear();
  m_defaultKeyItems.clear();
  // These point into the records just deleted.
  m_pCurrentChapter = nullptr;
  m_pCurrentLocation = nullptr;
  m_pCurrentScene = nullptr;
}

void MainMenu::initState() {
  loadStateXml(KivWString(kMainMenuFile));
  setupUI();
  createPageCurl();
}

void MainMenu::setupUI() {
  GameState::setupUI();
  publishInstance();
  m_fadeInPending = true;
}

void MainMenu::resume() {
  GameManager* manager = GameManager::existingInstance();
  // hasPendingAutoPlay is more than a query: it empties and saves a list whose last entry has been
  // played. Returning here also skips publishing the menu.
  if (hasPendingAutoPlay() || (manager && manager->getQueuedPushCount() > 0)) return;
  GameState::resume();
  publishInstance();
}

void MainMenu::startMusic() {
  if (playNext(false)) return;
  GameState::startMusic();
  m_pStore->setInt(KivWString("MainMenuLevel"), 0);
}

void MainMenu::onCommand(UICommand& command) {
  if (command.getCommand() == KivWString("playNow")) {
    playNow();
    return;
  }
  GameState::onCommand(command);
}

void MainMenu::playNow() {
  loadAutoPlay();
  m_pStore->setBool(KivWString("playNow"), true);
  // With the flag still true, playNext would step past the entry at the current index instead of
  // playing it.
  m_pStore->setBool(KivWString("incrementNextAutoPlay"), false);
  if (m_autoplayIndex >= m_autoplay.count()) {
    // Nothing pending: the chapter's list (an empty one leaves nothing to
    // play; the menu's own way on through the book is not built yet).
    if (!m_pCurrentChapter || m_pCurrentChapter->autoplay.isEmpty()) return;
    queueAutoPlay(m_pCurrentChapter->autoplay, true);
  }
  playNext(true);
}
