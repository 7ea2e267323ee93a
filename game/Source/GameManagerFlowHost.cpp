/*
 * Forwards the menu's requests to the GameManager, which applies pushes, pops, the next state and
 * the refresh flag later in its update(), not at the call. The other methods act at once:
 * parameters go straight to the manager's map, statesAbove() reads the stack as it is now, and the
 * fade and chapter title are passed on directly.
 */
#include "GameManagerFlowHost.h"

#include "GameManager.h"
#include "GameState.h"
#include "MainMenu.h"
#include "SingletonSlot.h"
#include "StateManager.h"
#include "UIActor.h"
#include "UILayer.h"
#include "UIManager.h"

namespace {

SingletonSlot<GameManagerFlowHost> s_host;

// The state class names come from data: a push keeps no state drawn beneath.
const KivWString& noneBelow() {
  static const KivWString mode(u'\uFFFF');
  return mode;
}

}  // namespace

void GameManagerFlowHost::setParameter(const KivWString& text) {
  GameManager::getInstance()->setParameter(text);
}

KivWString GameManagerFlowHost::getParameter(const KivWString& key) {
  return GameManager::getInstance()->getParameter(key);
}

void GameManagerFlowHost::removeParameter(const KivWString& key) {
  GameManager::getInstance()->removeParameter(key);
}

void GameManagerFlowHost::pushState(const KivWString& className) {
  GameManager::getInstance()->pushState(className.hash(), noneBelow(), KivWString());
}

void GameManagerFlowHost::setNextState(const KivWString& className) {
  // Only one name is held, so a second call before it is pushed replaces the first.
  GameManager::getInstance()->nextStateName = className;
}

void GameManagerFlowHost::popStates(unsigned count) { GameManager::getInstance()->popStates(count); }

void GameManagerFlowHost::setRefresh() { GameManager::getInstance()->refresh = 1; }

int GameManagerFlowHost::statesAbove(const KivWString& className) {
  StateManager* states = StateManager::existingInstance();
  if (!states) return -1;
  const KivArray<State*>& stack = states->getStack();
  for (unsigned i = stack.count(); i-- > 0;) {
    auto* state = dynamic_cast<GameState*>(stack[i]);
    // With 5 states and the class at index 2 this gives 5 - 1 - 2 = 2, the number of pops that
    // brings it to the top; 0 means it is there already.
    if (state && state->getClassID() == className.hash()) return static_cast<int>(stack.count() - 1 - i);
  }
  return -1;
}

void GameManagerFlowHost::setEffectLayerFade(float target, float rate) {
  GameState::setEffectLayerFade(target, rate);
}

void GameManagerFlowHost::setChapterTitleVisible(bool visible) {
  MainMenu* menu = MainMenu::getInstance();
  UILayerPtr* record = menu ? menu->getLoadingLayer() : nullptr;
  if (!record || !record->layer) return;
  if (UIActor* actor = record->layer->getActor(KivWString("loadingChapterGroupDesc")))
    actor->setVisible(visible);
}

GameManagerFlowHost* GameManagerFlowHost::get() { return s_host.get(Memory::HEAP_GENERAL); }
