#include "PlaceholderStates.h"

#include "FactoryManager.h"
#include "GameManager.h"
#include "MainMenu.h"
#include "Memory.h"
#include "ResourceManager.h"

namespace {

#define KIV_PLACEHOLDER(Name)            \
  class Name : public PlaceholderState { \
   public:                               \
    Name() : PlaceholderState(#Name) {}  \
  };
KIV_PLACEHOLDER(SceneMenu)
KIV_PLACEHOLDER(StoryBook)
KIV_PLACEHOLDER(Journal)
KIV_PLACEHOLDER(Credits)
KIV_PLACEHOLDER(ResultScreen)
KIV_PLACEHOLDER(StoryBoard)
KIV_PLACEHOLDER(GameCompleteAnim)
KIV_PLACEHOLDER(MainGame)
KIV_PLACEHOLDER(PuzzleGame)
KIV_PLACEHOLDER(DifferenceGame)
KIV_PLACEHOLDER(MemoryGame)
KIV_PLACEHOLDER(ThoughtLiberationGame)
KIV_PLACEHOLDER(WordSearchGame)
#undef KIV_PLACEHOLDER

}  // namespace

PlaceholderState::PlaceholderState(const char* className) : m_className(className) {
  setGameLayerName(KivWString("GameLayer"));
  setCursorLayerName(KivWString("CursorLayer"));
  setLoadingLayerName(KivWString("LoadingLayer"));
}

void PlaceholderState::initState() {
  loadStateXml(KivWString("States/") + m_className + ".xml");
  setupUI();
}

void IntroScreen::loadResources() {
  ResourceManager* resources = ResourceManager::getInstance();
  resources->loadPackage(KivWString("States"));
  resources->loadPackage(KivWString("Sound"));
}

void ShowScreen::initState() {
  loadStateXml(m_file);
  setupUI();
}

void registerPlaceholderStates() {
  SetHeap heap(Memory::HEAP_GENERAL);
  registerClassFactory<MainMenu>("MainMenu");
  registerClassFactory<SceneMenu>("SceneMenu");
  registerClassFactory<StoryBook>("StoryBook");
  registerClassFactory<Journal>("Journal");
  registerClassFactory<Credits>("Credits");
  registerClassFactory<IntroScreen>("IntroScreen");
  registerClassFactory<ShowScreen>("ShowScreen");
  registerClassFactory<ResultScreen>("ResultScreen");
  registerClassFactory<StoryBoard>("StoryBoard");
  registerClassFactory<GameCompleteAnim>("GameCompleteAnim");
  registerClassFactory<MainGame>("MainGame");
  registerClassFactory<PuzzleGame>("PuzzleGame");
  registerClassFactory<DifferenceGame>("DifferenceGame");
  registerClassFactory<MemoryGame>("MemoryGame");
  registerClassFactory<ThoughtLiberationGame>("ThoughtLiberationGame");
  registerClassFactory<WordSearchGame>("WordSearchGame");
}
