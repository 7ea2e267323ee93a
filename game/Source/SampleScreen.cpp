#include "SampleScreen.h"

#include <new>

#include "KivLog.h"
#include "ResourceManager.h"
#include "UILoader.h"
#include "UIManager.h"
#include "UINames.h"
#include "XmlResource.h"

namespace {

const char* const kFile = "UI/Sample.xml";
const char* const kElement = "SampleScreen";

}  // namespace

SampleScreen::~SampleScreen() { close(); }

bool SampleScreen::open() {
  close();
  ResourceManager* resources = ResourceManager::getInstance();
  resources->loadPackage(KivWString("UI"), false, false);
  auto* file = dynamic_cast<XmlResource*>(resources->getResource(KivWString(kFile)));
  TiXmlElement* element = file ? file->findElement(KivWString("UIManager"), KivWString(kElement)) : nullptr;
  if (!element) {
    KIV_LOG("Sample screen: \"%s\" has no UIManager \"%s\"", kFile, kElement);
    return false;
  }
  m_pManager = new (std::nothrow) UIManager;
  if (!m_pManager) return false;
  addToUIManager(m_pManager);
  UILoader::loadUIManager(file, element, m_pManager);
  KIV_LOG("Sample screen: \"%s\" loaded as \"%s\" with %u layers", kFile,
          KivWStringToChar(m_pManager->getId()).c_str(), m_pManager->getLayers().count());
  m_pManager->setActiveLayer(m_pManager->getInitLayerId());
  return true;
}

void SampleScreen::close() {
  if (!m_pManager) return;
  removeFromUIManager(m_pManager);
  delete m_pManager;
  m_pManager = nullptr;
}

void SampleScreen::update(float seconds) {
  if (!m_pManager) return;
  const float ms = seconds * 1000.0f;
  m_pManager->update(ms > 0.0f ? static_cast<unsigned>(ms) : 0u);
}

void SampleScreen::onUIEvent(KivUIEvent::UIEvent& event) {
  if (event.event == UINames::get().activated)
    KIV_LOG("Sample screen: showing layer \"%s\"", KivWStringToChar(event.target).c_str());
}
