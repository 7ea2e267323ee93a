#include "KeyboardManager.h"

#include "ClassHash.h"
#include "EventManager.h"
#include "InputListener.h"
#include "Memory.h"

namespace {

SingletonSlot<KeyboardManager> s_slot;

constexpr uint32_t kCharacterMask = 0xFFFF;
constexpr uint32_t kKeyShift = 16;
constexpr uint32_t kKeyMask = 0x3FF;
constexpr uint32_t kKindShift = 26;
constexpr uint32_t kKindMask = 0x3F;

int packKeyEvent(const KeyEvent& event) {
  const uint32_t word = (event.character & kCharacterMask) | ((event.key & kKeyMask) << kKeyShift) |
                        ((event.kind & kKindMask) << kKindShift);
  return static_cast<int>(word);
}

KeyEvent unpackKeyEvent(int packed) {
  const auto word = static_cast<uint32_t>(packed);
  return KeyEvent(static_cast<uint16_t>((word >> kKeyShift) & kKeyMask),
                  static_cast<uint16_t>((word >> kKindShift) & kKindMask),
                  static_cast<uint16_t>(word & kCharacterMask));
}

}  // namespace

KeyboardManager* KeyboardManager::getInstance() { return getListedInstance(s_slot, Memory::HEAP_GENERAL); }

KeyboardManager* KeyboardManager::existingInstance() { return s_slot.existing(); }

void KeyboardManager::releaseInstance() { s_slot.release(); }

KeyboardManager::KeyboardManager() {
  for (uint16_t& state : m_keyStates) state = KeyEvent::KIND_RELEASE;
}

KeyboardManager::~KeyboardManager() { s_slot.forget(this); }

void KeyboardManager::queueKeyEvent(const KeyEvent& event) {
  m_queue.add(packKeyEvent(event));
  if (event.key < KEY_COUNT) m_keyStates[event.key] = event.kind;
}

uint16_t KeyboardManager::getKeyState(unsigned key) const {
  return key < KEY_COUNT ? m_keyStates[key] : static_cast<uint16_t>(KeyEvent::KIND_RELEASE);
}

bool KeyboardManager::givesCharacter(uint16_t key, uint16_t character) {
  switch (key) {
    case KEY_SELECT:
    case KEY_SOFT_LEFT:
    case KEY_SOFT_RIGHT:
    case KEY_PAUSE:
      return false;
    case KEY_KP5:
      return character != 0;
    default:
      break;
  }
  // The lock, shift, control, alt, meta, super and mode keys, then print,
  // system request, break and menu.
  if (key >= KEY_NUMLOCK && key <= KEY_MODE) return false;
  if (key >= KEY_PRINT && key <= KEY_MENU) return false;
  return true;
}

void KeyboardManager::update(unsigned int ms) {
  if (m_repeat.key != KEY_NONE && m_repeatTimer < ms) {
    for (unsigned i = 0; i < m_listeners.count(); ++i) {
      if (void* slot = m_listeners[i]) static_cast<KeyListener*>(slot)->onKeyChar(m_repeat);
    }
    m_repeatTimer = kRepeatMs;
    return;
  }
  m_repeatTimer = m_repeatTimer > ms ? m_repeatTimer - ms : 0;
}

void KeyboardManager::dispatch() {
  const unsigned listeners = m_listeners.count();
  const unsigned words = m_queue.count();
  for (unsigned w = 0; w < words; ++w) {
    const KeyEvent event = unpackKeyEvent(m_queue[w]);
    if (event.kind == KeyEvent::KIND_RELEASE && event.key == m_repeat.key) {
      // Disarmed even with no listener left, so that a listener joining later
      // does not hear a key that is no longer held.
      m_repeat = KeyEvent(KEY_NONE, 0, 0);
    }
    // Listeners cannot join during the pass (additions wait for the next
    // list update), so slots only ever empty, never move.
    for (unsigned i = 0; i < listeners && i < m_listeners.count(); ++i) {
      if (!m_listeners[i]) continue;
      auto* listener = static_cast<KeyListener*>(m_listeners[i]);
      if (event.kind == KeyEvent::KIND_PRESS) {
        listener->onKeyDown(KeyEvent(event.key, KeyEvent::KIND_PRESS, event.character));
        if (!givesCharacter(event.key, event.character)) continue;
        m_repeat = KeyEvent(event.key, KeyEvent::KIND_CHAR, event.character);
        // onKeyDown may have removed this very listener.
        if (m_listeners[i]) listener->onKeyChar(m_repeat);
        m_repeatTimer = kFirstRepeatMs;
      } else if (event.kind == KeyEvent::KIND_RELEASE) {
        listener->onKeyUp(KeyEvent(event.key, KeyEvent::KIND_RELEASE, event.character));
      }
    }
  }
  // Events queued by a listener during the pass wait for the next dispatch.
  if (words) m_queue.remove(0, words);
}
