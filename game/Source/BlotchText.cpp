/*
 * Runs a blotch transition: the constructor moves the layer's chosen actors into the effect layer,
 * each update turns the progress into the shader's alpha, and the base's finish moves the actors
 * back through the same bufferLayer. The selection built for each move sets every taken actor's
 * own alpha, judged from the progress at that moment.
 */
#include "BlotchText.h"

#include "BlotchPostEffect.h"
#include "GameRandom.h"
#include "GxActor2D.h"
#include "GxImageResource.h"
#include "GxLayer2D.h"
#include "GxTexture.h"
#include "KivLog.h"
#include "ResourceManager.h"

namespace {

// The 2.01 (not 2) lets the end of the progress reach the clamp.
constexpr float kAlphaScale = 2.01f;
constexpr float kMaxAlpha = 2.0f;
constexpr float kDefaultSpeed = 0.5f;

GxTexture* findBlotchMap() {
  ResourceManager* resources = ResourceManager::existingInstance();
  auto* image =
      resources ? dynamic_cast<GxImageResource*>(resources->getResource(KivWString(BlotchText::kBlotchMap)))
                : nullptr;
  GxTexture* texture = image ? image->getTexture() : nullptr;
  static bool s_missingLogged = false;
  if (!texture && !s_missingLogged) {
    s_missingLogged = true;
    KIV_LOG("\"%s\" is not loaded: blotch transitions draw without their map", BlotchText::kBlotchMap);
  }
  return texture;
}

}  // namespace

// The screens' selection, and the alpha a taken actor gets.
class BlotchText::BlotchSelection : public BufferedEffect::ScreenSelection {
 public:
  BlotchSelection(const BlotchText& effect, UILayer* uiLayer, bool shown)
      : ScreenSelection(uiLayer, true), m_effect(effect), m_shown(shown) {}
  void prepare(GxActor2D* actor) override { actor->setAlpha(m_shown ? m_effect.restingAlpha(actor) : 0); }

 private:
  const BlotchText& m_effect;
  bool m_shown;
};

BlotchText::BlotchText(int width, int height, GxLayer2D* source, UILayer* uiLayer, bool reveal)
    : BufferedEffect(width, height, source, uiLayer), m_reveal(reveal ? 1 : 0) {
  m_pBlotch = new BlotchPostEffect;
  m_pPostEffect = m_pBlotch;
  m_pEffectLayer->m_pPostEffect = m_pBlotch;
  if (GxTexture* map = findBlotchMap()) {
    m_pBlotch->setBlotchMap(map);
    // A random offset reaches past the map's edge, so the map has to repeat.
    map->setWrap(true, true);
  }
  const float x = gameRandom().range(0.0f, 1.0f);
  const float y = gameRandom().range(0.0f, 1.0f);
  m_pBlotch->setOffset(x, y);
  // Progress is still 0 here, so a reveal's actors go in with alpha 0 and a hide's with their
  // resting alpha.
  bufferLayer(uiLayer, source, m_pEffectLayer);
  update(0.0f);
  setSpeed(kDefaultSpeed);
}

BlotchText::~BlotchText() {
  // The base destructor deletes the effect layer after this body, so neither pointer may still
  // lead to the deleted post effect.
  m_pEffectLayer->m_pPostEffect = nullptr;
  m_pPostEffect = nullptr;
  delete m_pBlotch;
}

bool BlotchText::update(float dt) {
  advance(dt);
  // Half way both directions give 1.005; at progress 1 a reveal's 2.01 is clamped to 2 and a hide
  // reaches 0.
  float alpha = (isReveal() ? m_progress : 1.0f - m_progress) * kAlphaScale;
  if (alpha < 0.0f) alpha = 0.0f;
  if (alpha > kMaxAlpha) alpha = kMaxAlpha;
  m_pBlotch->setAlpha(alpha);
  return m_progress < 1.0f;
}

void BlotchText::bufferLayer(UILayer* uiLayer, GxLayer2D* from, GxLayer2D* to) {
  const bool shown = isReveal() ? m_progress > 0.0f : m_progress < 1.0f;
  // finish passes a null uiLayer, which makes the selection take every actor.
  BlotchSelection selection(*this, uiLayer, shown);
  moveActors(uiLayer, from, to, selection);
}

float BlotchText::getAlpha() const { return m_pBlotch->getAlpha(); }
