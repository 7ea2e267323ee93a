/*
 * Defines simple game states that load their layout from an XML file, and registers them by name
 * with the class factory. The constructors only store the class name and set the layer names;
 * loading waits until initState. The class name ties things together: it picks the file and, for
 * mini-games, the element that holds the variables.
 */
#include "PlaceholderStates.h"

#include "FactoryManager.h"
#include "GameManager.h"
#include "MainMenu.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "SampleScreen.h"
#include "XmlResource.h"

namespace {

// The class name is also turned into the string passed on, so renaming a class here changes the
// file it loads.
#define KIV_PLACEHOLDER(Name)            \
  class Name : public PlaceholderState { \
   public:                               \
    Name() : PlaceholderState(#Name) {}  \
  };
// These classes are local to this source file, so their registration has to stay here too. A new
// one needs a line in this list and another in registerPlaceholderStates.
KIV_PLACEHOLDER(SceneMenu)
KIV_PLACEHOLDER(StoryBook)
KIV_PLACEHOLDER(Journal)
KIV_PLACEHOLDER(Credits)
KIV_PLACEHOLDER(ResultScreen)
KIV_PLACEHOLDER(StoryBoard)
KIV_PLACEHOLDER(GameCompleteAnim)
KIV_PLACEHOLDER(MainGame)
#undef KIV_PLACEHOLDER

#define KIV_PLACEHOLDER_MINIGAME(Name)      \
  class Name : public PlaceholderMiniGame { \
   public:                                  \
    Name() : PlaceholderMiniGame(#Name) {}  \
  };
KIV_PLACEHOLDER_MINIGAME(PuzzleGame)
KIV_PLACEHOLDER_MINIGAME(DifferenceGame)
KIV_PLACEHOLDER_MINIGAME(MemoryGame)
KIV_PLACEHOLDER_MINIGAME(ThoughtLiberationGame)
KIV_PLACEHOLDER_MINIGAME(WordSearchGame)
#undef KIV_PLACEHOLDER_MINIGAME

void nameStandardLayers(GameStateBase& state) {
  state.setGameLayerName(KivWString("GameLayer"));
  state.setCursorLayerName(KivWString("CursorLayer"));
  state.setLoadingLayerName(KivWString("LoadingLayer"));
}

// "Journal" gives "States/Journal.xml".
KivWString stateFile(const char* className) { return KivWString("States/") + className + ".xml"; }

}  // namespace

PlaceholderState::PlaceholderState(const char* className) : m_className(className) {
  nameStandardLayers(*this);
}

void PlaceholderState::initState() {
  loadStateXml(stateFile(m_className));
  setupUI();
}

PlaceholderMiniGame::PlaceholderMiniGame(const char* className) : m_className(className) {
  nameStandardLayers(*this);
}

void PlaceholderMiniGame::initState() {
  loadStateXml(stateFile(m_className));
  // Without a state file the variables are skipped, but setupUI still runs.
  if (XmlResource* file = getStateXml())
    parseVariables(file->findElement(KivWString(m_className), KivWString()));
  setupUI();
}

void PlaceholderMiniGame::update(float seconds) {
  MiniGame::update(seconds);
  updateSkipButton(seconds);
}

void IntroScreen::loadResources() {
  ResourceManager* resources = ResourceManager::getInstance();
  resources->loadPackage(KivWString("States"));
  resources->loadPackage(KivWString("Sound"));
}

void ShowScreen::initState() {
  // The file comes from a member rather than from the class name, so one class can serve different
  // screens.
  loadStateXml(m_file);
  setupUI();
}

void registerPlaceholderStates() {
  // Stays in scope until the function returns and so covers every registration below.
  SetHeap heap(Memory::HEAP_GENERAL);
  // The string is written by hand, separately from the type, so the compiler won't notice when the
  // two differ.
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
  registerClassFactory<SampleScreen>("SampleScreen");
}
