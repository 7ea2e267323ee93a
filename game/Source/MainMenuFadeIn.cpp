// The main menu's page fade-in: the page's actors play their fade animation
// while a blotch reveal draws the page into view, and the menu's packages.
#include "AudioManager.h"
#include "BlotchText.h"
#include "BufferedEffect.h"
#include "GameDataNames.h"
#include "GameUIManager.h"
#include "GxAnim2DAttribute.h"
#include "MainMenu.h"
#include "ResourceManager.h"
#include "UIActor.h"
#include "UILayer.h"
#include "UIManager.h"

namespace {

// A copy of the manager's animation of that name on the actor, restarted;
// false (the actor unchanged) when the library lacks it.
bool giveAnimation(UIActor* actor, GxAnim2DAttribute* anim) {
  if (!actor || !anim) return false;
  actor->setAnimation(anim);
  if (GxAnim2DAttribute* own = actor->getKeyFrameAnimation()) {
    own->setPaused(false);
    own->restart();
  }
  return true;
}

}  // namespace

void MainMenu::loadResources() {
  GameState::loadResources();
  ResourceManager::getInstance()->loadPackage(KivWString(kFrontendPackage));
}

bool MainMenu::isStaticActor(const KivWString& id) {
  for (const char* name : {"bg", "bgback", "bgb", "menuBtn_Exit", "marker", "menuBtn_Exit_sh"})
    if (id == KivWString(name)) return true;
  return false;
}

void MainMenu::onFrame(float dt) {
  GameState::onFrame(dt);
  if (!m_fadeInPending) return;
  m_fadeInPending = false;
  fadeInMenu();
}

void MainMenu::fadeInMenu() {
  UILayerPtr* game = getGameLayer();
  GameUIManager* ui = getUIManager();
  if (!game || !game->isLoaded() || !ui) return;
  GxAnim2DAttribute* pageFade = ui->findAnimation(KivWString("bfadeIn"));
  if (!pageFade) return;
  for (UIActor* actor : game->layer->getActors()) {
    if (!actor || isStaticActor(actor->getId()) || actor->getRotation() != 0.0f) continue;
    giveAnimation(actor, pageFade);
    actor->setEnabled(!actor->findAttribute("donotenable", 1));
  }
  UILayerPtr* cursor = getCursorLayer();
  const bool hasCursor = cursor && cursor->isLoaded();
  GxAnim2DAttribute* cursorFade = ui->findAnimation(KivWString("fadeIn"));
  if (hasCursor) {
    giveAnimation(cursor->layer->getActor(KivWString("Cursor")), cursorFade);
    if (UIActor* effect = cursor->layer->getActor(KivWString("CursorEffect"))) effect->setVisible(false);
  }
  auto* blotch = new BlotchText(1024, 768, game->layer->getLayer2D(), game->layer, true);
  blotch->setSpeed(effectSpeed(hasCursor ? cursorFade : pageFade));
  addBufferedEffect(blotch);
  AudioManager::getInstance()->playSound(KivWString("Sound/Fade_In.wav"), 0, 0);
}
