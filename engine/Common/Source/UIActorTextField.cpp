/*
 * Edits a line of text that is stored in three drawables: the part before the caret, the selection
 * and the part after it. Input events reach handleUIEvent, which turns them into setSelection,
 * insertText or deleteBackward; these update the parts, place them with layout and, when the text
 * changed, queue an event under the field's id. Two things must stay in step with the parts:
 * m_caret is the length of the part before the caret, and m_widths holds one advance for each unit
 * of the whole text. The caret rectangle doubles as the highlight behind a selection.
 */
#include "UIActorTextField.h"

#include <algorithm>

#include "FTFont.h"
#include "GxActor2D.h"
#include "GxActor2DText.h"
#include "GxFont.h"
#include "GxFontResource.h"
#include "GxLayer2D.h"
#include "InputEvent.h"
#include "KivAssert.h"
#include "Serializer.h"
#include "UIActorText.h"
#include "UIAttribute.h"
#include "UIEvent.h"
#include "UILayer.h"
#include "UIManager.h"
#include "UINames.h"
#include "UIText.h"

namespace {

constexpr float kBlinkSeconds = 0.5f;
// Engine key codes (the low byte of a typed character's code).
constexpr uint32_t kKeyLeft = 1;
constexpr uint32_t kKeyRight = 2;
constexpr uint32_t kKeyBackspace = 21;
constexpr uint32_t kKeyDelete = 78;

GxActor2DText* makePart(GxActor2DAttribute* parent) {
  auto* part = new GxActor2DText;
  part->m_pTransformParent = parent;
  part->setFlags(0x03);
  return part;
}

int32_t lengthOf(const KivWString& s) { return static_cast<int32_t>(s.length()); }

}  // namespace

UIActorTextField::UIActorTextField()
    : m_pBefore(makePart(this)),
      m_pSelection(makePart(this)),
      m_pAfter(makePart(this)),
      m_pCaret(new GxActor2DRect) {
  setFocusable(true);
  m_pCaret->m_pTransformParent = this;
  m_pCaret->setVisible(false);
}

UIActorTextField::~UIActorTextField() {
  // A field going away announces nothing: its id finds no one any more.
  clearText(false);
  for (GxActor2D* d : {static_cast<GxActor2D*>(m_pCaret), static_cast<GxActor2D*>(m_pBefore),
                       static_cast<GxActor2D*>(m_pSelection), static_cast<GxActor2D*>(m_pAfter)}) {
    // The parts point back to this field as their transform parent, so the link is cut before each
    // one is deleted.
    d->m_pTransformParent = nullptr;
    delete d;
  }
}

void UIActorTextField::serialize(Serializer& w) {
  if (!w.isWriting()) return;
  w.beginElement("UIActor");
  w.attribute("class", getClassName());
  writeAttributes(w);
  w.endElement();
}

// The drawables' own strings are the storage; there is no second copy of the edited text. Writing
// through these references updates neither m_caret nor m_widths nor the positions, so the caller
// has to do that.
KivWString& UIActorTextField::before() { return m_pBefore->getText(); }
KivWString& UIActorTextField::selection() { return m_pSelection->getText(); }
KivWString& UIActorTextField::after() { return m_pAfter->getText(); }
const KivWString& UIActorTextField::getBeforeText() const { return m_pBefore->getText(); }
const KivWString& UIActorTextField::getSelectedText() const { return m_pSelection->getText(); }
const KivWString& UIActorTextField::getAfterText() const { return m_pAfter->getText(); }

void UIActorTextField::reset() {
  clear();
  UIActor::reset();
}

void UIActorTextField::clear() { clearText(true); }

void UIActorTextField::clearText(bool announce) {
  m_fontId = KivWString();
  m_textValue = KivWString();
  if (announce) {
    // The announcing way goes through setText, so it also measures, lays out and queues
    // textCleared. The silent way below resets the same text state by hand.
    setText(KivWString());
    return;
  }
  before() = KivWString();
  selection() = KivWString();
  after() = KivWString();
  m_caret = 0;
  m_widths.clear();
}

// ---- drawables and the layer

GxActor2D* UIActorTextField::getGxActor() { return m_pCaret; }

void UIActorTextField::setLayer(UILayer* layer) {
  UIActor::setLayer(layer);
  if (!layer || !layer->getLayer2D()) return;
  GxLayer2D* l = layer->getLayer2D();
  // The caret goes in first and addToLayer keeps the same order. Since getGxActor returns the
  // caret, an actor inserted before this field lands ahead of all four drawables and not between
  // them.
  l->addActor(m_pCaret);
  l->addActor(m_pSelection);
  l->addActor(m_pAfter);
  l->addActor(m_pBefore);
}

void UIActorTextField::addToLayer(UILayer* layer, UIActor* next) {
  if (!layer || !layer->getLayer2D()) return;
  GxLayer2D* l = layer->getLayer2D();
  GxActor2D* following = next ? next->getGxActor() : nullptr;
  l->insertActor(m_pCaret, following);
  l->insertActor(m_pSelection, following);
  l->insertActor(m_pAfter, following);
  l->insertActor(m_pBefore, following);
}

bool UIActorTextField::detach() {
  if (getLayer() && getLayer()->getLayer2D()) {
    GxLayer2D* l = getLayer()->getLayer2D();
    l->removeActor(m_pCaret);
    l->removeActor(m_pBefore);
    l->removeActor(m_pSelection);
    l->removeActor(m_pAfter);
  }
  return UIActor::detach();
}

void UIActorTextField::setVisible(bool visible) {
  applyVisibility(visible, true);
  m_pBefore->setVisible(visible);
  m_pSelection->setVisible(visible);
  m_pAfter->setVisible(visible);
  // Without a selection the caret's visibility belongs to the blinking in update, which also hides
  // it once the field is hidden.
  if (getSelectedText().length() > 0) m_pCaret->setVisible(visible);
}

void UIActorTextField::setBlendMode(uint8_t mode) {
  UIActor::setBlendMode(mode);
  if (!m_pCaret) return;
  m_pBefore->setBlendMode(mode);
  m_pAfter->setBlendMode(mode);
  m_pCaret->setBlendMode(mode);
}

void UIActorTextField::setColorBlend(uint8_t mode) {
  UIActor::setColorBlend(mode);
  if (!m_pCaret) return;
  m_pBefore->setColorBlend(mode);
  m_pAfter->setColorBlend(mode);
  m_pCaret->setColorBlend(mode);
}

void UIActorTextField::colorChanged() {
  if (m_pCaret) setColors(getColor());
}

void UIActorTextField::setColors(const uint8_t rgba[4]) {
  setColor(rgba);
  m_pBefore->setColor(rgba);
  m_pAfter->setColor(rgba);
  m_pCaret->setColor(rgba);
  // The caret rectangle has the text colour, so selected text takes the inverse to stand out
  // against it: 255,200,0 gives 55 for green and 0,55,255 as a whole. Its alpha is fixed at 255.
  const uint8_t inverse[4] = {uint8_t(255 - rgba[0]), uint8_t(255 - rgba[1]), uint8_t(255 - rgba[2]), 255};
  m_pSelection->setColor(inverse);
}

bool UIActorTextField::hitTest(const Vector2& point) {
  if (!isVisible() || !isEnabled()) return false;
  // The point is brought into the field's own space by taking off both the UI position and the
  // drawable position, as localPoint does. The comparisons are strict, so a point exactly on the
  // border misses.
  const Vector2 p = point - (UIActor::getPosition() + *GxActor2DAttribute::getPosition());
  return m_hitRect[0] < p.x && p.x < m_hitRect[0] + m_hitRect[2] && m_hitRect[1] < p.y &&
         p.y < m_hitRect[1] + m_hitRect[3];
}

Vector2 UIActorTextField::getSize() const {
  FTFont* font = m_pFont ? m_pFont->getFontObject() : nullptr;
  return font ? Vector2(m_lineWidth, font->LineHeight()) : Vector2(0, 0);
}

void UIActorTextField::updateHitRect() {
  FTFont* font = m_pFont ? m_pFont->getFontObject() : nullptr;
  // Without a font there is no line height, so the earlier rectangle stays; setting "textFont"
  // calls this again.
  if (!font) return;
  m_hitRect[0] = 0;
  m_hitRect[1] = 0;
  m_hitRect[2] = m_lineWidth;
  m_hitRect[3] = font->LineHeight();
}

// ---- text and selection

KivWString UIActorTextField::getText() const { return getBeforeText() + getSelectedText() + getAfterText(); }

void UIActorTextField::setText(const KivWString& text) {
  // writeAttributes writes this value, while typing and deleting change the three parts alone. The
  // length limit is not applied here, but in insertText.
  m_textValue = text;
  before() = text;
  selection() = KivWString();
  after() = KivWString();
  m_caret = lengthOf(text);
  remeasure();
  queueEvent(text.length() > 0 ? UINames::get().textChanged : UINames::get().textCleared);
}

void UIActorTextField::setSelection(int32_t start, int32_t end) {
  // A copy of the whole text is needed, because the three parts it is built from are overwritten
  // below.
  const KivWString whole = getText();
  const int32_t length = lengthOf(whole);
  if (start < 0) start = length;
  if (end < 0) end = length;
  end = std::min(end, length);
  // A start beyond the end collapses onto the end, so callers pass the two in order. With "hello",
  // (1, 3) gives "h", "el" and "lo" with the caret at 1, (4, 2) gives an empty selection at 2, and
  // (-1, -1) puts the caret at 5. The whole text does not change, so m_widths stays valid.
  const int32_t s = std::min(start, end);
  m_caret = s;
  before() = whole.substring(0, s);
  selection() = whole.substring(s, end);
  after() = whole.substring(end, -1);
  if (getSelectedText().length() > 0 && isVisible()) m_pCaret->setVisible(true);
  layout();
}

// ---- widths

float UIActorTextField::widthAt(int32_t index) const {
  // An index outside the list counts as width 0, so sums that run past the end need no check of
  // their own.
  return index >= 0 && size_t(index) < m_widths.size() ? m_widths[size_t(index)] : 0.0f;
}

float UIActorTextField::sumWidths(int32_t from, int32_t count) const {
  float sum = 0;
  for (int32_t i = 0; i < count; ++i) sum += widthAt(from + i);
  return sum;
}

float UIActorTextField::advanceOf(char16_t unit) const {
  FTFont* font = m_pFont ? m_pFont->getFontObject() : nullptr;
  // The font reads one unit beyond the count (for kerning): a terminated
  // pair.
  const char16_t units[2] = {unit, 0};
  return font ? font->Advance(units, 1) : 0.0f;
}

void UIActorTextField::measureAt(int32_t index) {
  const KivWString whole = getText();
  // The index is checked against both the text and the list, so the caller has to have put the
  // text and its width slot in place first; otherwise nothing is measured.
  if (index < 0 || index >= lengthOf(whole) || size_t(index) >= m_widths.size()) return;
  m_widths[size_t(index)] = advanceOf(whole[unsigned(index)]);
}

void UIActorTextField::eraseWidths(int32_t from, int32_t count) {
  // Both ends are held to the list: from 3 with a count of 5 in a list of 6 erases entries 3 to 5.
  const size_t begin = std::min(size_t(std::max(from, 0)), m_widths.size());
  const size_t end = std::min(begin + size_t(std::max(count, 0)), m_widths.size());
  m_widths.erase(m_widths.begin() + std::ptrdiff_t(begin), m_widths.begin() + std::ptrdiff_t(end));
}

void UIActorTextField::remeasure() {
  const KivWString whole = getText();
  // Rebuilds the list from nothing, for a new text or font. Edits insert and erase single entries
  // instead, which keeps typing from measuring the whole text again.
  m_widths.clear();
  for (unsigned i = 0; i < whole.length(); ++i) m_widths.push_back(advanceOf(whole[i]));
  layout();
}

int32_t UIActorTextField::indexAtPoint(float x) const {
  float sum = 0;
  const int32_t count = static_cast<int32_t>(m_widths.size());
  for (int32_t i = 0; i < count; ++i) {
    const float w = m_widths[size_t(i)];
    // The middle of each unit decides the side. With widths of 10 each, x = 14 gives index 1,
    // because 10 + 5 > 14, and x = 16 gives index 2. A point left of the text gives 0, one beyond
    // it the end.
    if (sum + w / 2 > x) return i;
    sum += w;
  }
  return count;
}

void UIActorTextField::layout() {
  FTFont* font = m_pFont ? m_pFont->getFontObject() : nullptr;
  if (!font) return;
  const float ascender = font->Ascender();
  const float lineHeight = font->LineHeight();
  // The left edge of a string's ink box may differ from its origin, so each part is shifted by it.
  // An empty string has no box to ask for.
  const auto leftEdge = [font](const KivWString& s) {
    return s.length() ? float(font->BBox(s.data(), int(s.length())).Lower().X()) : 0.0f;
  };
  float x = 0;
  if (getBeforeText().length() > 0) {
    m_pBefore->setPosition(Vector2(leftEdge(getBeforeText()), ascender));
    x = sumWidths(0, m_caret);
  }
  m_pCaret->setPosition(Vector2(x, 0));
  float x2 = x;
  if (getSelectedText().length() > 0) {
    m_pSelection->setPosition(Vector2(x + leftEdge(getSelectedText()), ascender));
    // The parts follow one another by summed advances. With widths of 10 and "h", "el", "lo", the
    // selection starts at 10, the rest at 30, and the caret rectangle is 20 wide to cover the
    // selection.
    x2 = x + sumWidths(m_caret, lengthOf(getSelectedText()));
    m_pCaret->setRect(0, 0, x2 - x, lineHeight);
  } else {
    m_pCaret->setRect(0, 0, 1, lineHeight);
  }
  if (getAfterText().length() > 0) m_pAfter->setPosition(Vector2(x2 + leftEdge(getAfterText()), ascender));
}

// ---- editing

bool UIActorTextField::dropSelection() {
  const int32_t selected = lengthOf(getSelectedText());
  if (selected == 0) return false;
  // The widths go while the count of selected units is still known. Layout and the event are left
  // to the caller, which may still insert text.
  eraseWidths(m_caret, selected);
  selection() = KivWString();
  if (getAfterText().length() > 0) measureAt(m_caret);
  return true;
}

void UIActorTextField::insertText(const KivWString& text) {
  const UINames& names = UINames::get();
  const KivWString* event = nullptr;
  const bool removed = dropSelection();
  if (removed) event = &names.textCleared;
  int64_t n = lengthOf(text);
  const int64_t present = int64_t(lengthOf(getBeforeText())) + lengthOf(getAfterText());
  // The selection is already gone here, so its units count as free room. With a limit of 10 and 8
  // units present, 5 new ones are cut to 2; a limit of 0 or less means no limit.
  if (m_maxLength > 0) {
    if (present + n > m_maxLength) n = present <= m_maxLength ? m_maxLength - present : 0;
  }
  if (n > 0) {
    event = &names.textChanged;
    const size_t at = std::min(size_t(m_caret), m_widths.size());
    // The slots are made before the text is measured, since measureAt ignores an index without
    // one. With no font they stay 0 until "textFont" brings a full remeasure.
    m_widths.insert(m_widths.begin() + std::ptrdiff_t(at), size_t(n), 0.0f);
    before() += text.substring(0, int(n));
    m_caret += int32_t(n);
    if (m_pFont) {
      for (int32_t i = m_caret - int32_t(n); i < m_caret; ++i) measureAt(i);
      if (getAfterText().length() > 0) measureAt(m_caret);
    }
  }
  // One event goes out for the whole edit: an insertion replaces the textCleared noted for a
  // removed selection, and an edit that did nothing queues none.
  if (event) queueEvent(*event);
  layout();
}

void UIActorTextField::deleteBackward() {
  const UINames& names = UINames::get();
  if (getSelectedText().length() == 0) {
    // This check also keeps the index below from becoming -1, which setSelection would take as the
    // end of the text.
    if (getBeforeText().length() == 0) return;
    setSelection(m_caret - 1, m_caret - 1);
    // The character that stood before the caret now starts "after".
    after() = getAfterText().substring(1, -1);
    // setSelection has already moved the caret back by one, so this is the entry of the deleted
    // unit. With "abc" and the caret at 2, the caret becomes 1, "bc" becomes "c" and entry 1 goes.
    eraseWidths(m_caret, 1);
    if (getAfterText().length() > 0) measureAt(m_caret);
    layout();
    const bool empty = getBeforeText().length() == 0 && getAfterText().length() == 0;
    queueEvent(empty ? names.textCleared : names.textChanged);
    return;
  }
  dropSelection();
  const bool any = getBeforeText().length() > 0 || getAfterText().length() > 0;
  layout();
  queueEvent(any ? names.textChanged : names.textCleared);
}

void UIActorTextField::queueEvent(const KivWString& name) {
  UIManager* manager = getUIManager();
  // Without a manager the event is dropped, but the edit stands.
  if (!manager) return;
  KivUIEvent::UIEvent event;
  event.event = name;
  event.target = getId();
  manager->queueUIEvent(event);
}

// ---- frame and events

void UIActorTextField::update(float dt) {
  UIActor::update(dt);
  const bool selected = getSelectedText().length() > 0;
  if (isVisible() && m_focused && !m_inputLocked && isEnabled()) {
    // With a selection the rectangle is the highlight, so it must not blink.
    if (selected) return;
    m_blinkTime += dt;
    if (m_blinkTime > kBlinkSeconds) {
      m_blinkTime = 0;
      m_pCaret->setVisible(!m_pCaret->isVisible());
    }
  } else if (!selected && m_pCaret->isVisible()) {
    m_pCaret->setVisible(false);
  }
}

Vector2 UIActorTextField::localPoint(const KivUIEvent::UIEvent& event) const {
  const PCInputEvent* input = event.getSender();
  // The sender is read without a check, so handleUIEvent tests it for null before coming here.
  return Vector2(float(input->getX()), float(input->getY())) -
         (UIActor::getPosition() + *GxActor2DAttribute::getPosition());
}

void UIActorTextField::handleKey(uint32_t code) {
  const uint32_t key = code & 0xFF;
  const uint32_t character = code >> 8;
  // The key in the low byte is tested before the character above it, so an editing key works
  // whatever character comes with it. A code of 0x4105 has key 5 and character 0x41, and inserts
  // "A". Characters above 0xFFFF do not fit one char16_t and are left out.
  if (key == kKeyBackspace || key == kKeyDelete || character == 8 || character == 127) {
    deleteBackward();
  } else if (key == kKeyLeft) {
    setSelection(m_caret - 1, m_caret - 1);
  } else if (key == kKeyRight) {
    setSelection(m_caret + 1, m_caret + 1);
  } else if (character >= 0x20 && character <= 0xFFFF) {
    insertText(KivWString(static_cast<char16_t>(character)));
  }
}

void UIActorTextField::handleUIEvent(KivUIEvent::UIEvent& event) {
  UIActor::handleUIEvent(event);
  if (!isEnabled()) return;
  const UINames& n = UINames::get();
  const bool input = event.getSender() != nullptr;
  if (event.event == n.stylusDown) {
    if (m_inputLocked || !input) return;
    const int32_t i = indexAtPoint(localPoint(event).x);
    if (i != m_caret) setSelection(i, i);
    m_dragAnchor = m_dragEnd = m_caret;
  } else if (event.event == n.stylusDrag) {
    if (!m_focused || m_inputLocked || !input) return;
    const int32_t i = indexAtPoint(localPoint(event).x);
    if (i != m_dragEnd) {
      // The anchor stays where the stylus went down and may end up on either side. Dragging from 4
      // back to 1 selects 1 to 4; without the ordering, setSelection would collapse it.
      setSelection(std::min(i, m_dragAnchor), std::max(i, m_dragAnchor));
      m_dragEnd = i;
    }
  } else if (event.event == n.focused) {
    m_focused = 1;
    const int32_t length = lengthOf(getText());
    setSelection(length, length);
  } else if (event.event == n.defocused) {
    // A selection keeps its highlight when the focus goes, so the rectangle is hidden here just
    // for a plain caret.
    if (getSelectedText().length() == 0) m_pCaret->setVisible(false);
    m_focused = 0;
  } else if (event.event == n.buttonCodePress) {
    if (!m_focused || m_inputLocked || !input) return;
    handleKey(event.getSender()->getCode());
  }
}

// ---- attributes

bool UIActorTextField::setAttribute(const UIAttribute* attribute) {
  KIV_ASSERT(attribute, "NULL pointer passet to UIActorTextField::setAttribute");
  return attribute ? setAttribute(*attribute) : false;
}

bool UIActorTextField::setAttribute(const UIAttribute& attribute) {
  const UINames& n = UINames::get();
  const KivWString& name = attribute.getName();
  if (name == n.text) {
    setText(attribute.getValue());
  } else if (name == n.textVisible) {
    // Unlike in UIActorText, this shows or hides the whole actor and not just its drawables.
    setVisible(attribute.getValueBool());
  } else if (name == n.lineWidth) {
    m_lineWidth = attribute.getValueFloat();
    updateHitRect();
  } else if (name == n.length) {
    m_maxLength = attribute.getValueInt();
  } else if (name == n.textFont) {
    m_fontId = attribute.getValue();
    m_pFont = GxFontResource::findFont(m_fontId, nullptr);
    // The three parts share one font, because m_widths is measured in m_pFont alone. The hit
    // rectangle and the widths both depend on it and are worked out again below.
    m_pBefore->setFont(m_pFont);
    m_pSelection->setFont(m_pFont);
    m_pAfter->setFont(m_pFont);
    updateHitRect();
    remeasure();
  } else if (name == n.textColor) {
    uint8_t rgba[4];
    if (parseUITextColor(attribute, rgba)) setColors(rgba);
  } else if (name == n.textLineLength) {
    const float length = attribute.getValueFloat();
    m_pBefore->setLineLength(length);
    m_pSelection->setLineLength(length);
    m_pAfter->setLineLength(length);
  } else {
    if (!UIActor::setAttribute(attribute)) return false;
    if (m_pFont) {
      updateHitRect();
      layout();
    }
  }
  return true;
}

void UIActorTextField::writeAttributes(Serializer& w) {
  UIActor::writeAttributes(w);
  // With no text value, the line width and the length limit are not written either.
  if (m_textValue.length() == 0) return;
  writeUITextAttributes(w, m_textValue, getColor(), m_fontId);
  writeUIFloat(w, "lineWidth", "%f", m_lineWidth);
  writeUIInt(w, "length", m_maxLength);
}
