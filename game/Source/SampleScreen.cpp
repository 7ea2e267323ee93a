/*
 * Shows one page of a sample UI file at a time above a backdrop layer. initState loads the file,
 * sets up the UI and opens the initial page; later "setLayer" commands reach showPage, which swaps
 * the layers. m_pPage is the shared state: pausing, resuming, dragging and the Escape key all act
 * on the page it points to.
 */
#include "SampleScreen.h"

#include "GameManager.h"
#include "GameUIManager.h"
#include "GraphicsManager.h"
#include "InputEvent.h"
#include "KivLog.h"
#include "LayerListing.h"
#include "ResourceManager.h"
#include "UIActorParallax.h"
#include "UICommand.h"
#include "UILayer.h"

SampleScreen::SampleScreen() {
  setStateElement(KivWString("SampleScreen"));
  // Shown beneath the pages by setupUI.
  setGameLayerName(KivWString("backdrop"));
}

void SampleScreen::loadResources() { ResourceManager::getInstance()->loadPackage(KivWString("UI")); }

void SampleScreen::initState() {
  m_pPage = nullptr;
  loadStateXml(KivWString("UI/Sample.xml"));
  GameUIManager* manager = getUIManager();
  // The file's "setLayer" words turn the pages (showPage).
  if (manager) manager->setHearsPageWords(true);
  // The file loads its layers as they are shown.
  if (manager) manager->loadLayer(manager->findLayerPtr(getGameLayerName()));
  // Comes before showPage, so that the backdrop is already in place when the first page is put on
  // top.
  setupUI();
  if (manager) showPage(manager->getInitLayerId());
}

void SampleScreen::showPage(const KivWString& id) {
  GameUIManager* manager = getUIManager();
  UILayerPtr* record = manager ? manager->findLayerPtr(id) : nullptr;
  if (record) manager->loadLayer(record);
  // Checked before the old page is touched, so an unknown id leaves the current page on screen.
  if (!record || !record->layer) {
    KIV_LOG("Sample screen: no page \"%s\"", KivWStringToChar(id).c_str());
    return;
  }
  // Asking for the page already shown must not take its layer down and add it again.
  if (record == m_pPage) return;
  if (m_pPage && m_pPage->layer) {
    m_pPage->layer->setActive(false);
    if (GraphicsManager* graphics = GraphicsManager::existingInstance())
      graphics->removeLayer(m_pPage->layer);
  }
  m_pPage = record;
  showLayer(record);
}

void SampleScreen::exit(bool removed) {
  if (removed) {
    // A removed screen gives up its page for good; one that is only covered keeps it, merely
    // inactive, so that resume can wake it.
    unlistLayer(m_pPage);
    m_pPage = nullptr;
  } else if (m_pPage && m_pPage->layer) {
    m_pPage->layer->setActive(false);
  }
  GameState::exit(removed);
}

void SampleScreen::resume() {
  GameState::resume();
  if (m_pPage && m_pPage->layer) m_pPage->layer->setActive(true);
}

KivWString SampleScreen::getPageId() const { return m_pPage ? m_pPage->id : KivWString(); }

UIActorParallax* SampleScreen::getScenePrimary() const {
  if (!m_pPage || !m_pPage->layer || !(m_pPage->id == KivWString("scene"))) return nullptr;
  return dynamic_cast<UIActorParallax*>(m_pPage->layer->getParallax().getPrimary());
}

void SampleScreen::onStylusMove(const StylusEvent& e) {
  // The last point seen (the press sets it too).
  const float x = getPointerX();
  const float y = getPointerY();
  GameState::onStylusMove(e);
  if (!isPointerHeld()) return;
  if (UIActorParallax* primary = getScenePrimary()) primary->moveBy(getPointerX() - x, getPointerY() - y);
}

void SampleScreen::onUIEvent(KivUIEvent::UIEvent& event) {
  // Every loaded page hears each key: the one shown answers.
  if (event.event == KivWString("buttonPress") && event.param &&
      (event.param->getCode() & 0xFFu) == KEY_ESCAPE) {
    // Comparing the target makes one key press pop one state, however many pages report it. Escape
    // goes no further in either case.
    if (m_pPage && event.target == m_pPage->id) GameManager::getInstance()->popStates(1);
    return;
  }
  GameState::onUIEvent(event);
}

void SampleScreen::onCommand(UICommand& command) {
  if (command.getCommand() == KivWString("setLayer")) {
    showPage(command.getParam());
    return;
  }
  GameState::onCommand(command);
}
