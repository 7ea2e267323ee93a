/*
 * Pans a picture within the screen and shares that pan with the rest of its layer's group. setSize
 * fixes the travel range, moveBy or follow turns a step into a target point, and moveTo clamps it.
 * From there a plain plane stores its move as a share of its range and hands it to the group,
 * while a shear plane builds up a skew in shearTo. The size has to be set before a plane can pan,
 * because a zero range pins the position to 0.
 */
#include "UIActorParallax.h"

#include "KivAssert.h"
#include "Serializer.h"
#include "UIAttribute.h"
#include "UILayer.h"
#include "UINames.h"
#include "UIText.h"

namespace {

const Vector2 kScreenSize(1024.0f, 768.0f);

// Into [range, 0]: below the range goes to the range, else above 0 to 0.
float clampToRange(float v, float range) {
  if (v < range) return range;
  return v > 0.0f ? 0.0f : v;
}

}  // namespace

bool UIActorParallax::setAttribute(const UIAttribute* attribute) {
  KIV_ASSERT(attribute, "NULL pointer passet to UIActorParallax::setAttribute");
  return attribute ? setAttribute(*attribute) : false;
}

bool UIActorParallax::setAttribute(const UIAttribute& attribute) {
  const UINames& n = UINames::get();
  const KivWString& name = attribute.getName();
  if (name == n.size) {
    KivArray<float> v;
    attribute.getValueFloatArray(v);
    if (v.count() == 2) setSize(v[0], v[1]);
    return true;
  }
  if (name == n.primary) {
    m_primary = attribute.getValueBool();
    return true;
  }
  if (name == n.reversed) {
    m_reversed = attribute.getValueBool();
    return true;
  }
  if (name == n.shear) {
    m_shear = attribute.getValueBool();
    return true;
  }
  return UIActor::setAttribute(attribute);
}

void UIActorParallax::writeAttributes(Serializer& w) {
  UIObject::writeAttributes(w);
  const Vector2 position = getPosition();
  writeUIPair(w, "position", position.x, position.y);
  writeUIPair(w, "size", m_size.x, m_size.y);
  writeUIBool(w, "visible", isVisible());
  writeUIBool(w, "enabled", isEnabled());
  if (m_primary) w.attribute("primary", "true");
}

void UIActorParallax::setLayer(UILayer* layer) {
  UIActor::setLayer(layer);
  if (!layer) return;
  layer->getParallax().add(this);
  if (m_primary) layer->getParallax().setPrimary(this);
}

bool UIActorParallax::detach() {
  if (UILayer* layer = getLayer()) {
    UILayer::Parallax& group = layer->getParallax();
    // The group is reached through getLayer(), so the plane leaves it before UIActor::detach runs.
    // The search skips the removal when the group has already dropped this plane.
    auto* node = group.getList().find(this);
    if (node && node != group.getList().sentinel()) group.remove(this);
  }
  return UIActor::detach();
}

void UIActorParallax::setSize(float w, float h) {
  m_size = Vector2(w, h);
  // A picture 2048 wide gets an x range of 1024 - 2048 = -1024, so its x position may run from
  // -1024 to 0.
  m_range = kScreenSize - m_size;
}

void UIActorParallax::moveBy(float dx, float dy) {
  const Vector2 delta = goesTheOtherWay() ? Vector2(-dx, -dy) : Vector2(dx, dy);
  moveTo(getPosition() + delta);
}

void UIActorParallax::follow(const Vector2& ratio) {
  const Vector2 r = goesTheOtherWay() ? Vector2(-ratio.x, -ratio.y) : ratio;
  moveTo(getPosition() + Vector2(-m_range.x * r.x, -m_range.y * r.y));
}

void UIActorParallax::moveTo(float x, float y) {
  x = clampToRange(x, m_range.x);
  y = clampToRange(y, m_range.y);
  if (m_shear) {
    shearTo(x, y);
    return;
  }
  const Vector2 from = getPosition();
  const float sign = m_reversed && m_primary ? 1.0f : -1.0f;
  // The share comes from the clamped move, so followers get no further push once the primary is at
  // its edge. With an x range of -1024, going from 0 to -256 gives -1 * -256 / -1024 = -0.25; a
  // follower with a range of -512, neither plane reversed, then moves by 512 * -0.25 = -128.
  if (m_range.x < 0.0f) m_moveRatio.x = sign * (x - from.x) / m_range.x;
  if (m_range.y < 0.0f) m_moveRatio.y = -sign * (y - from.y) / m_range.y;
  setPosition(Vector2(x, y));
  if (UILayer* layer = getLayer()) layer->getParallax().propagateMove(this);
}

void UIActorParallax::shearTo(float x, float y) {
  const Vector2 from = getPosition();
  Vector2 change;
  if (m_range.x < 0.0f) {
    const float divisor = m_size.y * 0.5f;
    if (divisor == 0.0f) return;
    change = Vector2(0.0f, -0.5f * (x - from.x) / divisor);
  } else if (m_range.y < 0.0f) {
    const float divisor = m_size.x * 0.5f;
    if (divisor == 0.0f) return;
    change = Vector2(-0.5f * (y - from.y) / divisor, 0.0f);
  } else {
    return;
  }
  // The skew adds up over successive moves. With a height of 768, a horizontal step of -96 adds
  // -0.5 * -96 / 384 = 0.125, and the plane itself moves by -48.
  m_shearSkew = m_shearSkew + change;
  setSkew(m_shearSkew);
  const Vector2 d(m_range.x < 0.0f ? -0.5f * (x - from.x) : 0.0f,
                  m_range.y < 0.0f ? 0.5f * (y - from.y) : 0.0f);
  Vector2 to = from - d;
  // The vertical half-move goes against the drag: at an edge it would show
  // past the plane, so it stops there as every other move does.
  if (m_range.x < 0.0f) to.x = clampToRange(to.x, m_range.x);
  if (m_range.y < 0.0f) to.y = clampToRange(to.y, m_range.y);
  setPosition(to);
}
