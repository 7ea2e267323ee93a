/*
 * Collects the screens' requests and applies them to the state stack, at most one kind per frame.
 * pushState() creates the state at once but only queues it, popStates() only adds to a count, and
 * a next state is only a name. update() then serves them in order: pops, the wait for their
 * transition, the next state, the oldest queued push, and last a reload or refresh of the top
 * state. The mode given with a push is kept by state pointer until update() pops that state;
 * pushQueued() reads it to choose which state to mark as paused.
 */
#include "GameManager.h"

#include <tinyxml.h>

#include <string>
#include <vector>

#include "EventManager.h"
#include "FactoryManager.h"
#include "GameState.h"
#include "KivLog.h"
#include "Memory.h"
#include "PlaceholderStates.h"
#include "ResourceManager.h"
#include "StateManager.h"
#include "XmlResource.h"

namespace {

SingletonSlot<GameManager> s_instance;

const char* const kUnregisterOrder[16] = {
    "MainMenu",      "SceneMenu",  "IntroScreen",    "ShowScreen", "ResultScreen",
    "StoryBook",     "Journal",    "Credits",        "StoryBoard", "GameCompleteAnim",
    "MainGame",      "PuzzleGame", "DifferenceGame", "MemoryGame", "ThoughtLiberationGame",
    "WordSearchGame"};

}  // namespace

const char* const GameManager::kStateClasses[16] = {
    "MainMenu",      "SceneMenu",  "StoryBook",      "Journal",    "Credits",
    "IntroScreen",   "ShowScreen", "ResultScreen",   "StoryBoard", "GameCompleteAnim",
    "MainGame",      "PuzzleGame", "DifferenceGame", "MemoryGame", "ThoughtLiberationGame",
    "WordSearchGame"};

GameManager* GameManager::getInstance() { return s_instance.get(Memory::HEAP_GENERAL); }
GameManager* GameManager::existingInstance() { return s_instance.existing(); }

void GameManager::deleteInstance() {
  GameManager* games = s_instance.existing();
  if (!games) return;
  EventManager* events = EventManager::existingInstance();
  // A listed manager belongs to the task list, so removing the task ends it there; destroying it
  // here as well would delete it twice.
  if (events && events->hasTask(games))
    events->removeTask(games);
  else
    s_instance.destroy();
}

GameManager::GameManager() { registerGameStates(); }

GameManager::~GameManager() {
  for (auto* n = m_named.first(); n; n = m_named.next(n))
    if (auto* state = dynamic_cast<GameState*>(n->value)) state->setOrphaned();
  for (unsigned i = 0; i < m_unnamed.count(); ++i)
    if (auto* state = dynamic_cast<GameState*>(m_unnamed[i])) state->setOrphaned();
  // Queued states never reached the stack: nothing else owns them.
  for (unsigned i = 0; i < m_queued.count(); ++i) {
    if (auto* state = dynamic_cast<GameState*>(m_queued[i])) state->setOrphaned();
    delete m_queued[i];
  }
  m_queued.setSize(0);
  unregisterGameStates();
  // The task list may delete the manager without going through the slot, which would otherwise
  // keep a dangling pointer.
  s_instance.forget(this);
}

const char* const GameManager::kDemoStateClasses[1] = {"SampleScreen"};

bool GameManager::isStateClass(uint32_t classId) {
  for (const char* name : kStateClasses)
    if (classNameHash(name) == classId) return true;
  for (const char* name : kDemoStateClasses)
    if (classNameHash(name) == classId) return true;
  return false;
}

void GameManager::registerGameStates() { registerPlaceholderStates(); }

void GameManager::unregisterGameStates() {
  // existingInstance() keeps a late teardown from creating a factory manager just to remove
  // factories from it.
  FactoryManager* factories = FactoryManager::existingInstance();
  if (!factories) return;
  for (const char* name : kUnregisterOrder) factories->removeClassFactory(classNameHash(name));
  for (const char* name : kDemoStateClasses) factories->removeClassFactory(classNameHash(name));
}

State* GameManager::pushState(uint32_t classId, KivWString mode, const KivWString& parameter) {
  if (classId == 0) return nullptr;
  GameState* state = nullptr;
  // The check comes before the factory, so a class name taken from data can't create an object of
  // some other registered class.
  if (isStateClass(classId)) {
    SetHeap heap(Memory::HEAP_GENERAL);
    KivObject* made = FactoryManager::getInstance()->create(classId);
    state = dynamic_cast<GameState*>(made);
    // An object that isn't a GameState can't be queued and has no other owner here, so it is
    // deleted at once.
    if (made && !state) delete made;
  }
  if (!state) {
    KIV_LOG("State not available to push");
    return nullptr;
  }
  state->setClassID(classId);
  state->setPushParameter(parameter);
  m_queued.add(state);
  // Overwrites whatever mode was stored for this address, so a new state at a reused address can't
  // inherit an old one.
  m_modes[state] = mode;
  return state;
}

State* GameManager::pushShowScreen(const KivWString& xmlName, KivWString mode) {
  State* state = pushState(classNameHash("ShowScreen"), mode, KivWString());
  if (auto* show = dynamic_cast<ShowScreen*>(state)) show->setShowFile(xmlName);
  return state;
}

uint32_t GameManager::popStates(uint32_t n) {
  StateManager* states = StateManager::existingInstance();
  const uint64_t count = states ? states->getStateCount() : 0;
  // The sum is 64-bit so that a huge n can't wrap and pass the check. With 4 states and 1 pop
  // pending, popStates(2) makes wanted 3 and stores it; popStates(4) makes it 5, which is logged
  // and leaves the 1 standing.
  const uint64_t wanted = static_cast<uint64_t>(m_pendingPops) + n;
  if (count < wanted) {
    KIV_LOG("number of pops is too large");
    return m_pendingPops;
  }
  if (count > wanted) m_pendingPops = static_cast<uint32_t>(wanted);
  return static_cast<uint32_t>(wanted);
}

bool GameManager::registerState(KivWString name, State* state) {
  if (name == KivWString("rootstate")) return false;
  if (name.length() == 0) {
    m_unnamed.add(state);
    return false;
  }
  if (auto* n = m_named.find(name)) m_named.erase(n);
  return m_named.insert(state, name) != nullptr;
}

bool GameManager::unregisterState(KivWString name, State* state) {
  if (name == KivWString("rootstate")) return false;
  if (name.length() == 0) {
    const int i = m_unnamed.findIndex(state);
    if (i < 0) return false;
    m_unnamed.remove(static_cast<unsigned>(i), 1);
    return true;
  }
  auto* n = m_named.find(name);
  // If state B took over the name from state A, a late unregister by A finds B's entry and must
  // leave it alone.
  if (!n || n->value != state) return false;
  m_named.erase(n);
  return true;
}

GameState* GameManager::findStateByClassID(uint32_t classId) const {
  StateManager* states = StateManager::existingInstance();
  if (!states) return nullptr;
  const KivArray<State*>& stack = states->getStack();
  for (unsigned i = stack.count(); i-- > 0;)
    if (auto* state = dynamic_cast<GameState*>(stack[i]); state && state->getClassID() == classId)
      return state;
  return nullptr;
}

GameState* GameManager::findStateByName(const KivWString& className) const {
  return findStateByClassID(className.hash());
}

State* GameManager::findNamedState(const KivWString& name) const {
  auto* n = m_named.find(name);
  return n ? n->value : nullptr;
}

KivWString GameManager::getPushMode(const State* state) const {
  auto it = m_modes.find(state);
  return it == m_modes.end() ? KivWString() : it->second;
}

// ---- parameters

KivWString GameManager::getParameter(const KivWString& key) const {
  auto* n = m_parameters.find(key);
  return n ? n->value : KivWString();
}

void GameManager::setParameterValue(const KivWString& key, const KivWString& value) {
  removeParameter(key);
  if (value.length() > 0) m_parameters.insert(value, key);
}

void GameManager::setParameter(const KivWString& text) {
  const int equals = text.find(KivWString("="));
  if (equals < 0) {
    removeParameter(text);
    return;
  }
  setParameterValue(text.substring(0, equals), text.substring(equals + 1, static_cast<int>(text.length())));
}

void GameManager::removeParameter(const KivWString& key) {
  if (auto* n = m_parameters.find(key)) m_parameters.erase(n);
}

void GameManager::setPausedAll(bool shown) {
  for (auto* n = m_named.first(); n; n = m_named.next(n))
    if (auto* state = dynamic_cast<GameState*>(n->value)) state->setPaused(shown);
}

// ---- packages named in XML

GameManager::PackageRef GameManager::packageOfValue(const KivWString& value, KivWString& package) {
  const std::string text = KivWStringToChar(value).c_str();
  const size_t slash = text.rfind('/');
  if (slash == std::string::npos) return PackageRef::None;
  if (text[0] == '/' || text == ".." || text.rfind("../", 0) == 0 || text.find("/../") != std::string::npos ||
      (text.size() >= 3 && text.compare(text.size() - 3, 3, "/..") == 0))
    return PackageRef::Refused;
  // Only a dot after the last slash counts as an extension: "a/b.png" gives "a", while "v1.2/menu"
  // has none in "menu" and is kept whole.
  const bool hasExtension = text.find('.', slash + 1) != std::string::npos;
  package = KivWString(hasExtension ? text.substr(0, slash) : text);
  return PackageRef::Package;
}

void GameManager::preloadPackagesInXml(TiXmlElement* element) {
  ResourceManager* resources = ResourceManager::getInstance();
  // An explicit stack: deep documents do not deepen the C++ stack.
  std::vector<TiXmlElement*> pending;
  if (element) pending.push_back(element);
  while (!pending.empty()) {
    TiXmlElement* e = pending.back();
    pending.pop_back();
    for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) {
      KivWString package;
      // Attributes aren't told apart by name, so any value with a slash is considered, and a
      // package named twice is requested twice.
      switch (packageOfValue(KivWString(a->Value()), package)) {
        case PackageRef::Package:
          resources->loadPackage(package);
          break;
        case PackageRef::Refused:
          KIV_LOG("The package path \"%s\" is refused: it has a \"..\" segment or a leading \"/\"",
                  a->Value());
          break;
        case PackageRef::None:
          break;
      }
    }
    // Its next sibling after everything below it: pushed first.
    if (TiXmlElement* sibling = e->NextSiblingElement()) pending.push_back(sibling);
    // Pushed last, so popped next: for A with child B and sibling C the order is A, B, C.
    if (TiXmlElement* child = e->FirstChildElement()) pending.push_back(child);
  }
}

void GameManager::loadXmlPackages(const KivWString& id) {
  auto* file = dynamic_cast<XmlResource*>(ResourceManager::getInstance()->getResource(id));
  if (file && file->getDocument()) preloadPackagesInXml(file->getDocument()->FirstChildElement());
}

// ---- the frame

void GameManager::pushNextState() {
  // The name is copied and cleared before the push, so an unknown class is logged once instead of
  // on every frame.
  const KivWString name = nextStateName;
  nextStateName = KivWString();
  // This mode is neither empty nor "belowstate", so pushQueued() looks it up as a state name and
  // marks nothing paused unless a state is registered under it. The new state joins the end of the
  // queue, behind pushes already waiting.
  pushState(name.hash(), KivWString(u'\uFFFF'), KivWString());
}

void GameManager::pushQueued() {
  StateManager* states = StateManager::getInstance();
  if (states->isTransitionPending()) {
    KIV_LOG("A queued state waits a frame: the state stack is still changing screens");
    return;
  }
  // Marks left by earlier pushes are cleared first, so among the named states at most the one
  // chosen below stays paused.
  setPausedAll(false);
  State* state = m_queued[0];
  m_queued.remove(0, 1);
  const KivWString mode = getPushMode(state);
  if (mode == KivWString("belowstate")) {
    if (auto* current = dynamic_cast<GameState*>(states->getCurrentState())) current->setPaused(true);
  } else if (mode.length() > 0) {
    if (auto* named = dynamic_cast<GameState*>(findNamedState(mode))) named->setPaused(true);
  }
  states->pushState(state);
}

void GameManager::update(unsigned int) {
  StateManager* states = StateManager::getInstance();
  if (m_pendingPops > 0) {
    // The modes are erased before the pops, while the stack still shows which states are leaving:
    // with 4 states and 2 pops, indexes 3 and 2.
    const KivArray<State*>& stack = states->getStack();
    for (uint32_t i = 0; i < m_pendingPops && i < stack.count(); ++i)
      m_modes.erase(stack[stack.count() - 1 - i]);
    for (uint32_t i = 0; i < m_pendingPops; ++i) states->popState(true);
    m_pendingPops = 0;
    m_waiting = 1;
    return;
  }
  // m_waiting holds from the pops until their transition ends. The frame that ends the wait takes
  // nothing from the queue, though a next state may be added to it, so a push requested together
  // with a pop reaches the stack in a later frame.
  if (m_waiting && !states->isTransitionPending()) {
    m_waiting = 0;
    if (nextStateName.length() > 0) pushNextState();
    return;
  }
  if (nextStateName.length() > 0 && !states->isTransitionPending()) {
    pushNextState();
    return;
  }
  if (m_queued.count() > 0) {
    pushQueued();
    return;
  }
  GameState* current = dynamic_cast<GameState*>(states->getCurrentState());
  // Reload wins when both flags are set; refresh then stays set for a later frame. Without a
  // GameState on top neither flag is consumed.
  if (reload && current) {
    reload = 0;
    // The rebuild stopped the state's input; it is on top, so it listens
    // again at once.
    current->rebuildUIManager();
    current->startListening();
  } else if (refresh && current) {
    refresh = 0;
    current->startMusic();
  }
}
