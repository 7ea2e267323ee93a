// The game framework's tests on the real engine pieces: a headless GL
// context and graphics manager, a temporary data / save / cache root, XML
// resources given as text, the UI loader and classes, the state stack and
// the game manager on the kernel's task list, and recorders for the saves
// and the shell requests. frame() runs one kernel frame.
#pragma once
#include <cstring>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "KivWString.h"
#include "LogCapture.h"
#include "TempFolder.h"
#include "TestRoots.h"
#include "EffectLayers.h"
#include "EventManager.h"
#include "FactoryManager.h"
#include "GameManager.h"
#include "GameShellHooks.h"
#include "GameState.h"
#include "GameUIManager.h"
#include "GraphicsManager.h"
#include "Memory.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "StateManager.h"
#include "UIClassRegistration.h"
#include "UITestSupport.h"
#include "UIWiring.h"
#include "XmlResource.h"

class GameTest : public GfxTest {
 protected:
  GameTest();
  void SetUp() override;
  void TearDown() override;

  // The resource id (for example "States/MainMenu.xml") as the text given.
  void addXml(const std::string& id, const std::string& text);
  // A placeholder screen's file: "UIManager" of id `name` with the layers
  // given as XML inside it.
  void addState(const std::string& name, const std::string& layers);
  // One kernel frame (state stack, then game manager).
  void frame(int count = 1);
  StateManager& stack();
  GameManager& games();
  GameState* top();
  // Pushes the class through the game manager and runs frames until the
  // stack has applied it.
  GameState* push(const char* className, const char* mode = "belowstate");

  static std::vector<std::string> s_shell;  // "quit", "full 1", "cursor BLANK", "gamma -0.5"
  static int s_saves;

  TempFolder m_folder;
  TestRoots m_roots;
  LogCapture m_log;
};

inline std::vector<std::string> GameTest::s_shell;
inline int GameTest::s_saves = 0;

inline GameTest::GameTest()
    : m_roots(m_folder.path() + "/Data/", m_folder.path() + "/", m_folder.path() + "/cache/") {}

inline void GameTest::SetUp() {
  GfxTest::SetUp();
  // The settings file goes to the test's own save root, never the working folder.
  m_roots.install();
  registerDataResources();
  registerXmlAndJsonResources();
  XmlResource::initStatics();
  XmlResource::setRootTag(KivWString("KIV"));
  wireUI();
  registerUIClasses();
  s_shell.clear();
  s_saves = 0;
  ProfileStore::setWindowModeWriter([](bool) {
    ++s_saves;
    return true;
  });
  GameShellHooks::setQuit([] { s_shell.push_back("quit"); });
  GameShellHooks::setRequestFullScreen([](bool full) { s_shell.push_back(full ? "full 1" : "full 0"); });
  GameShellHooks::setSetCursor([](const char* name) { s_shell.push_back(std::string("cursor ") + name); });
  GameShellHooks::setSetGamma([](float g) { s_shell.push_back("gamma " + std::to_string(g).substr(0, 5)); });
  GameUIManager::setHoldBack(1);
  EffectLayers::get() = EffectLayers();
  startUIInput();
  GraphicsManager::getInstance();
  StateManager::getInstance();
  EventManager::getInstance()->addTask(GameManager::getInstance());
}

inline void GameTest::TearDown() {
  shutDownUIInput();
  GameManager::deleteInstance();
  ProfileStore::deleteInstance();
  ProfileStore::setWindowModeWriter(nullptr);
  GameShellHooks::setQuit(nullptr);
  GameShellHooks::setRequestFullScreen(nullptr);
  GameShellHooks::setSetCursor(nullptr);
  GameShellHooks::setSetGamma(nullptr);
  unregisterUIClasses();
  GfxTest::TearDown();
  ResourceManager::shutdown();
  FactoryManager::deleteInstance();
}

inline void GameTest::addXml(const std::string& id, const std::string& text) {
  void* bytes = Memory::allocate(text.size() + 1, Memory::HEAP_CURRENT, 4);
  std::memcpy(bytes, text.c_str(), text.size() + 1);
  ResourceManager::getInstance()->assignData(KivWString(id), bytes, static_cast<uint32_t>(text.size()));
}

inline void GameTest::addState(const std::string& name, const std::string& layers) {
  addXml("States/" + name + ".xml", "<KIV><UIManager id=\"" + name + "\">" + layers + "</UIManager></KIV>");
}

inline void GameTest::frame(int count) {
  for (int i = 0; i < count; ++i) EventManager::getInstance()->update(16);
}

inline StateManager& GameTest::stack() { return *StateManager::getInstance(); }
inline GameManager& GameTest::games() { return *GameManager::getInstance(); }
inline GameState* GameTest::top() { return dynamic_cast<GameState*>(stack().getCurrentState()); }

inline GameState* GameTest::push(const char* className, const char* mode) {
  State* state = games().pushState(KivWString(className).hash(), KivWString(mode), KivWString());
  for (int i = 0; i < 4 && stack().getCurrentState() != state; ++i) frame();
  return dynamic_cast<GameState*>(state);
}
