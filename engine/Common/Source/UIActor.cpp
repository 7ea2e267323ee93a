/*
 * Places a UI element relative to its parent or the screen, builds its 2D matrix, and reads and
 * writes its state as attributes. The position is the master value: moving an actor shifts its UI
 * descendants by the same delta and re-derives the anchor offset, while setAnchorOffset and
 * relayout go the other way and derive the position from the offset. Attribute values pass through
 * the same setters that code calls. Animation events are collected while their animation plays and
 * then turned into UI events for a target id.
 */
#include "UIActor.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "GxAnim2DAttribute.h"
#include "GxAnimEvent.h"
#include "KivAssert.h"
#include "SaturatingCast.h"
#include "Serializer.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UILayer.h"
#include "UIManager.h"
#include "UINames.h"
#include "UIText.h"
#include "XMLActorLoader.h"

namespace {

// Stands in for the parent's size wherever an actor has no UIActor as its parent.
const Vector2 kScreenSize(1024.0f, 768.0f);
constexpr float kPi = 3.1415927410125732f;

Vector2 times(const Vector2& a, const Vector2& b) { return Vector2(a.x * b.x, a.y * b.y); }

}  // namespace

UIActor::UIActor() = default;

UIActor::~UIActor() {
  if (m_pLayer) m_pLayer->removeActor(this);
  // The map holds plain pointers that addAnimEvent took over, so the events are deleted before the
  // map is cleared.
  for (auto* n = m_animEvents.first(); n; n = m_animEvents.next(n)) delete n->value;
  m_animEvents.clear();
}

template <class Fn>
void UIActor::forEachUIChild(Fn fn) const {
  // Only direct children are tested. A child that is not a UIActor is skipped together with its
  // subtree, so UI actors below it are not moved or laid out from here.
  for (GxActor2DAttribute* c = getFirstChild(); c; c = c->getNextSibling())
    if (auto* child = dynamic_cast<UIActor*>(c)) fn(child);
}

void UIActor::serialize(Serializer& w) {
  if (!w.isWriting()) return;
  w.beginElement("UIActor");
  writeAttributes(w);
  w.endElement();
}

void UIActor::serializeWithClass(Serializer& w) {
  if (!w.isWriting()) return;
  w.beginElement("UIActor");
  w.attribute("class", getClassName());
  writeAttributes(w);
  w.endElement();
}

void UIActor::setVisible(bool visible) { applyVisibility(visible, true); }

void UIActor::applyVisibility(bool visible, bool own) {
  m_uiVisible = visible;
  // The qualified call goes to the base version; an unqualified one would come back through
  // UIActor::setVisible and recurse without end.
  GxActor::setVisible(visible);
}

void UIActor::setParent(GxActor2DAttribute* parent) {
  // The base must know the new parent first, since the anchor point is computed from getParent().
  // Setting the unchanged position then gives a zero delta: children stay put and only the anchor
  // offset changes. With a null parent the visibility is kept and the offset is measured against
  // the screen.
  GxActor2DAttribute::setParent(parent);
  if (parent) applyVisibility(parent->isVisible(), false);
  setPosition(m_uiPosition);
}

// ---- layout

Vector2 UIActor::parentAnchorPoint() const {
  // A parent at (100, 50) of size (200, 80) with the anchor (0.5, 1) gives the point (200, 130).
  if (const auto* parent = dynamic_cast<const UIActor*>(getParent()))
    return parent->getPosition() + times(m_parentAnchor, parent->getSize());
  return times(m_parentAnchor, kScreenSize);
}

Vector2 UIActor::localAnchorPoint() const { return times(m_localAnchor, getSize()); }

Vector2 UIActor::getParentSize() const {
  if (const auto* parent = dynamic_cast<const UIActor*>(getParent())) return parent->getSize();
  return kScreenSize;
}

void UIActor::setPosition(Vector2 point) {
  // Taken before the position is overwritten, because the children are moved by the difference.
  const Vector2 delta = point - m_uiPosition;
  m_uiPosition = point;
  // The inverse of the formula in setAnchorOffset, so a later relayout with unchanged sizes and
  // anchors puts the actor back at this same position.
  m_anchorOffset = m_uiPosition + localAnchorPoint() - parentAnchorPoint();
  computeLocalMatrix();
  forEachUIChild([&](UIActor* child) { child->translateBy(delta); });
}

// The anchor offset is left alone: when the parent has moved by the same delta, its anchor point
// moved too and the offset still holds. Called directly on an anchored actor, the move lasts only
// until the next relayout, which places the actor by the old offset.
void UIActor::translateBy(const Vector2& delta) {
  m_uiPosition = m_uiPosition + delta;
  computeLocalMatrix();
  forEachUIChild([&](UIActor* child) { child->translateBy(delta); });
}

void UIActor::setParentAnchor(const Vector2& anchor) {
  m_parentAnchor = anchor;
  // Changing an anchor does not move the actor; the same position is set again so that the offset
  // is recomputed against the new anchor.
  setPosition(m_uiPosition);
  m_anchored = true;
}

void UIActor::setLocalAnchor(const Vector2& anchor) {
  m_localAnchor = anchor;
  setPosition(m_uiPosition);
  m_anchored = true;
}

void UIActor::setAnchorOffset(const Vector2& offset) {
  m_anchorOffset = offset;
  m_anchored = true;
  const Vector2 old = m_uiPosition;
  m_uiPosition = offset + parentAnchorPoint() - localAnchorPoint();
  computeLocalMatrix();
  const Vector2 delta = m_uiPosition - old;
  forEachUIChild([&](UIActor* child) { child->translateBy(delta); });
}

void UIActor::relayout() {
  // The actor is placed before its children, whose anchor points depend on its position and size.
  // An actor that is not anchored keeps its position here and moves only along with its parent.
  if (m_anchored) setAnchorOffset(m_anchorOffset);
  forEachUIChild([](UIActor* child) { child->relayout(); });
}

int UIActor::parseRelativeSize(const char* text, int base) {
  if (!text) return 0;
  const int64_t number = parseSaturatingInt(text);
  const char* percent = std::strchr(text, '%');
  if (!percent) return static_cast<int>(number);
  // Rounded down, also below zero.
  const double share = std::floor(static_cast<double>(base) * static_cast<double>(number) / 100.0);
  // Summed as double so that a large percentage or addend cannot overflow before the final clamp.
  // With base 201, "50%-10" gives floor(100.5) = 100, then 90; "-50%" gives -101.
  double size = share;
  if (percent[1] == '+' || percent[1] == '-') {
    const int64_t extra = parseSaturatingInt(percent + 2);
    size += percent[1] == '+' ? static_cast<double>(extra) : -static_cast<double>(extra);
  }
  return saturatingCast<int>(size);
}

void UIActor::computeLocalMatrix() {
  Matrix2D m;
  m.translate(m_uiPosition + m_position);
  // Scale, skew and rotation are each wrapped in a move to the pivot and back, which keeps the
  // pivot point fixed. With pivot (10, 10) and scale 2, local (0, 0) lands at (-10, -10) from the
  // actor's position. Neutral values skip their step.
  if (!(m_scale == Vector2(1, 1))) {
    m.translate(m_pivot);
    m.scale(m_scale);
    m.translate(-m_pivot.x, -m_pivot.y);
  }
  if (!(m_skew == Vector2(0, 0))) {
    m.translate(m_pivot);
    m *= Matrix2D(1, m_skew.x, m_skew.y, 1, 0, 0);
    m.translate(-m_pivot.x, -m_pivot.y);
  }
  if (m_rotation != 0.0f) {
    m.translate(m_pivot);
    m.rotate(m_rotation);
    m.translate(-m_pivot.x, -m_pivot.y);
  }
  m_local = m;
  m_dirty = 0;
}

// ---- hit testing, layer

void UIActor::setBorder(float x, float y, float width, float height) {
  m_border[0] = x;
  m_border[1] = y;
  m_border[2] = width;
  m_border[3] = height;
}

bool UIActor::hitTest(const Vector2& point) {
  if (!m_uiVisible) return false;
  const Vector2 p = point - (m_uiPosition + m_position);
  // Both edges are excluded: a border of x 0 and width 100 on an actor at x 50 is hit between 50
  // and 150 but not at either. The default border, with zero width and height, is never hit.
  return m_border[0] < p.x && p.x < m_border[0] + m_border[2] && m_border[1] < p.y &&
         p.y < m_border[1] + m_border[3];
}

bool UIActor::detach() {
  // With the pointer null, the destructor no longer calls removeActor.
  m_pLayer = nullptr;
  return true;
}

// ---- attributes, commands, events

bool UIActor::setAttribute(const UIAttribute& attribute) {
  const UINames& n = UINames::get();
  const KivWString& name = attribute.getName();
  // Accepted without effect, so that the name does not fall through to UIObject.
  if (name == n.className) return true;
  if (name == n.focusable) {
    m_focusable = attribute.getValueBool();
    return true;
  }
  if (name == n.visible) {
    setVisible(attribute.getValueBool());
    return true;
  }
  if (name == n.enabled) {
    m_enabled = attribute.getValueBool();
    return true;
  }
  if (name == n.initAnim) {
    // The name is stored before the lookup and whatever its result. An empty value replaces the
    // name but leaves the current animation in place.
    setAnimName(attribute.getValue());
    UIManager* manager = getUIManager();
    KIV_ASSERT(manager, "UI Manager does not exist");
    if (manager && attribute.getValue().length() > 0)
      setAnimation(manager->findAnimation(attribute.getValue()));
    return true;
  }
  if (name == n.colorBlend) {
    // A value other than these two leaves the colour blend as it was, unlike "blend" below, where
    // an unknown value selects mode 0.
    const KivWString& v = attribute.getValue();
    if (v == KivWString("add"))
      setColorBlend(1);
    else if (v == KivWString("sub"))
      setColorBlend(2);
    return true;
  }
  if (name == n.blend) {
    // The index in this table is the mode number passed to setBlendMode, so the order matters:
    // "sub" is 2 and "modulatemasked" is 5.
    static const char* const modes[] = {"blend", "add", "sub", "modulate", "add_modulate", "modulatemasked"};
    uint8_t mode = 0;
    for (uint8_t i = 0; i < 6; ++i)
      if (attribute.getValue() == KivWString(modes[i])) mode = i;
    setBlendMode(mode);
    return true;
  }
  if (setNumbers(attribute)) return true;
  return UIObject::setAttribute(attribute);
}

// The attributes whose value is a list of numbers; true for each of their
// names, also when the count is wrong (the value is then ignored).
bool UIActor::setNumbers(const UIAttribute& attribute) {
  const UINames& n = UINames::get();
  const KivWString& name = attribute.getName();
  // A new name has to be added both here and in the chain below: missing here it goes on to
  // UIObject, missing there its value is dropped.
  const bool known = name == n.border || name == n.position || name == n.parentAnchor ||
                     name == n.localAnchor || name == n.anchorOffset || name == n.translate ||
                     name == n.scale || name == n.rotate || name == n.color || name == n.rotateCenter ||
                     name == n.skew;
  if (!known) return false;
  KivArray<float> v;
  attribute.getValueFloatArray(v);
  const unsigned count = v.count();
  if (name == n.border) {
    if (count == 4) setBorder(v[0], v[1], v[2], v[3]);
  } else if (name == n.position) {
    if (count == 2) setPosition(Vector2(v[0], v[1]));
  } else if (name == n.parentAnchor || name == n.localAnchor || name == n.anchorOffset) {
    // The setters below turn anchoring on again, so it stays off only when the count is wrong. The
    // order of the attributes matters: the two anchors keep the position and change the offset,
    // whereas anchorOffset moves the actor.
    m_anchored = false;
    if (count == 2) {
      if (name == n.parentAnchor)
        setParentAnchor(Vector2(v[0], v[1]));
      else if (name == n.localAnchor)
        setLocalAnchor(Vector2(v[0], v[1]));
      else
        setAnchorOffset(Vector2(v[0], v[1]));
    }
  } else if (name == n.translate) {
    if (count == 2) setTranslate(Vector2(v[0], v[1]));
  } else if (name == n.scale) {
    if (count == 2) setScale(Vector2(v[0], v[1]));
  } else if (name == n.rotate) {
    // The attribute is in degrees, the stored rotation in radians: 90 becomes about 1.5708.
    // writeAttributes converts back.
    if (count == 1) setRotation(v[0] * kPi / 180.0f);
  } else if (name == n.color) {
    if (count == 4) {
      // Truncated toward zero, low 8 bits: 255.9 is 255, 256 is 0, NaN 0.
      uint8_t rgba[4];
      for (unsigned i = 0; i < 4; ++i) rgba[i] = static_cast<uint8_t>(saturatingCast<int64_t>(v[i]) & 0xFF);
      setColor(rgba);
    }
  } else if (name == n.rotateCenter) {
    if (count >= 2) setRotateCenter(Vector2(v[0], v[1]));
  } else if (name == n.skew) {
    if (count >= 2) setSkew(Vector2(v[0], v[1]));
  }
  return true;
}

void UIActor::handleUICommand(UICommand& command) {
  if (!(command.getCommand() == UINames::get().playAnim)) {
    UIObject::handleUICommand(command);
    return;
  }
  UIManager* manager = getUIManager();
  KIV_ASSERT(manager, "UI Manager does not exist");
  setAnimation(manager ? manager->findAnimation(command.getParam()) : nullptr);
  // Asked again after setAnimation, because there may be no animation now or one of another kind;
  // neither can be restarted here.
  if (GxAnim2DAttribute* anim = getKeyFrameAnimation()) {
    anim->setPaused(false);
    anim->restart();
  }
}

// ---- animation events

GxAnim2DAttribute* UIActor::getKeyFrameAnimation() const {
  return dynamic_cast<GxAnim2DAttribute*>(getAnimation());
}

bool UIActor::addAnimEvent(const KivWString& id, GxAnimEvent* event) {
  // A null event is refused before the map is touched. On false the map has not taken the event,
  // and the caller still has to delete it.
  return event && m_animEvents.insert(event, id) != nullptr;
}

bool UIActor::collectAnimEvents(KivList<GxAnim::TriggeredEvent>& out, uint8_t mask) {
  const GxAnim2DAttribute* anim = getKeyFrameAnimation();
  if (!anim) return false;
  const KivWString current = anim->getId();
  bool any = false;
  for (auto* n = m_animEvents.first(); n; n = m_animEvents.next(n)) {
    const GxAnimEvent* e = n->value;
    // The count is checked before the third parameter is read. An event with the params
    // "open,door,slide" fires only while the animation "slide" plays; events with fewer than three
    // never fire from here.
    if (e->getParams().count() < 3 || !(e->getParams()[2] == current)) continue;
    if (!(e->getType() & mask) || !anim->isEventTriggered(e)) continue;
    // The entry points to an event this actor owns, so it has to be used before the actor is
    // destroyed.
    out.pushBack(GxAnim::TriggeredEvent{n->value, n});
    any = true;
  }
  return any;
}

void UIActor::writeAnimEvents(Serializer& w) {
  for (auto* n = m_animEvents.first(); n; n = m_animEvents.next(n)) {
    const GxAnimEvent* e = n->value;
    w.beginElement("AnimEvent");
    writeUIAttribute(w, "id", n->key);
    writeUIAttribute(w, "type", e->getTypeName());
    KivWString frames, params;
    for (unsigned i = 0; i < e->getFrames().count(); ++i)
      frames += (i ? KivWString(",") : KivWString()) + KivWString::fromFloat(e->getFrames()[i], 2);
    for (unsigned i = 0; i < e->getParams().count(); ++i) {
      if (i) params += ",";
      params += e->getParams()[i];
    }
    if (e->getFrames().count()) writeUIAttribute(w, "frames", frames);
    if (e->getParams().count()) writeUIAttribute(w, "params", params);
    w.endElement();
  }
}

void appendUIEventsOf(const KivList<GxAnim::TriggeredEvent>& triggered, const KivWString& ownId,
                      std::vector<KivUIEvent::UIEvent>& out) {
  const KivWString& eventType = UINames::get().event;
  for (const GxAnim::TriggeredEvent& t : triggered) {
    const KivArray<KivWString>& params = t.event->getParams();
    if (!(t.event->getTypeName() == eventType) || params.count() == 0) continue;
    KivUIEvent::UIEvent e;
    e.event = params[0];
    // "open,door,slide" yields the event "open" for "door"; "open" alone goes to ownId. A second
    // parameter that is present but empty is used as it stands.
    e.target = params.count() >= 2 ? params[1] : ownId;
    out.push_back(e);
  }
}

void parseUIActorAnimEvents(UIActor* actor, TiXmlElement* element) {
  if (!actor || !element) return;
  parseAnimEventElements(
      element,
      [](void* target, const KivWString& id, GxAnimEvent* event) {
        // The cast is valid because actor is handed over as a UIActor pointer. The class has two
        // bases, so passing a base pointer through void* could yield a wrong address here.
        return static_cast<UIActor*>(target)->addAnimEvent(id, event);
      },
      actor);
}

void UIActor::handleUIEvent(KivUIEvent::UIEvent& event) { runEventHandlers(event, m_enabled); }

void UIActor::writeAttributes(Serializer& w) {
  UIObject::writeAttributes(w);
  writeUIPair(w, "position", m_uiPosition.x, m_uiPosition.y);
  writeUIPair(w, "translate", m_position.x, m_position.y);
  writeUIPair(w, "scale", m_scale.x, m_scale.y);
  if (m_rotation != 0.0f) writeUIFloat(w, "rotate", "%4.3f", m_rotation * 180.0f / kPi);
  writeUIPair(w, "rotateCenter", m_pivot.x, m_pivot.y);
  writeUIPair(w, "skew", m_skew.x, m_skew.y);
  writeUIBool(w, "focusable", m_focusable);
  writeUIBool(w, "visible", m_uiVisible);
  writeUIBool(w, "enabled", m_enabled);
  // These are the values setAttribute maps back to 1 and 2; for other blends nothing is written.
  if (getColorBlend() == 1) w.attribute("colorBlend", "add");
  if (getColorBlend() == 2) w.attribute("colorBlend", "sub");
  if (getAnimName().length() > 0) writeUIAttribute(w, "initAnim", getAnimName());
  // Opens child elements, so it comes after the attributes above.
  writeAnimEvents(w);
}
