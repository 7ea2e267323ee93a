#include "PageEffect.h"

#include "GraphicsManager.h"
#include "GxActor2DSprite.h"
#include "GxLayer2D.h"
#include "GxRenderedTexture.h"
#include "GxSpriteResource.h"
#include "GxTexture.h"
#include "PageMesh.h"
#include "ShaderGLSL.h"

namespace {
// The centre of the spread on the virtual screen.
constexpr float kCentreX = 511.0f, kCentreY = 347.0f;
}  // namespace

// The screens' choice without the rotation test and never the page sprite;
// moves and fades each taken actor for the way it goes.
class PageEffect::PageSelection : public BufferedEffect::ScreenSelection {
 public:
  PageSelection(PageEffect& effect, UILayer* uiLayer, bool buffering)
      : ScreenSelection(uiLayer, false), m_effect(effect), m_buffering(buffering) {}
  bool takes(GxActor2D* actor) override {
    return actor != m_effect.m_pPageSprite && ScreenSelection::takes(actor);
  }
  void prepare(GxActor2D* actor) override {
    const float sign = m_buffering ? -1.0f : 1.0f;
    const Vector2* p = actor->getPosition();
    actor->setPosition({p->x + sign * m_effect.m_pageOrigin[0], p->y + sign * m_effect.m_pageOrigin[1]});
    if (!m_buffering)
      actor->setAlpha(0);
    else if (!actor->isVisible())
      actor->setAlpha(m_effect.restingAlpha(actor));
  }

 private:
  PageEffect& m_effect;
  bool m_buffering;
};

PageEffect::PageEffect(int width, int height, GxLayer2D* source, UILayer* uiLayer, bool forward)
    : BufferedEffect(width, height, source, uiLayer), m_forward(forward ? 1 : 0) {
  m_pRenderTarget = new GxRenderedTexture(uint32_t(width > 0 ? width : 0), uint32_t(height > 0 ? height : 0));
  m_pEffectLayer->setRenderTarget(0, m_pRenderTarget);

  m_pMesh = new PageMesh(!forward, false);
  m_pMesh->setPosition({kCentreX, kCentreY});
  if (source) source->addActor(m_pMesh);
  // The mesh found the front picture (or logged its absence) already.
  GxTexture* picture = m_pMesh->getFrontTexture();
  m_pMesh->setFrontTexture(m_pRenderTarget);

  if (picture) {
    m_pPageSpriteResource = new GxSpriteResource(picture);
    m_pPageSprite = new GxActor2DSprite;
    m_pPageSprite->setSpriteResource(m_pPageSpriteResource);
    m_pageOrigin[0] = kCentreX - float(picture->getImageWidth() / 2);
    m_pageOrigin[1] = kCentreY - float(picture->getImageHeight() / 2);
    m_pEffectLayer->addActor(m_pPageSprite);
  } else {
    m_pageOrigin[0] = kCentreX;
    m_pageOrigin[1] = kCentreY;
  }

  bufferLayer(uiLayer, source, m_pEffectLayer);
  // Between frames no program is in use (a frame ends with none): the
  // current shader takes its program up again before this early render.
  if (ShaderGLSL* shader = GraphicsManager::getInstance()->getCurrentShader()) shader->resetState();
  m_pEffectLayer->render();
  advance(0.0f);
  m_pMesh->setCurl(m_progress);
  m_speed = 0.5f;
}

PageEffect::~PageEffect() {
  delete m_pPageSprite;
  delete m_pPageSpriteResource;
  delete m_pMesh;
  m_pEffectLayer->setRenderTarget(0, nullptr);
  delete m_pRenderTarget;
}

bool PageEffect::update(float dt) {
  advance(dt);
  m_pMesh->setCurl(m_progress);
  return m_progress < 1.0f;
}

void PageEffect::finish() {
  setGivingBack();
  bufferLayer(nullptr, m_pEffectLayer, m_pSourceLayer);
  if (GxLayer2D* layer = m_pMesh->getLayer()) layer->removeActor(m_pMesh);
}

void PageEffect::bufferLayer(UILayer* uiLayer, GxLayer2D* from, GxLayer2D* to) {
  // Also handing back when finish comes early: an actor never moves by the
  // origin twice.
  const bool buffering = m_progress < 1.0f && !isGivingBack();
  PageSelection selection(*this, uiLayer, buffering);
  moveActors(uiLayer, from, to, selection);
}
