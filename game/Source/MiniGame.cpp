/*
 * Runs the part of a minigame that does not depend on the game itself: it swaps the menu's
 * resources for the shared package, arranges the layers, holds back the skip button and leaves the
 * state on a command. Set-up finds the layers and restarts two delays, which updateSkipButton then
 * counts down one after the other. Both ways out share one flag, so that whichever comes first
 * settles how the game ends. Points and the auto-play flag go through the profile store.
 */
#include "MiniGame.h"

#include <iterator>

#include "GameDataNames.h"
#include "GameFlowXml.h"
#include "GameManager.h"
#include "GameUIManager.h"
#include "GraphicsManager.h"
#include "KivLog.h"
#include "MainMenu.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "UIActor.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UIEvent.h"
#include "UILayer.h"
#include "UIManager.h"
#include "UIStyle.h"

namespace {

// The hidden-object scene's HUD controls a minigame does not use.
constexpr const char* kHiddenHudActors[] = {
    "paperbg",       "lantern",         "lantern_icon", "lantern_icon_select",
    "mag_icon",      "mag_icon_select", "mag_frame",    "lockit",
    "lockit_shadow", "score",           "score_shadow", "points",
    "points_shadow", "timer",           "timer_shadow", "bonus",
    "pauseButton",   "pauseText",       "lockittext",
};

UILayer* loadedLayer(UILayerPtr* record) { return record ? record->layer : nullptr; }

// The actor's own handlers for the event, at once.
void sendToActor(UILayer* layer, const char* actorId, const char* eventName) {
  // A null layer or an unknown actor makes this a no-op, so callers need no checks of their own.
  UIActor* actor = layer ? layer->getActor(KivWString(actorId)) : nullptr;
  if (!actor) return;
  KivUIEvent::UIEvent event;
  event.event = KivWString(eventName);
  event.target = KivWString(actorId);
  actor->handleUIEvent(event);
}

}  // namespace

void MiniGame::loadResources() {
  if (MainMenu* menu = MainMenu::getInstance()) menu->releaseMenuResources();
  ResourceManager::getInstance()->loadPackage(KivWString(kMiniGamePackage), false, false);
}

void MiniGame::loadStateXml(const KivWString& path) {
  GameState::loadStateXml(path);
  UIStyle* properties = getGlobalProperties();
  if (!properties) return;
  HudTextSettings& text = getHudTextSettings();
  // Property names and fields are paired by index. The assertion compares only the lengths, so a
  // change of order in kMiniGameWholeProperties has to be made here as well.
  int32_t* fields[] = {&text.showInterval, &text.redStart, &text.redInterval};
  static_assert(std::size(kMiniGameWholeProperties) == std::size(fields));
  for (size_t i = 0; i < std::size(fields); ++i)
    if (UIAttribute* a = properties->findAttribute(kMiniGameWholeProperties[i], 1))
      *fields[i] = a->getValueInt();
  if (UIAttribute* delay = properties->findAttribute(kMiniGameDelayProperty, 1))
    setTimeDelay(delay->getValueFloat());
}

void MiniGame::setupUI() {
  GameState::setupUI();
  GameUIManager* ui = getUIManager();
  if (!ui) return;
  GraphicsManager* graphics = GraphicsManager::existingInstance();
  // The HUD layer record that initHud found.
  UILayerPtr* hud = getHudLayer();

  // Looked up again at each set-up; loadedLayer turns a missing record or an unloaded layer into
  // null, and that step is then skipped.
  m_pCommonLayer = ui->findLayerPtr(KivWString(kMiniGameCommonLayer));
  if (UILayer* common = loadedLayer(m_pCommonLayer)) {
    showLayer(m_pCommonLayer);
    if (graphics) graphics->sendLayerToBack(common);
  }
  m_pMinigameHudLayer = ui->findLayerPtr(KivWString(kMiniGameHudLayer));
  if (UILayer* minigameHud = loadedLayer(m_pMinigameHudLayer)) {
    showLayer(m_pMinigameHudLayer);
    sendToActor(minigameHud, kMiniGameSkipButton, "disableEvent");
  }
  if (UILayer* hudLayer = loadedLayer(hud)) {
    for (const char* id : kHiddenHudActors)
      if (UIActor* actor = hudLayer->getActor(KivWString(id))) actor->setVisible(false);
    if (graphics) graphics->bringLayerToFront(hudLayer);
  }
  // Raised after the HUD, because the layer brought forward last ends up on top and the cursor
  // must not be covered.
  if (UILayer* cursor = loadedLayer(getCursorLayer()))
    if (graphics) graphics->bringLayerToFront(cursor);

  m_skipDelay = kSkipDelay;
  m_frameDelay = kFrameDelay;
  hideTooltip();
  showTooltipAtPointer();
}

bool MiniGame::updateSkipButton(float seconds) {
  // The frame delay swallows whole calls, whatever their step. With delays of 10 calls and 10
  // seconds and steps of 0.5, calls 1 to 10 return false and the button is enabled on call 30.
  if (m_frameDelay >= 1) {
    --m_frameDelay;
    return false;
  }
  // Once at or below zero the block is not entered again, so the events are sent once. For the
  // same reason a delay set to -1 never enables the button.
  if (m_skipDelay > 0.0f) {
    m_skipDelay -= seconds;
    if (m_skipDelay <= 0.0f) {
      UILayer* minigameHud = loadedLayer(m_pMinigameHudLayer);
      sendToActor(minigameHud, kMiniGameSkipButton, "enableEvent");
      sendToActor(minigameHud, "SKIP_BTN_text", "enableEvent");
    }
  }
  return true;
}

void MiniGame::parseVariables(const TiXmlElement* element) {
  for (const TiXmlElement* v = flowChild(element, "Variable"); v; v = flowNext(v)) {
    const KivWString name = flowText(v, "name");
    if (!m_variables.find(name)) m_variables.insert(flowText(v, "value"), name);
  }
}

float MiniGame::getVariableFloat(const KivWString& name) const {
  const auto* node = m_variables.find(name);
  return node ? node->value.toFloat() : 0.0f;
}

void MiniGame::awardPoints() {
  ProfileStore* store = ProfileStore::getInstance();
  const KivWString points("currentPoints");
  // The points are not cleared afterwards, so a second call would add them again.
  store->setInt(points, store->getInt(points) + m_points);
  store->setBool(KivWString("incrementNextAutoPlay"), true);
  hideTooltip();
}

void MiniGame::onCommand(UICommand& command) {
  if (command.getCommand() == KivWString("MinigameSkip")) {
    skip();
  } else if (command.getCommand() == KivWString("MinigameMenu")) {
    backToMenu();
  } else {
    GameState::onCommand(command);
  }
}

void MiniGame::freezeMinigameHud() {
  UILayer* minigameHud = loadedLayer(m_pMinigameHudLayer);
  if (!minigameHud) return;
  minigameHud->setVisible(true);
  // Input stops while the buttons stay on screen until the state is gone.
  minigameHud->setActive(false);
}

// Two taps handled in one flush would otherwise pop the state beneath too.
void MiniGame::skip() {
  if (m_leaving) return;
  m_leaving = true;
  freezeMinigameHud();
  ProfileStore::getInstance()->setBool(KivWString("incrementNextAutoPlay"), true);
  // Zeroed first, so that awardPoints, which a game may override, has no score to add for a
  // skipped game.
  m_points = 0;
  awardPoints();
  GameManager* games = GameManager::getInstance();
  games->refresh = 1;
  games->popStates(1);
}

void MiniGame::backToMenu() {
  if (m_leaving) return;
  MainMenu* menu = MainMenu::getInstance();
  if (!menu) {
    KIV_LOG("MinigameMenu: there is no main menu to go back to");
    return;
  }
  // Set only once a menu is known to exist; a failed attempt leaves the flag clear and both
  // commands still work.
  m_leaving = true;
  freezeMinigameHud();
  menu->backToMainMenu();
}
