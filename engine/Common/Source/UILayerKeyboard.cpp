/*
 * Turns "action" events into edits of a typed string, taking the focused actor's id as the key
 * pressed. A key types whatever its label shows, so each change of mode or shift must be followed
 * by refreshKeyLabels() before the next press. The text actor is looked up only in setActive(), so
 * typing has no effect until the layer has been activated. Each handled key ends by copying
 * m_typed into that actor.
 */
#include "UILayerKeyboard.h"

#include <iterator>

#include "GxActor2DText.h"
#include "ResourceManager.h"
#include "UIActorText.h"
#include "UIAttribute.h"
#include "UIManager.h"
#include "UINames.h"

namespace {

// Plain literals keep the table constexpr; keyTable() converts it to Key entries with string ids.
// The last row's empty id ends the loops over the table.
struct KeyRow {
  const char* id;
  char16_t lower, upper, accented;
};

// Table order; the keys without characters (backspace, capslock, shift,
// special) carry 0.
constexpr KeyRow kKeyRows[] = {
    {"1", u'1', u'!', u'\u00E0'},
    {"2", u'2', u'@', u'\u00E1'},
    {"3", u'3', u'#', u'\u00E2'},
    {"4", u'4', u'$', u'\u00E4'},
    {"5", u'5', u'%', u'\u00E8'},
    {"6", u'6', u'^', u'\u00E9'},
    {"7", u'7', u'&', u'\u00EA'},
    {"8", u'8', u'*', u'\u00EB'},
    {"9", u'9', u'(', u'\u00EC'},
    {"0", u'0', u')', u'\u00ED'},
    {"minus", u'-', u'_', u'\u00EE'},
    {"equal", u'=', u'+', u'\u00EF'},
    {"q", u'q', u'Q', u'\u00F2'},
    {"w", u'w', u'W', u'\u00F3'},
    {"e", u'e', u'E', u'\u00F4'},
    {"r", u'r', u'R', u'\u00F6'},
    {"t", u't', u'T', u'\u00E6'},
    {"y", u'y', u'Y', u'\u00F9'},
    {"u", u'u', u'U', u'\u00FA'},
    {"i", u'i', u'I', u'\u00FB'},
    {"o", u'o', u'O', u'\u00FC'},
    {"p", u'p', u'P', u'\u00E7'},
    {"backspace", 0, 0, 0},
    {"capslock", 0, 0, 0},
    {"a", u'a', u'A', u'\u00F1'},
    {"s", u's', u'S', u'\u00DF'},
    {"d", u'd', u'D', u'\u00C0'},
    {"f", u'f', u'F', u'\u00C1'},
    {"g", u'g', u'G', u'\u00C2'},
    {"h", u'h', u'H', u'\u00C4'},
    {"j", u'j', u'J', u'\u00C8'},
    {"k", u'k', u'K', u'\u00C9'},
    {"l", u'l', u'L', u'\u00CA'},
    {"shift", 0, 0, 0},
    {"z", u'z', u'Z', u'\u00CB'},
    {"x", u'x', u'X', u'\u00CC'},
    {"c", u'c', u'C', u'\u00CD'},
    {"v", u'v', u'V', u'\u00CE'},
    {"b", u'b', u'B', u'\u00CF'},
    {"n", u'n', u'N', u'\u00D2'},
    {"m", u'm', u'M', u'\u00D3'},
    {"comma", u',', u'<', u'\u00D4'},
    {"period", u'.', u'>', u'\u00D6'},
    {"slash", u'/', u'?', u'\u0152'},
    {"special", 0, 0, 0},
    {"semicolon", u';', u':', u'\u00D9'},
    {"apostrophe", u'\'', u'"', u'\u00DA'},
    {"space", u' ', u' ', u' '},
    {"lsbracket", u'[', u'{', u'\u00DB'},
    {"rsbracket", u']', u'}', u'\u00DC'},
    {"", 0, 0, 0},
};

// The text actor's drawable, null for other actors.
GxActor2DText* labelActor(UIActor* actor) {
  // Casting a null pointer yields null, so the result of getActor() can be passed in unchecked.
  auto* text = dynamic_cast<UIActorText*>(actor);
  return text ? text->getTextActor() : nullptr;
}

}  // namespace

const UILayerKeyboard::Key* UILayerKeyboard::keyTable() {
  // Never destroyed: layers torn down at exit may still look keys up.
  static const Key* table = [] {
    // The size includes the closing row, which findKey() and refreshKeyLabels() need to stop.
    Key* keys = new Key[std::size(kKeyRows)];
    for (size_t i = 0; i < std::size(kKeyRows); ++i) {
      const KeyRow& row = kKeyRows[i];
      keys[i] = Key{KivWString(row.id), row.lower, row.upper, row.accented};
    }
    return keys;
  }();
  return table;
}

const UILayerKeyboard::Key* UILayerKeyboard::findKey(const KivWString& id) {
  if (id.length() == 0) return nullptr;
  for (const Key* key = keyTable(); key->id.length() > 0; ++key)
    if (key->id == id) return key;
  return nullptr;
}

int32_t UILayerKeyboard::getEffectiveMode() const {
  // Shift inverts Caps Lock instead of adding to it: the "a" key gives A with either one alone and
  // a with both. The accented mode ignores shift.
  if (!m_shift) return m_mode;
  if (m_mode == kLower) return kUpper;
  if (m_mode == kUpper) return kLower;
  return m_mode;
}

UIActorText* UILayerKeyboard::getTextActor() const {
  // contains() compares pointers only, so a stale m_pText is not dereferenced.
  return m_pText && contains(m_pText) ? m_pText : nullptr;
}

void UILayerKeyboard::reset() {
  // Dropped before the base class deletes the actor it points to.
  m_pText = nullptr;
  UILayer::reset();
}

bool UILayerKeyboard::setAttribute(const UIAttribute& attribute) {
  if (attribute.getName() == UINames::get().maxLength) {
    const int value = attribute.getValueInt();
    // A value of -3 becomes 0, after which no character fits. Text already typed is not shortened
    // by a lower limit.
    m_maxLength = value > 0 ? uint32_t(value) : 0u;
    return true;
  }
  return UILayer::setAttribute(attribute);
}

void UILayerKeyboard::queueKeyEvent(const KivWString& name, const KivWString& target) {
  UIManager* manager = getUIManager();
  if (!manager) return;
  KivUIEvent::UIEvent event;
  event.event = name;
  event.target = target;
  manager->queueUIEvent(event);
}

void UILayerKeyboard::setActive(bool active) {
  UILayer::setActive(active);
  if (!active) return;
  const UINames& names = UINames::get();
  queueKeyEvent(names.untoggle, names.capslock);
  queueKeyEvent(names.untoggle, names.shift);
  queueKeyEvent(names.untoggle, names.special);
  refreshKeyLabels();
  m_pText = dynamic_cast<UIActorText*>(getActor(names.kbText));
  // Typing continues from the text on display. If that is already longer than the maximum, it
  // stays whole, and characters can be added only once Backspace has made room.
  m_typed = m_pText ? m_pText->getTextActor()->getText() : KivWString();
}

// ---- labels

KivWString UILayerKeyboard::labelOf(const Key& key) const {
  const UINames& names = UINames::get();
  if (key.id == names.capslock) {
    // Blank because Caps Lock does not change the mode while accented letters are shown.
    if (m_mode == kAccented) return KivWString();
    const ResourceManager* resources = ResourceManager::existingInstance();
    const bool noLocale = !resources || resources->getLocalePath().length() == 0;
    return KivWString(noLocale ? "CAPS" : "MAJ");
  }
  if (key.id == names.shift) return KivWString(m_mode == kAccented ? "" : "SHIFT");
  // The label names what the key switches to, not the present mode.
  if (key.id == names.special) return m_mode == kAccented ? KivWString("1/A") : KivWString(u'\u00C0');
  const int32_t mode = getEffectiveMode();
  return KivWString(mode == kLower ? key.lower : mode == kUpper ? key.upper : key.accented);
}

void UILayerKeyboard::refreshKeyLabels() {
  const KivWString& backspace = UINames::get().backspace;
  for (const Key* key = keyTable(); key->id.length() > 0; ++key) {
    // Backspace has no characters in the table, so its actor keeps the label it already has.
    if (key->id == backspace) continue;
    if (GxActor2DText* label = labelActor(getActor(key->id))) label->getText() = labelOf(*key);
  }
}

// ---- typing

// A key's label goes in whole or not at all, so the text never grows past
// the maximum length.
void UILayerKeyboard::typeKey(UIActor* key) {
  if (GxActor2DText* label = labelActor(key))
    if (m_typed.length() + label->getText().length() <= m_maxLength) m_typed += label->getText();
  if (!m_shift) return;
  // Shift lasts for one key, even if its label did not fit. It is cleared after the label was read
  // and before the relabelling, so this key types its shifted character and the labels then return
  // to the plain mode.
  m_shift = 0;
  const UINames& names = UINames::get();
  queueKeyEvent(names.untoggle, names.shift);
  refreshKeyLabels();
}

void UILayerKeyboard::handleUIEvent(KivUIEvent::UIEvent& event) {
  // Runs first, so its handlers may move the focus or remove actors. The key is therefore taken
  // from the focus as it stands afterwards.
  UILayer::handleUIEvent(event);
  const UINames& names = UINames::get();
  if (!(event.event == names.action)) return;
  // The text actor is borrowed: one that left the layer is forgotten.
  if (m_pText && !contains(m_pText)) m_pText = nullptr;
  UIActor* key = getFocusedActor();
  if (!m_pText || !key || !findKey(key->getId())) return;
  const KivWString& id = key->getId();
  if (id == names.backspace) {
    // "abc" becomes "ab"; the length test keeps the end index from reaching -1 on empty text.
    if (m_typed.length() > 0) m_typed = m_typed.substring(0, int(m_typed.length()) - 1);
  } else if (id == names.capslock) {
    // In accented mode the mode stays put, and the line below then queues "untoggle".
    if (m_mode != kAccented) m_mode = m_mode == kLower ? kUpper : kLower;
    queueKeyEvent(m_mode == kUpper ? names.toggle : names.untoggle, id);
    refreshKeyLabels();
  } else if (id == names.shift) {
    if (GxActor2DText* label = labelActor(key)) label->getText() = "SHIFT";
    // A second press releases shift without typing anything.
    m_shift = m_shift ? 0 : 1;
    queueKeyEvent(m_shift ? names.toggle : names.untoggle, id);
    refreshKeyLabels();
  } else if (id == names.special) {
    // Leaving the accented mode leads to lower case, so a Caps Lock set before entering it is
    // lost.
    m_mode = m_mode == kAccented ? kLower : kAccented;
    queueKeyEvent(m_mode == kAccented ? names.toggle : names.untoggle, id);
    refreshKeyLabels();
  } else {
    typeKey(key);
  }
  m_pText->getTextActor()->getText() = m_typed;
}
