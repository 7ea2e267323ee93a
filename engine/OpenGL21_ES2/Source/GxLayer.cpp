/*
 * Holds a layer's screen records and render targets, and draws its content either directly or
 * between the bind and unbind of target 0.
 */
#include "GxLayer.h"

#include "GraphicsManager.h"
#include "GxRenderedTexture.h"

GxLayer::GxLayer() { setScreenCount(1); }

GxLayer::~GxLayer() {
  // A layer added twice is listed twice: take out every entry, or the
  // manager would keep a dangling one.
  if (GraphicsManager* gm = GraphicsManager::existingInstance()) {
    do gm->removeLayer(this);
    while (gm->isListed(this));
  }
}

// Growing fills the new slots with null; shrinking drops the pointers beyond n without deleting
// the targets.
void GxLayer::setScreenCount(uint32_t n) {
  m_screens.resize(n);
  m_targets.resize(n, nullptr);
}

void GxLayer::setRenderTarget(uint32_t index, GxRenderedTexture* target) {
  if (index < m_targets.size()) m_targets[index] = target;
}

bool GxLayer::hasRenderTarget() const { return getRenderTarget() != nullptr; }

uint32_t GxLayer::getWidth() const {
  const GxRenderedTexture* t = getRenderTarget();
  return t ? t->getImageWidth() : 1024;
}

uint32_t GxLayer::getHeight() const {
  const GxRenderedTexture* t = getRenderTarget();
  return t ? t->getImageHeight() : 768;
}

void GxLayer::render() {
  // Fetched once, so that content which swaps the target while drawing cannot split the pair: the
  // target bound is the one unbound.
  GxRenderedTexture* target = getRenderTarget();
  GraphicsManager* gm = GraphicsManager::getInstance();
  if (target) {
    preRender(gm);
    target->bind();
  }
  renderContent();
  if (target) {
    target->unbind();
    postRender(gm);
  }
}
