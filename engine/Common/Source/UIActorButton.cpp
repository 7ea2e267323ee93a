/*
 * Draws a sprite beneath a text label and turns the sprite animation's events into UI events.
 * setAttribute and the resource methods record animation choices and raise pending flags, which
 * update applies in a fixed order once the sprite has a current animation. Nine-grid sizes are
 * resolved from texts against the parent's size, when set and again at each relayout. Sprite and
 * label are separate drawables, so layer, visibility and blend calls go to both.
 */
#include "UIActorButton.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "GxActor2DSprite.h"
#include "GxAnim2DSprite.h"
#include "GxAnimEvent.h"
#include "GxLayer2D.h"
#include "GxSpriteResource.h"
#include "KivAssert.h"
#include "ResourceManager.h"
#include "SaturatingCast.h"
#include "Serializer.h"
#include "UIAttribute.h"
#include "UIEvent.h"
#include "UILayer.h"
#include "UIManager.h"
#include "UINames.h"
#include "UIStyle.h"
#include "UIText.h"

namespace {

int floorToInt(float value) { return saturatingCast<int>(std::floor(value)); }
int ceilToInt(float value) { return saturatingCast<int>(std::ceil(value)); }

// The first attribute of the name against base, 0 when the style lacks it.
int styleSize(const UIStyle* style, const char* name, int base) {
  const UIAttribute* a = style->findAttribute(name, 1);
  return a ? UIActor::parseRelativeSize(a->getValueChars(), base) : 0;
}

bool readPair(const UIAttribute& attribute, Vector2& out) {
  KivArray<float> v;
  attribute.getValueFloatArray(v);
  if (v.count() != 2) return false;
  out = Vector2(v[0], v[1]);
  return true;
}

}  // namespace

UIActorButton::UIActorButton() : m_pSprite(new GxActor2DSprite) { m_pSprite->m_pTransformParent = this; }

UIActorButton::~UIActorButton() {
  m_pSprite->m_pTransformParent = nullptr;
  delete m_pSprite;
  m_pSprite = nullptr;
}

// ---- drawables and the layer

GxActor2D* UIActorButton::getGxActor() {
  return m_pSprite ? static_cast<GxActor2D*>(m_pSprite) : UIActorText::getGxActor();
}

void UIActorButton::setLayer(UILayer* layer) {
  if (layer && layer->getLayer2D()) layer->getLayer2D()->addActor(m_pSprite);
  UIActorText::setLayer(layer);
}

void UIActorButton::addToLayer(UILayer* layer, UIActor* next) {
  // When next is itself a button, getGxActor gives its sprite, its lowest drawable, so this actor
  // lands beneath both the sprite and the label of next.
  if (layer && layer->getLayer2D())
    layer->getLayer2D()->insertActor(m_pSprite, next ? next->getGxActor() : nullptr);
  UIActorText::addToLayer(layer, next);
}

bool UIActorButton::detach() {
  if (getLayer() && getLayer()->getLayer2D()) getLayer()->getLayer2D()->removeActor(m_pSprite);
  return UIActorText::detach();
}

void UIActorButton::setVisible(bool visible) {
  UIActorText::setVisible(visible);
  m_pSprite->setVisible(visible);
}

void UIActorButton::setBlendMode(uint8_t mode) {
  UIActorText::setBlendMode(mode);
  if (m_pSprite) m_pSprite->setBlendMode(mode);
}

void UIActorButton::setColorBlend(uint8_t mode) {
  UIActorText::setColorBlend(mode);
  if (m_pSprite) m_pSprite->setColorBlend(mode);
}

void UIActorButton::colorChanged() {
  if (!m_pSprite) return;
  if (getDisplayedText().length() > 0)
    UIActorText::colorChanged();
  else
    m_pSprite->setColor(getColor());
  m_animDirty = 1;
}

// ---- resources

void UIActorButton::fetchSpriteResource() {
  KivResource* found = ResourceManager::getInstance()->getResource(m_spriteName);
  // The cast gives null for a resource of another type as well as for a missing one, and the
  // sprite is then left without a resource.
  m_pSprite->setSpriteResource(dynamic_cast<GxSpriteResource*>(found));
  m_pSprite->setColor(getColor());
  m_pSprite->setScale(*getScale());
}

void UIActorButton::loadResources() {
  // A sprite that still holds its resource is not looked up again. releaseResources keeps
  // m_spriteName, which is what makes a later reload possible.
  if (!m_pSprite->getSpriteResource() && m_spriteName.length() > 0) fetchSpriteResource();
  m_framePending = 1;
  m_animDirty = 1;
}

void UIActorButton::releaseResources() { m_pSprite->setSpriteResource(nullptr); }

Vector2 UIActorButton::getSize() const {
  return m_pSprite && m_pSprite->getSpriteResource() ? m_pSprite->getFrameSize() : Vector2(0, 0);
}

void UIActorButton::setSpriteAnimFrame(float frame) {
  m_animFrame = frame;
  m_framePending = 1;
}

void UIActorButton::setSpriteAlpha(uint8_t alpha) { m_pSprite->setAlpha(alpha); }

// ---- nine-grid

UIStyle* UIActorButton::grid9Style() const {
  UIManager* manager = getUIManager();
  if (!manager || m_grid9StyleId.length() == 0) return nullptr;
  return manager->findStyle(m_grid9StyleId);
}

void UIActorButton::setupGrid9(UIStyle* style) {
  if (!style) {
    m_pSprite->disableGrid9();
    m_grid9Retry = 0;
    relayout();
    return;
  }
  m_grid9StyleId = style->getId();
  const Vector2 frame = m_pSprite->getFrameSize();
  // Rounded up so that a partly covered pixel counts: a frame 63.2 wide gives 64, the base for the
  // left and right insets.
  const int w = ceilToInt(frame.x), h = ceilToInt(frame.y);
  // There is no frame to measure yet. The id is already kept, so update can look the style up and
  // try again.
  if (w == 0 && h == 0) {
    m_grid9Retry = 1;
    return;
  }
  m_grid9Retry = 0;
  const UINames& n = UINames::get();
  const KivWStringToChar leftName(n.left), rightName(n.right), topName(n.top), bottomName(n.bottom);
  const int left = styleSize(style, leftName.c_str(), w), right = styleSize(style, rightName.c_str(), w);
  const int top = styleSize(style, topName.c_str(), h), bottom = styleSize(style, bottomName.c_str(), h);
  const Vector2 parent = getParentSize();
  // Without a width or height in the style the frame's own size stands. Insets are relative to the
  // frame, totals to the parent.
  int totalWidth = w, totalHeight = h;
  if (const UIAttribute* a = style->findAttribute("width", 1)) {
    // The text is kept beside the number because relayout resolves it again against the parent's
    // size of that moment.
    m_grid9WidthText = a->getValue();
    totalWidth = parseRelativeSize(a->getValueChars(), floorToInt(parent.x));
  }
  if (const UIAttribute* a = style->findAttribute("height", 1)) {
    m_grid9HeightText = a->getValue();
    totalHeight = parseRelativeSize(a->getValueChars(), floorToInt(parent.y));
  }
  m_grid9Width = totalWidth;
  m_grid9Height = totalHeight;
  m_pSprite->setGrid9Insets(left, top, right, bottom, totalWidth, totalHeight);
  relayout();
}

void UIActorButton::applyGrid9Size(int32_t width, int32_t height) {
  m_grid9Width = width;
  m_grid9Height = height;
  // With a style the insets from setupGrid9 stay and just the total changes. Without one each
  // inset is a quarter by integer division: 100 by 50 gives 25 at the sides and 12 at top and
  // bottom.
  if (grid9Style())
    m_pSprite->setGrid9Size(width, height);
  else
    m_pSprite->setGrid9Insets(width / 4, height / 4, width / 4, height / 4, width, height);
  relayout();
}

void UIActorButton::relayout() {
  if (m_pSprite->hasGrid9()) {
    const Vector2 parent = getParentSize();
    const KivWStringToChar w(m_grid9WidthText), h(m_grid9HeightText);
    const int width = parseRelativeSize(w.c_str(), floorToInt(parent.x));
    const int height = parseRelativeSize(h.c_str(), floorToInt(parent.y));
    // If either dimension resolves to 0, the sprite keeps its last size.
    if (width != 0 && height != 0) m_pSprite->setGrid9Size(width, height);
  }
  UIActorText::relayout();
}

// ---- frame

void UIActorButton::update(float dt) {
  UIActorText::update(dt);
  // Without a current animation the flags stay raised for a later update.
  if (!m_pSprite->getCurrentAnim()) return;
  if (m_grid9Retry) setupGrid9(grid9Style());
  // Selection comes before pause, repeat and frame, since those are set on the current animation
  // and setAnim may change which one that is.
  if (m_animDirty) {
    if (m_animName.length() > 0) m_pSprite->setAnim(m_animName);
    m_animDirty = 0;
    // A fresh selection needs the repeat count again. The frame flag is not raised here, so after
    // a mere change of spriteAnim the last requested frame is not applied anew.
    m_repeatPending = 1;
    const Vector2 frame = m_pSprite->getFrameSize();
    // hitTest works from this border, which is measured at selection time; later frames of another
    // size do not alter it here.
    setBorder(0, 0, frame.x, frame.y);
  }
  GxAnim2DSprite* anim = m_pSprite->getCurrentAnim();
  anim->setPaused(m_pauseAnim != 0);
  if (m_repeatPending) {
    anim->setRepeat(m_repeat);
    m_repeatPending = 0;
  }
  if (m_framePending) {
    anim->setFrame(m_animFrame);
    m_framePending = 0;
  }
  dispatchAnimEvents();
}

void UIActorButton::dispatchAnimEvents() {
  KivList<GxAnim::TriggeredEvent> triggered;
  if (!m_pSprite->getCurrentAnim()->collectTriggeredEvents(triggered, 0xFF)) return;
  // Copied first: a handler may change or restart the animation.
  std::vector<KivUIEvent::UIEvent> events;
  appendUIEventsOf(triggered, getId(), events);
  for (KivUIEvent::UIEvent& e : events) handleUIEvent(e);
}

bool UIActorButton::hitTest(const Vector2& point) {
  if (!isVisible()) return false;
  const float* b = getBorder();
  // Padding moves the left and top edges out and counts twice in the extent: a border from 0 to 40
  // with padding 5 gives left -5 and width 50, so local.x must lie between -5 and 45.
  const float left = b[0] - m_borderPadding.x, top = b[1] - m_borderPadding.y;
  const float width = b[2] + 2 * m_borderPadding.x, height = b[3] + 2 * m_borderPadding.y;
  Vector2 local = point - (UIActor::getPosition() + *GxActor2DAttribute::getPosition());
  const bool resource = m_pSprite->getSpriteResource() != nullptr;
  // Moves the origin from the sprite's reference pixel to the frame's corner, where the border
  // starts. With the actor at 100 and a reference pixel at 20, point 85 gives -15 and then 5.
  if (resource) local = local + m_pSprite->getRefPixel();
  // The comparisons are strict: a point on the edge misses, and an empty border without padding is
  // never hit.
  if (!(left < local.x && local.x < left + width && top < local.y && local.y < top + height)) return false;
  return !resource || m_pSprite->hitTest(point.x, point.y, m_pixelLevel, m_pointPadding);
}

// ---- attributes

bool UIActorButton::setAttribute(const UIAttribute* attribute) {
  KIV_ASSERT(attribute, "NULL pointer passet to UIActorButton::setAttribute");
  return attribute ? setAttribute(*attribute) : false;
}

// A name handled here gives true even when its value is ignored, such as a padding that is not
// exactly two numbers; other names get the base's answer.
bool UIActorButton::setAttribute(const UIAttribute& attribute) {
  const UINames& n = UINames::get();
  const KivWString& name = attribute.getName();
  if (name == n.spriteVisible) {
    // Reaches the sprite but not the label, and a later setVisible overwrites it.
    m_pSprite->setVisible(attribute.getValueBool());
  } else if (name == n.grid9) {
    UIManager* manager = getUIManager();
    UIStyle* style = manager ? manager->findStyle(attribute.getValue()) : nullptr;
    m_grid9StyleId = style ? attribute.getValue() : KivWString();
    setupGrid9(style);
  } else if (name == n.grid9Size) {
    KivArray<KivWString> v;
    attribute.getValueStringArray(v);
    if (v.count() == 2) {
      m_grid9WidthText = v[0];
      m_grid9HeightText = v[1];
      const Vector2 parent = getParentSize();
      const KivWStringToChar w(v[0]), h(v[1]);
      applyGrid9Size(parseRelativeSize(w.c_str(), floorToInt(parent.x)),
                     parseRelativeSize(h.c_str(), floorToInt(parent.y)));
    }
  } else if (name == n.pauseAnim) {
    m_pauseAnim = attribute.getValueBool() ? 1 : 0;
  } else if (name == n.spriteAnim) {
    m_animName = attribute.getValue();
    m_animDirty = 1;
  } else if (name == n.spriteAnimFrame) {
    setSpriteAnimFrame(attribute.getValueFloat());
  } else if (name == n.spriteRepeat) {
    const KivWString& v = attribute.getValue();
    m_repeat =
        v == KivWString("inf") || v == KivWString("true") ? GxAnim::kForever : attribute.getValueFloat();
    m_repeatPending = 1;
  } else if (name == n.spriteResource) {
    m_spriteName = attribute.getValue();
    // Looked up at once even if the sprite already has a resource, unlike loadResources. The flags
    // then make update select the animation and set the frame on the new one.
    fetchSpriteResource();
    m_animDirty = 1;
    m_framePending = 1;
  } else if (name == n.pixelLevelDetection) {
    m_pixelLevel = attribute.getValueFloat();
  } else if (name == n.borderPadding) {
    readPair(attribute, m_borderPadding);
  } else if (name == n.pointPadding) {
    readPair(attribute, m_pointPadding);
  } else {
    return UIActorText::setAttribute(attribute);
  }
  return true;
}

void UIActorButton::writeAttributes(Serializer& w) {
  UIActorText::writeAttributes(w);
  if (m_animName.length() > 0) writeUIAttribute(w, "spriteAnim", m_animName);
  if (m_pSprite && m_spriteName.length() > 0) {
    writeUIAttribute(w, "spriteResource", m_spriteName);
    if (m_repeat != 0) {
      if (m_repeat == GxAnim::kForever)
        w.attribute("spriteRepeat", "inf");
      else
        writeUIFloat(w, "spriteRepeat", "%g", m_repeat);
    }
  }
  // The style is looked up rather than the id tested, so a grid whose style has been removed is
  // not written.
  if (const UIStyle* style = grid9Style()) {
    writeUIAttribute(w, "grid9", style->getId());
    char buffer[96];
    // Writes the resolved totals, not the texts they came from: 320 and 200 give 320,200.
    std::snprintf(buffer, sizeof buffer, "%g,%g", double(m_grid9Width), double(m_grid9Height));
    w.attribute("grid9Size", buffer);
  }
}
