#include "BufferedEffect.h"

#include <cmath>
#include <vector>

#include "GraphicsManager.h"
#include "GxActor2D.h"
#include "GxAnim.h"
#include "GxLayer2D.h"
#include "KivLog.h"
#include "MainMenu.h"
#include "UIActor.h"
#include "UIAttribute.h"
#include "UILayer.h"

namespace {

// Rotations closer to 0 than this count as unrotated.
constexpr float kRotationTolerance = 0.001f;

bool isRotated(const GxActor2D* actor, const UIActor* owner) {
  // A UI actor's drawable turns with it (the UI actor is its transform
  // parent), so the owner's rotation counts as the drawable's own.
  return std::fabs(actor->getRotation()) >= kRotationTolerance ||
         std::fabs(owner->getRotation()) >= kRotationTolerance;
}

}  // namespace

BufferedEffect::BufferedEffect(int width, int height, GxLayer2D* source, UILayer* uiLayer)
    : m_pUILayer(uiLayer),
      m_pSourceLayer(source),
      m_width(static_cast<float>(width)),
      m_height(static_cast<float>(height)) {
  m_pEffectLayer = new GxLayer2D;
  GraphicsManager* graphics = GraphicsManager::getInstance();
  graphics->addLayer(m_pEffectLayer);
  GxLayer* anchor = nullptr;
  if (source && graphics->isListed(source))
    anchor = source;
  else if (uiLayer && graphics->isListed(uiLayer))
    anchor = uiLayer;
  if (anchor) {
    // Directly before the anchor, then the anchor before it: right after it.
    graphics->moveLayerBefore(m_pEffectLayer, anchor);
    graphics->moveLayerBefore(anchor, m_pEffectLayer);
  }
}

BufferedEffect::~BufferedEffect() { delete m_pEffectLayer; }

void BufferedEffect::finish() {
  setGivingBack();
  bufferLayer(nullptr, m_pEffectLayer, m_pSourceLayer);
}

void BufferedEffect::bufferLayer(UILayer* uiLayer, GxLayer2D* from, GxLayer2D* to) {
  Selection everyActor;
  moveActors(uiLayer, from, to, everyActor);
}

void BufferedEffect::moveActors(UILayer* uiLayer, GxLayer2D* from, GxLayer2D* to, Selection& selection) {
  if (uiLayer && uiLayer != m_pUILayer) m_pUILayer = uiLayer;
  if (!from) return;
  const bool givingBack = isGivingBack();
  size_t current = 0;
  if (!givingBack) {
    m_records.push_back(BorrowRecord{from, 0});
    current = m_records.size() - 1;
  } else {
    // A record that lent nothing takes nothing back.
    while (current < m_records.size() && m_records[current].count <= 0) ++current;
    if (current == m_records.size()) return;
    to = m_records[current].layer;
  }
  if (!to) return;
  std::vector<GxActor2D*> actors;
  for (GxActor2D* actor : from->getActors()) actors.push_back(actor);
  std::vector<bool> taken(actors.size(), false);
  for (size_t i = 0; i < actors.size(); ++i) {
    GxActor2D* actor = actors[i];
    if (!actor || !selection.takes(actor)) continue;
    from->removeActor(actor);
    selection.prepare(actor);
    if (!givingBack) {
      to->addActor(actor);
      taken[i] = true;
      ++m_records[current].count;
      continue;
    }
    returnActor(actor, to);
    if (--m_records[current].count > 0) continue;
    while (current < m_records.size() && m_records[current].count <= 0) ++current;
    // Every loan is back: what else the effect layer holds stays there.
    if (current == m_records.size()) return;
    to = m_records[current].layer;
  }
  if (!givingBack) rememberPlaces(actors, taken);
}

void BufferedEffect::rememberPlaces(const std::vector<GxActor2D*>& actors, const std::vector<bool>& taken) {
  GxActor2D* nextStaying = nullptr;
  for (size_t i = actors.size(); i-- > 0;) {
    if (!taken[i])
      nextStaying = actors[i];
    else
      m_places[actors[i]] = nextStaying;
  }
}

void BufferedEffect::returnActor(GxActor2D* actor, GxLayer2D* to) {
  GxActor2D* before = nullptr;
  auto place = m_places.find(actor);
  if (place != m_places.end()) {
    before = place->second;
    m_places.erase(place);
  }
  // Back where it was, before the first actor that stayed after it; at the
  // end when that one has left the layer meanwhile (or none stayed). Looked
  // up by address only: the one that stayed may be gone.
  if (before && to->contains(before))
    to->insertActor(actor, before);
  else
    to->addActor(actor);
}

bool BufferedEffect::run(float dt) {
  m_elapsed += dt;
  if (!update(dt)) return false;
  // The tolerance keeps a sum of frame steps that should make 10 s (and
  // falls a rounding short) from running a frame longer.
  if (m_elapsed < kLongestRun - 1e-6) return true;
  KIV_LOG("A buffered effect still ran after %g s of steps (progress %g, speed %g); it is ended", kLongestRun,
          double(m_progress), double(m_speed));
  // Ended as if it had run its course, so that the hand-back leaves the
  // screen as the effect meant to (a reveal shown, a hide hidden).
  m_progress = 1.0f;
  return false;
}

void BufferedEffect::advance(float dt) {
  m_progress += m_speed * dt;
  if (m_progress > 1.0f) m_progress = 1.0f;
}

UIActor* BufferedEffect::findOwner(const UILayer* layer, const GxActor2D* actor) {
  if (!layer || !actor) return nullptr;
  for (UIActor* owner : layer->getActors())
    if (owner && owner->getGxActor() == actor) return owner;
  return nullptr;
}

uint8_t BufferedEffect::restingAlpha(GxActor2D* actor) const {
  const UIActor* owner = findOwner(m_pUILayer, actor);
  if (!owner) return 255;
  const UIAttribute* scene = owner->findAttribute("sceneName", 1);
  if (!scene || scene->getValue().length() == 0) return 255;
  const MainMenu* menu = MainMenu::getInstance();
  if (!menu) return 255;
  return menu->isConfiguredScene(scene->getValue()) ? 255 : 0;
}

// ---- the screens' selection

BufferedEffect::ScreenSelection::ScreenSelection(UILayer* uiLayer, bool skipRotated)
    : m_pUILayer(uiLayer), m_skipRotated(skipRotated) {
  if (!uiLayer) return;
  if (UIActor* background = uiLayer->getActor(KivWString("bg"))) {
    m_hasBackground = true;
    m_pBackgroundOwner = background;
  }
}

bool BufferedEffect::ScreenSelection::takes(GxActor2D* actor) {
  if (!m_pUILayer) return true;
  const UIActor* owner = findOwner(m_pUILayer, actor);
  if (!owner) return false;
  if (m_skipRotated && isRotated(actor, owner)) return false;
  if (!m_hasBackground) return true;
  if (owner == m_pBackgroundOwner) {
    m_backgroundSeen = true;
    return false;
  }
  return m_backgroundSeen;
}

float effectSpeed(const GxAnim* anim) {
  const float last = anim ? anim->getLastFrame() : 0.0f;
  if (last > 2.0f) return 30.0f / (last - 2.0f);
  KIV_LOG("An effect's animation ends at frame %g, not after frame 2; the effect runs at speed 0.5",
          double(last));
  return 0.5f;
}
