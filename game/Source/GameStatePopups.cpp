// The popup layer of a game state and the helpers that work on every actor
// of a layer: animations, out-animations, enabling, the loading screen's
// chapter heading.
#include "ActorAnimation.h"
#include "GameDataNames.h"
#include "GameState.h"
#include "GameUIManager.h"
#include "GraphicsManager.h"
#include "KivLog.h"
#include "LayerListing.h"
#include "MainMenu.h"
#include "ProfileStore.h"
#include "UIActorText.h"
#include "UIAttribute.h"
#include "UILayer.h"

namespace {

UILayer* loadedLayer(UILayerPtr* record) { return record ? record->layer : nullptr; }

void setInput(UILayerPtr* record, bool active) {
  if (UILayer* layer = loadedLayer(record)) layer->setActive(active);
}

// Only the presence of the attribute counts; its value is not looked at.
bool hasAttribute(const UIActor* actor, const char* name) { return actor->findAttribute(name, 1) != nullptr; }

// The progress screen's actors that stay hidden once the last chapter is
// finished.
bool isHiddenWhenFinished(const KivWString& id) {
  for (const char* hidden : {"show7", "show13", "show4", "show3", "show10"})
    if (id == KivWString(hidden)) return true;
  return false;
}

// Each "finishScene" actor shows whether its scene is finished.
void showFinishedScenes(UILayer* popup) {
  // Without a menu or a current chapter allFinished stays false, and the stored flags alone
  // decide.
  ProfileStore* store = ProfileStore::getInstance();
  const MainMenu* menu = MainMenu::getInstance();
  const MainMenu::Chapter* chapter = menu ? menu->getCurrentChapter() : nullptr;
  const bool allFinished = chapter && chapter->id == KivWString("finished");
  for (UIActor* actor : popup->getActors()) {
    const UIAttribute* scene = actor->findAttribute("finishScene", 1);
    if (!scene) continue;
    // The attribute's value is the start of the profile key: a value of "attic" reads
    // "attic.finished".
    bool shown = store->getBool(scene->getValue() + ".finished");
    if (allFinished && isHiddenWhenFinished(actor->getId())) shown = false;
    actor->setVisible(shown);
  }
}

}  // namespace

// A layer that is unknown or not loaded ends the call before anything is touched, so a popup
// already open stays as it is.
void GameState::showPopup(const KivWString& layerId) {
  UILayerPtr* record = m_pUIManager ? m_pUIManager->findLayerPtr(layerId) : nullptr;
  if (!record || !record->layer) return;
  // The order matters: hideTooltip clears the shared shown and follow flags, then
  // showTooltipAtPointer sets follow and looks for a tooltip again. The other way round, the
  // tooltip would end up hidden and not followed.
  hideTooltip();
  showTooltipAtPointer();
  // The old popup loses its input and its listing before the new one gets them. Asking for the
  // popup that is already open therefore works too: it is shut off here and listed and activated
  // again below.
  if (m_pPopupLayer) {
    setInput(m_pPopupLayer, false);
    unlistLayer(m_pPopupLayer);
  }
  m_pPopupLayer = record;
  listLayerOnce(record->layer);
  // The cursor layer is brought forward after the popup is listed, so that the popup does not
  // cover it.
  if (GraphicsManager* graphics = GraphicsManager::existingInstance())
    if (UILayer* cursor = loadedLayer(m_pCursorLayer)) graphics->bringLayerToFront(cursor);
  restackEffectLayers();
  record->layer->setVisible(true);
  record->layer->setActive(true);
  // This must come before animateLayer, which passes over invisible actors: a scene mark made
  // visible here still gets its fade.
  if (getClassID() == KivWString("SceneMenu").hash() && layerId == KivWString("ProgressScreenLayer"))
    showFinishedScenes(record->layer);
  animateLayer(record, KivWString("fadeIn"));
  dimLayer(loadedLayer(m_pGameLayer));
  dimLayer(loadedLayer(m_pDimmedLayer));
}

// Input goes back to the game and dimmed layers even when no popup was open.
void GameState::removePopup() {
  if (m_pPopupLayer) {
    setInput(m_pPopupLayer, false);
    unlistLayer(m_pPopupLayer);
    m_pPopupLayer = nullptr;
  }
  setInput(m_pGameLayer, true);
  setInput(m_pDimmedLayer, true);
}

void GameState::animateLayer(UILayerPtr* record, const KivWString& animId) {
  UILayer* layer = loadedLayer(record);
  GxAnim2DAttribute* animation = m_pUIManager ? m_pUIManager->findAnimation(animId) : nullptr;
  if (!layer || !animation) return;
  const bool fadeOut = animId == KivWString("fadeOut");
  for (UIActor* actor : layer->getActors()) {
    // Skipped actors also keep their enabled state, since the disabling below is not reached.
    if (hasAttribute(actor, "donotanimate") || !actor->isVisible()) continue;
    // An actor already faded out is not faded again.
    if (fadeOut && actor->getColor()[3] < 10) continue;
    // An animated actor is disabled as its animation starts; enableHudButtons can enable it again.
    actor->setEnabled(false);
    playActorAnimation(actor, animation);
  }
}

// Here each actor names its own animation in "outAnim". An empty or unknown name plays nothing,
// and unlike in animateLayer the actor stays enabled.
void GameState::playOutAnimations() {
  if (!m_pUIManager) return;
  for (UILayerPtr* record : {m_pGameLayer, m_pHudLayer}) {
    UILayer* layer = loadedLayer(record);
    if (!layer) continue;
    for (UIActor* actor : layer->getActors()) {
      const UIAttribute* out = actor->findAttribute("outAnim", 1);
      if (!out || out->getValue().length() == 0 || !actor->isVisible()) continue;
      if (GxAnim2DAttribute* animation = m_pUIManager->findAnimation(out->getValue()))
        playActorAnimation(actor, animation);
    }
  }
}

// Works on any layer, not just the HUD. It enables actors whatever had disabled them, so one that
// must stay disabled needs the "donotenable" attribute.
void GameState::enableHudButtons(UILayerPtr* record) {
  if (UILayer* layer = loadedLayer(record))
    for (UIActor* actor : layer->getActors())
      if (!hasAttribute(actor, "donotenable")) actor->setEnabled(true);
}

void GameState::enableMenuButtons() { enableHudButtons(m_pGameLayer); }

void GameState::showLoadingChapterTitle() {
  UILayer* loading = loadedLayer(m_pLoadingLayer);
  UIActor* actor = loading ? loading->getActor(KivWString(kChapterTitleActor)) : nullptr;
  if (!actor) return;
  auto* text = dynamic_cast<UIActorText*>(actor);
  if (!text) {
    KIV_LOG("The actor \"loadingChapterGroupDesc\" is no text actor: no chapter title is shown");
    return;
  }
  const MainMenu* menu = MainMenu::getInstance();
  const MainMenu::Chapter* chapter = menu ? menu->getCurrentChapter() : nullptr;
  // With no current chapter the actor keeps the text it had.
  if (chapter) text->setText(chapter->grouptitle);
}
