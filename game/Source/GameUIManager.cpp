/*
 * Turns raw input into UI events for the loaded layers, routes events to layers, actors and
 * listeners, and delays UI commands while screens change. Input is written to one record, and an
 * event pointing to it is queued for each loaded layer; deliverEvent later drops those whose layer
 * is not active. The command delay is a counter shared by all managers.
 */
#include "GameUIManager.h"

#include "EffectLayers.h"
#include "GameState.h"
#include "StateManager.h"
#include "TooltipState.h"
#include "UIActor.h"
#include "UICommand.h"
#include "UILayer.h"
#include "UINames.h"

namespace {

int32_t g_holdBack = 1;

// True while a transition is pending or the current GameState has running effects. A current state
// of another class counts as not changing.
bool isChangingScreens() {
  StateManager* states = StateManager::existingInstance();
  if (!states) return false;
  if (states->isTransitionPending()) return true;
  auto* current = dynamic_cast<GameState*>(states->getCurrentState());
  return current && current->hasRunningEffects();
}

}  // namespace

GameUIManager::~GameUIManager() {
  EffectLayers::forgetManager(this);
  TooltipState::forgetManager(this);
}

int32_t GameUIManager::getHoldBack() { return g_holdBack; }
void GameUIManager::setHoldBack(int32_t value) { g_holdBack = value; }

void GameUIManager::onInputEvent(PCInputEvent& event) {
  // Input during the first ten updates is dropped.
  if (getUpdateCount() < 10) return;
  const UINames& names = UINames::get();
  PCInputEvent& record = inputRecord();
  record.setType(event.getType());
  const KivWString* name = nullptr;
  switch (event.getType()) {
    case PCInputEvent::TYPE_KEY_DOWN:
      name = &names.buttonPress;
      record.setCode(event.getCode());
      break;
    case PCInputEvent::TYPE_KEY_UP:
      name = &names.buttonRelease;
      record.setCode(event.getCode());
      break;
    case PCInputEvent::TYPE_KEY_CHAR:
      name = &names.buttonCodePress;
      record.setCode(event.getCode());
      break;
    case PCInputEvent::TYPE_STYLUS_DOWN:
      name = &names.stylusDown;
      record.setPosition(event.getX(), event.getY());
      break;
    case PCInputEvent::TYPE_STYLUS_MOVE:
      name = &names.stylusDrag;
      record.setPosition(event.getX(), event.getY());
      break;
    case PCInputEvent::TYPE_STYLUS_UP:
      record.setPosition(event.getX(), event.getY());
      // The position is stored before this test, so releasing another button still updates the
      // record but queues nothing.
      if (event.getCode() != BUTTON_LEFT) return;
      name = &names.stylusUp;
      break;
    default:
      return;
  }
  for (auto* n = getLayers().first(); n; n = getLayers().next(n)) {
    if (!n->value.isLoaded()) continue;
    KivUIEvent::UIEvent queued;
    queued.event = *name;
    queued.target = n->value.id;
    // The event carries the record's address, not a copy, so the record must outlive the queue.
    queued.param = &getInputRecord();
    queueUIEvent(queued);
  }
}

UIObject* GameUIManager::getUIObject(const KivWString& id) {
  // A layer wins over an actor of the same id, and among actors the first layer in the list wins.
  if (UILayer* layer = getLayer(id)) return layer;
  for (auto* n = getLayers().first(); n; n = getLayers().next(n))
    if (UILayer* layer = n->value.layer)
      if (UIActor* actor = layer->getActor(id)) return actor;
  return nullptr;
}

void GameUIManager::flushUICommandEvents() {
  if (isChangingScreens()) {
    g_holdBack = 3;
    return;
  }
  // After a change sets 3, the next calls count 2, 1, 0 and return; the fourth reaches -1 and
  // flushes. The counter then rests at -1, so later calls flush at once.
  if (g_holdBack > -1) --g_holdBack;
  if (g_holdBack >= 0) return;
  UIManager::flushUICommandEvents();
}

void GameUIManager::setActiveLayer(const KivWString& id) {
  // No layer is switched here: the id only goes to the listeners as a "setLayer" command.
  if (!m_hearsPageWords) return;
  UICommand command;
  command.setCommand(KivWString("setLayer"));
  command.setParam(KivWStringToChar(id).c_str());
  tellListenersCommand(command);
}

void GameUIManager::deliverEvent(KivUIEvent::UIEvent& event) {
  if (event.target.length() > 0) {
    // A target that names a known layer goes no further than that layer, even when it is inactive
    // or not loaded. Only an unknown id is tried as an actor, in every loaded layer. Listeners
    // hear the event in all cases.
    if (const UILayerPtr* record = findLayerPtr(event.target)) {
      if (record->layer && record->layer->isActive()) record->layer->handleUIEvent(event);
    } else {
      for (auto* n = getLayers().first(); n; n = getLayers().next(n))
        if (UILayer* layer = n->value.layer)
          if (UIActor* actor = layer->getActor(event.target)) actor->handleUIEvent(event);
    }
  }
  tellListenersEvent(event);
}
