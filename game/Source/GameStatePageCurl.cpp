// GameState's page curl: the flutter of the lying book's corner.
#include "GameState.h"
#include "GxLayer2D.h"
#include "Memory.h"
#include "PageMeshCurl.h"
#include "UILayer.h"
#include "UIManager.h"

void GameState::createPageCurl() {
  if (m_pPageCurl || !m_pGameLayer || !m_pGameLayer->layer) return;
  GxLayer2D* layer = m_pGameLayer->layer->getLayer2D();
  if (!layer) return;
  SetHeap heap(Memory::HEAP_GENERAL);
  m_pPageCurl = new PageMeshCurl(true);
  m_pPageCurl->setPosition({511, 347});
  layer->addActor(m_pPageCurl);
}
