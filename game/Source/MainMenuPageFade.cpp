// The main menu's page fade-out: its actors fade while the page turns over
// them.
#include "GameUIManager.h"
#include "GxAnim2DAttribute.h"
#include "MainMenu.h"
#include "PageEffect.h"
#include "UIActor.h"
#include "UIAttribute.h"
#include "UIEvent.h"
#include "UILayer.h"
#include "UIManager.h"

void MainMenu::onUIEvent(KivUIEvent::UIEvent& event) {
  // The event is used up here and does not reach the base state.
  if (event.event == KivWString("showStory")) {
    fadeOutMenu();
    return;
  }
  GameState::onUIEvent(event);
}

// Without the game layer, the manager or the fade animation nothing happens, not even the page
// turn.
void MainMenu::fadeOutMenu() {
  UILayer* game = getGameLayer() ? getGameLayer()->layer : nullptr;
  GameUIManager* ui = getUIManager();
  if (!game || !ui) return;
  GxAnim2DAttribute* fade = ui->findAnimation(KivWString("bfadeOut"));
  if (!fade) return;
  for (UIActor* actor : game->getActors()) {
    // An actor naming its own exit animation skips everything below: it is not disabled, and the
    // static and rotation tests do not apply. If the named animation is not found, the actor is
    // left as it is.
    if (const UIAttribute* out = actor->findAttribute("outAnim", 1)) {
      if (GxAnim2DAttribute* own = ui->findAnimation(out->getValue())) actor->setAnimation(own);
      continue;
    }
    if (isStaticActor(actor->getId()) || actor->getRotation() != 0.0f) continue;
    actor->setAnimation(fade);
    actor->setEnabled(false);
  }
  auto* turn = new PageEffect(1024, 768, game->getLayer2D(), game, true);
  turn->setSpeed(effectSpeed(fade));
  addBufferedEffect(turn);
  // The page turn is already queued at this point, so a missing cursor layer only leaves out the
  // cursor's part.
  UILayer* cursorLayer = getCursorLayer() ? getCursorLayer()->layer : nullptr;
  if (!cursorLayer) return;
  if (UIActor* cursor = cursorLayer->getActor(KivWString("Cursor")))
    if (GxAnim2DAttribute* cursorFade = ui->findAnimation(KivWString("fadeOut")))
      cursor->setAnimation(cursorFade);
  if (UIActor* effect = cursorLayer->getActor(KivWString("CursorEffect"))) effect->setVisible(false);
}
