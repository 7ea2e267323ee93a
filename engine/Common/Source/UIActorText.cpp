/*
 * Resolves a text value to the string to show, hands it to an owned drawable and, when asked, runs
 * a marquee over it. setText and setAttribute feed the drawable; update then alternates between a
 * waiting phase, with the cut text at the base position, and a scrolling phase, with the full text
 * sliding left. Both phases work from m_shownText, and m_showsCut records which of the two strings
 * the drawable holds. Measuring is costly, so the width and the cut are cached, and code that
 * changes the text, the font or the box has to clear the valid flags.
 */
#include "UIActorText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GxActor2DText.h"
#include "GxFont.h"
#include "GxFontResource.h"
#include "GxLayer2D.h"
#include "KivAssert.h"
#include "SaturatingCast.h"
#include "Serializer.h"
#include "StringManager.h"
#include "UIAttribute.h"
#include "UILayer.h"
#include "UINames.h"
#include "UIText.h"

namespace {

constexpr float kScreenHeight = 768.0f;
constexpr float kPassWait = 25.0f;

}  // namespace

bool parseUITextColor(const UIAttribute& attribute, uint8_t rgba[4]) {
  KivArray<float> v;
  attribute.getValueFloatArray(v);
  if (v.count() != 3 && v.count() != 4) return false;
  for (unsigned i = 0; i < 4; ++i) {
    if (i == 3 && v.count() == 3) {
      rgba[i] = 255;
      continue;
    }
    // The cast saturates first, because converting a float beyond the range of int64_t is
    // undefined; the clamp then brings the number down to a byte. "300,12.6,-4" becomes 255, 13, 0
    // with alpha 255.
    const int64_t rounded = saturatingCast<int64_t>(std::round(v[i]));
    rgba[i] = static_cast<uint8_t>(std::clamp<int64_t>(rounded, 0, 255));
  }
  return true;
}

UIActorText::UIActorText() : m_pText(new GxActor2DText) { m_pText->m_pTransformParent = this; }

UIActorText::~UIActorText() {
  m_textFlags = -1;
  m_fontId.clear();
  m_textValue.clear();
  // The link back to this actor is cut before the delete, so the drawable's teardown cannot reach
  // a half-destroyed parent through it.
  m_pText->m_pTransformParent = nullptr;
  delete m_pText;
}

void UIActorText::serializeAs(Serializer& w) {
  if (!w.isWriting()) return;
  w.beginElement("UIActor");
  w.attribute("class", getClassName());
  writeAttributes(w);
  w.endElement();
}

void UIActorText::serialize(Serializer& w) { serializeAs(w); }

void UIActorText::reset() {
  m_textFlags = -1;
  m_fontId = KivWString();
  m_textValue = KivWString();
  UIActor::reset();
}

void UIActorText::setVisible(bool visible) {
  applyVisibility(visible, true);
  m_pText->setVisible(visible);
}

void UIActorText::setBlendMode(uint8_t mode) {
  UIActor::setBlendMode(mode);
  if (m_pText) m_pText->setBlendMode(mode);
}

void UIActorText::setColorBlend(uint8_t mode) {
  UIActor::setColorBlend(mode);
  if (m_pText) m_pText->setColorBlend(mode);
}

void UIActorText::colorChanged() {
  if (!m_pText) return;
  m_pText->setAlpha(getColor()[3]);
  m_pText->setColor(getColor());
}

GxActor2D* UIActorText::getGxActor() { return m_pText; }

void UIActorText::addToLayer(UILayer* layer, UIActor* next) {
  if (!layer || !layer->getLayer2D()) return;
  layer->getLayer2D()->insertActor(m_pText, next ? next->getGxActor() : nullptr);
}

void UIActorText::setLayer(UILayer* layer) {
  UIActor::setLayer(layer);
  if (layer && layer->getLayer2D()) layer->getLayer2D()->addActor(m_pText);
}

bool UIActorText::detach() {
  if (getLayer() && getLayer()->getLayer2D()) getLayer()->getLayer2D()->removeActor(m_pText);
  return UIActor::detach();
}

// Scrolling moves the actor with setPosition, so callers get the resting place here instead of the
// sliding one. Code that needs the real place, such as update, calls UIActor::getPosition.
Vector2 UIActorText::getPosition() const { return m_marqueeOn ? m_marqueeBase : UIActor::getPosition(); }

void UIActorText::relayout() {
  UIActor::relayout();
  if (m_lineLengthSet) setLineLengthFrom(m_lineLengthText);
}

void UIActorText::setLineLengthFrom(const KivWString& text) {
  // The size is kept as written in m_lineLengthText and worked out here against the parent's
  // present width, which lets relayout repeat it after the parent changes.
  const int base = saturatingCast<int>(std::floor(getParentSize().x));
  const KivWStringToChar narrow(text);
  m_pText->setLineLength(float(parseRelativeSize(narrow.c_str(), base)));
}

// ---- text

void UIActorText::setText(const KivWString& value) {
  // The raw value is kept apart from the resolved one, so that writeAttributes can write the key
  // and not its translation. "$Hello" shows as "Hello"; an unknown key "TITLE" shows as "#TITLE#".
  m_textValue = value;
  if (value.length() == 0) {
    m_shownText = KivWString();
  } else if (value[0] == u'$') {
    m_shownText = value.substring(1, -1);
  } else if (!StringManager::getInstance()->lookup(value, m_shownText)) {
    m_shownText = "#" + value + "#";
  }
  m_pText->getText() = m_shownText;
  // The drawable now holds the full text, so a waiting marquee has to measure again and put the
  // cut text back on its next update.
  m_showsCut = false;
  m_cutValid = m_widthValid = false;
}

KivWString& UIActorText::getDisplayedText() { return m_pText->getText(); }

void UIActorText::setTextFlags(uint8_t flags) { m_pText->setFlags(flags); }

const uint8_t* UIActorText::getTextColor() const { return m_pText->getColor(); }

void UIActorText::setTextColor(const uint8_t* rgba) {
  if (rgba) m_pText->setColor(rgba);
}

// ---- attributes

bool UIActorText::setAttribute(const UIAttribute* attribute) {
  KIV_ASSERT(attribute, "NULL pointer passet to UIActorText::setAttribute");
  return attribute ? setAttribute(*attribute) : false;
}

bool UIActorText::setAttribute(const UIAttribute& attribute) {
  const UINames& n = UINames::get();
  const KivWString& name = attribute.getName();
  if (name == n.text) {
    setText(attribute.getValue());
  } else if (name == n.textVisible) {
    // This touches the drawable's flag alone; a later setVisible overwrites it.
    m_pText->setVisible(attribute.getValueBool());
  } else if (name == n.textFlags) {
    // Range-checked before narrowing: 0-9 pick the alignment, the rest
    // (12, 261, -1) leave it; the value is kept either way.
    const int flags = attribute.getValueInt();
    if (flags >= 0 && flags <= 9) m_pText->setAlignmentIndex(static_cast<uint8_t>(flags));
    m_textFlags = flags;
  } else if (name == n.textFont) {
    m_fontId = attribute.getValue();
    m_pText->setFont(GxFontResource::findFont(m_fontId, nullptr));
    m_cutValid = m_widthValid = false;
  } else if (name == n.textColor) {
    uint8_t rgba[4];
    if (parseUITextColor(attribute, rgba)) setColor(rgba);
  } else if (name == n.textOffset) {
    KivArray<float> v;
    attribute.getValueFloatArray(v);
    if (v.count() >= 2) m_pText->setTextOffset(Vector2(v[0], v[1]));
  } else if (name == n.textLayout) {
    if (attribute.getValue() == KivWString("none"))
      m_pText->setLayoutMode(0);
    else if (attribute.getValue() == KivWString("simple"))
      m_pText->setLayoutMode(1);
  } else if (name == n.textLineLength) {
    // Line length and line spacing switch the layout mode on themselves, so a "textLayout" of
    // "none" read after them turns it off again: the order of the attributes counts.
    m_pText->setLayoutMode(1);
    m_lineLengthText = attribute.getValue();
    m_lineLengthSet = 1;
    setLineLengthFrom(m_lineLengthText);
  } else if (name == n.textLineSpacing) {
    m_pText->setLayoutMode(1);
    m_pText->setLineSpacing(attribute.getValueFloat());
  } else if (name == n.textCharSpacing) {
    m_pText->setCharSpacing(Vector2(attribute.getValueFloat(), 0));
  } else {
    return UIActor::setAttribute(attribute);
  }
  return true;
}

void writeUITextAttributes(Serializer& w, const KivWString& value, const uint8_t* rgba,
                           const KivWString& fontId) {
  writeUIAttribute(w, "text", value);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", rgba[0], rgba[1], rgba[2], rgba[3]);
  w.attribute("textColor", buffer);
  if (fontId.length() > 0) writeUIAttribute(w, "textFont", fontId);
}

void writeUIInt(Serializer& w, const char* name, int value) {
  // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 bytes
  // hold it.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%d", value);
  w.attribute(name, buffer);
}

void UIActorText::writeAttributes(Serializer& w) {
  UIActor::writeAttributes(w);
  if (m_textValue.length() == 0) return;
  writeUITextAttributes(w, m_textValue, getColor(), m_fontId);
  if (m_textFlags >= 0) writeUIInt(w, "textFlags", m_textFlags);
}

// ---- marquee

void UIActorText::enableMarquee(float speed, int32_t boxWidth, int32_t boxHeight) {
  m_scrollOffset = 0;
  m_scrollSpeed = speed;
  m_marqueeOn = 1;
  const Vector2 at = UIActor::getPosition();
  m_pText->setScissorEnabled(true);
  // The y coordinate is flipped for the clip rectangle: a text at y 200 gets 768 - 200 = 568.
  m_pText->setScissorRect(at.x, kScreenHeight - at.y, float(boxWidth), float(boxHeight));
  m_marqueeBase = at;
  // The subtraction is done in 64 bits so that a box width near the lowest int32_t cannot
  // overflow. A box of 300 leaves 296 for the text.
  m_boxWidth = std::max(float(int64_t(boxWidth) - 4), 0.0f);
  m_cutValid = m_widthValid = false;
}

void UIActorText::setMarqueeForced(bool forced) {
  if (m_marqueeForced && !forced) m_marqueeWait = kPassWait;
  m_marqueeForced = forced ? 1 : 0;
}

const void* UIActorText::fontObject() const {
  const GxFont* font = m_pText->getFont();
  return font ? static_cast<const void*>(font->getFontObject()) : nullptr;
}

float UIActorText::shownWidth() {
  const void* font = fontObject();
  // The font object's address is part of the cache key, so a font that swaps its object is
  // measured again even though the text stayed the same.
  if (!m_widthValid || m_widthFont != font) {
    m_shownWidth = m_pText->measureTextWidth(m_shownText);
    m_widthValid = true;
    m_widthFont = font;
  }
  return m_shownWidth;
}

const KivWString& UIActorText::cutText() {
  const void* font = fontObject();
  if (m_cutValid && m_cutFont == font) return m_cutText;
  const KivWString dots("...");
  const unsigned length = m_shownText.length();
  m_cutText = m_shownText.substring(0, 1) + dots;
  // Goes from the longest start down, so the first candidate that fits is the longest one. If none
  // fits, the single character with dots set above stays, even when it is wider than the box.
  for (unsigned count = length; count >= 1; --count) {
    KivWString candidate = m_shownText.substring(0, int(count)) + dots;
    if (m_pText->measureTextWidth(candidate) < m_boxWidth) {
      m_cutText = candidate;
      break;
    }
  }
  m_cutValid = true;
  m_cutFont = font;
  // Makes update hand the new cut to the drawable, which may still hold an older one.
  m_showsCut = false;
  return m_cutText;
}

void UIActorText::scrollStep(float dt, float width) {
  // Refilled on each scrolling frame, so the next wait counts from the end of the pass and not
  // from its start.
  m_marqueeWait = kPassWait;
  m_scrollOffset += m_scrollSpeed * dt;
  const float excess = width - m_boxWidth;
  float drawn;
  // The pass runs on for two seconds' worth of offset after the end of the text has come into
  // view. With a width of 400, a box of 296 and a speed of 50, the excess is 104: the text slides
  // to 104, rests there, and the pass ends once the offset is above 204.
  if (m_scrollOffset > excess + 2.0f * m_scrollSpeed) {
    m_scrolling = 0;
    m_scrollOffset = 0;
    drawn = 0;
  } else {
    drawn = std::min(m_scrollOffset, excess);
  }
  setPosition(Vector2(m_marqueeBase.x - drawn, m_marqueeBase.y));
}

void UIActorText::update(float dt) {
  UIActor::update(dt);
  // Without the marquee nothing is measured; without a font the width is
  // -1, so the marquee never runs.
  if (!m_marqueeOn) return;
  const float width = shownWidth();
  if (!(m_boxWidth < width)) return;
  // A forced marquee skips the wait, so a finished pass is followed at once by another. When
  // forcing stops in the middle of an unforced pass, m_scrolling is still 1 and the pass runs to
  // its end.
  if (!m_marqueeForced && m_scrolling == 0) {
    m_marqueeWait -= dt;
    if (m_marqueeWait <= 0) {
      m_scrolling = 1;
      m_marqueeWait = kPassWait;
    }
    m_scrollOffset = 0;
    // Unchanged place and text are not set again (a waiting marquee costs a
    // comparison per frame).
    if (!(UIActor::getPosition() == m_marqueeBase)) setPosition(m_marqueeBase);
    const KivWString& cut = cutText();
    if (!m_showsCut) {
      m_pText->getText() = cut;
      m_showsCut = true;
    }
  } else {
    scrollStep(dt, width);
    if (m_showsCut) {
      m_pText->getText() = m_shownText;
      m_showsCut = false;
    }
  }
}
