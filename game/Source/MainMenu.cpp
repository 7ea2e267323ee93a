#include "MainMenu.h"

#include "GameDataNames.h"
#include "KivLog.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "SingletonSlot.h"
#include "XmlResource.h"

namespace {

// The published menu (set by the menu itself, never created here).
SingletonSlot<MainMenu> s_published;

}  // namespace

MainMenu::MainMenu() : m_pStore(ProfileStore::getInstance()) {
  ResourceManager* resources = ResourceManager::existingInstance();
  auto* xml = resources ? dynamic_cast<XmlResource*>(resources->getResource(KivWString(kGameFlowFile))) : nullptr;
  if (!xml || !xml->getDocument()) {
    KIV_LOG("ERROR: menus xml not available");
    parseGameFlow(nullptr);
  } else {
    TiXmlElement* flow = xml->findElement(KivWString("GameFlow"), KivWString("GameFlow"));
    if (!flow) KIV_LOG("ERROR: \"%s\" has no GameFlow element", kGameFlowFile);
    parseGameFlow(flow);
  }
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
  for (StoryBoard* board : m_storyBoardList) delete board;
  m_storyBoardList.clear();
  m_storyBoards.clear();
  for (KivArray<KivWString>* list : m_sceneSetupLists) delete list;
  m_sceneSetupLists.clear();
  m_sceneSetup.clear();
  m_defaultKeyItems.clear();
  m_pCurrentChapter = nullptr;
  m_pCurrentLocation = nullptr;
  m_pCurrentScene = nullptr;
}
