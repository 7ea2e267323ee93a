// The tooltip of a game state: found under the pointer, shown in the cursor
// layer's "tooltip" text actor, hidden and followed.
#include <vector>

#include "ActorAnimation.h"
#include "GameDataNames.h"
#include "GameManager.h"
#include "GameState.h"
#include "GameUIManager.h"
#include "KivLog.h"
#include "TooltipState.h"
#include "UIActorText.h"
#include "UIAttribute.h"
#include "UILayer.h"

namespace {

// The tooltip attribute an actor shows as it is now: "tooltip" when
// enabled, "disabled-tooltip" when disabled; null when it has none.
const UIAttribute* tooltipOf(const UIActor* actor) {
  return actor->findAttribute(actor->isEnabled() ? "tooltip" : "disabled-tooltip", 1);
}

// The text of a tooltip value: "${key}" names a game-manager parameter.
KivWString tooltipText(const KivWString& value) {
  static const KivWString open("${");
  if (value.length() < 3 || !value.matchesAt(open, 0)) return value;
  const KivWString key = value.substring(2, static_cast<int>(value.length()) - 1);
  return GameManager::getInstance()->getParameter(key);
}

// The cursor layer's "tooltip" actor when it is a text actor; another kind
// counts as none (logged once per actor).
UIActorText* tooltipActor(UILayerPtr* cursorLayer) {
  if (!cursorLayer || !cursorLayer->layer) return nullptr;
  UIActor* actor = cursorLayer->layer->getActor(KivWString(kTooltipActor));
  if (!actor) return nullptr;
  auto* text = dynamic_cast<UIActorText*>(actor);
  if (!text) {
    static const UIActor* logged = nullptr;
    if (logged != actor) KIV_LOG("The actor \"tooltip\" is no text actor: no tooltip is shown");
    logged = actor;
  }
  return text;
}

}  // namespace

void GameState::updateTooltips(int x, int y) {
  if (!m_pUIManager || !m_pCursorLayer || !m_pCursorLayer->isLoaded() || hasRunningEffects()) return;
  UIActor* candidate = nullptr;
  const UIAttribute* attribute = nullptr;
  std::vector<UILayer*> layers;
  const auto& records = m_pUIManager->getLayers();
  for (auto* n = records.first(); n; n = records.next(n))
    if (n->value.layer && n->value.layer->isActive()) layers.push_back(n->value.layer);
  const Vector2 point(static_cast<float>(x), static_cast<float>(y));
  for (auto layer = layers.rbegin(); layer != layers.rend() && !candidate; ++layer) {
    for (UIActor* actor : (*layer)->getActors()) {
      if (!actor->hitTest(point)) continue;
      if (const UIAttribute* found = tooltipOf(actor)) {
        candidate = actor;
        attribute = found;
        break;
      }
    }
  }
  UIActorText* tooltip = tooltipActor(m_pCursorLayer);
  if (!tooltip) return;
  TooltipState& shared = TooltipState::get();
  if (!candidate) {
    shared.shownActor = nullptr;
    shared.lastText = KivWString();
    if (shared.shown) {
      shared.shown = 0;
      tooltip->setAnimation(nullptr);
    }
    return;
  }
  const KivWString& value = attribute->getValue();
  if (candidate != shared.shownActor || !(value == shared.lastText)) shared.shown = 0;
  shared.shownActor = candidate;
  shared.lastText = value;
  if (shared.shown) return;
  shared.shown = 1;
  tooltip->setVisible(true);
  tooltip->setText(tooltipText(value));
  if (m_tooltipPosition[0] > 0.0f)
    tooltip->setPosition(Vector2(m_tooltipPosition[0], m_tooltipPosition[1]));
  else
    tooltip->setPosition(point);
  if (GxAnim2DAttribute* fade = m_pUIManager->findAnimation(KivWString("fadeInTooltip"))) {
    playActorAnimation(tooltip, fade);
  } else {
    tooltip->setAlpha(255);
    tooltip->setVisible(true);
  }
}

void GameState::hideTooltip() {
  UIActorText* tooltip = tooltipActor(m_pCursorLayer);
  if (!tooltip) return;
  TooltipState& shared = TooltipState::get();
  shared.shown = 0;
  tooltip->setVisible(false);
  shared.follow = 0;
}

void GameState::showTooltipAtPointer() {
  TooltipState::get().follow = 1;
  if (m_pointer[0] < 0.0f || m_pointer[1] < 0.0f) {
    const StylusEvent& last = GameManager::getInstance()->lastPointer;
    m_pointer[0] = static_cast<float>(last.x);
    m_pointer[1] = static_cast<float>(last.y);
  }
  updateTooltips(static_cast<int>(m_pointer[0]), static_cast<int>(m_pointer[1]));
}
