// The keyboard manager: queues the translated key events as they arrive, hands
// them to its KeyListeners in its dispatch step, repeats the character of a
// held key (500 ms after the press, then every 200 ms, counted in whole
// frames) and remembers the last kind queued for every key. Created on first
// use, when it joins the event manager's task list, which owns it. Main thread
// only.
#pragma once
#include <cstdint>

#include "InputEvent.h"
#include "KivArray.h"
#include "Manager.h"
#include "SingletonSlot.h"

class KeyboardManager : public Manager {
 public:
  static constexpr uint32_t kFirstRepeatMs = 500;
  static constexpr uint32_t kRepeatMs = 200;

  // Creates the manager (General heap) and adds it to the task list on the
  // first call.
  static KeyboardManager* getInstance();
  // The manager when it exists, else null; never creates one.
  static KeyboardManager* existingInstance();
  // Forgets the instance at shut-down (the task list deletes the object).
  static void releaseInstance();

  KIV_CLASS_NAME(KeyboardManager)

  // Queued for the next dispatch; a key code below KEY_COUNT also records the
  // event's kind as the key's state.
  void queueKeyEvent(const KeyEvent& event);

  // Sends the armed repeat's character to every listener once its time has
  // run out within this step.
  void update(unsigned int ms) override;
  // Delivers the queued events: down, then (for keys that give a character,
  // and arming the repeat) char; up, which disarms the repeat of that key.
  void dispatch() override;

  // The kind of the last event queued for the key (KeyEvent::KIND_PRESS while
  // held), KIND_RELEASE before any and for codes at and above KEY_COUNT.
  uint16_t getKeyState(unsigned key) const;
  // The key whose character repeats, KEY_NONE when none.
  uint16_t getRepeatKey() const { return m_repeat.key; }

 private:
  friend class SingletonSlot<KeyboardManager>;
  KeyboardManager();
  ~KeyboardManager() override;

  static bool givesCharacter(uint16_t key, uint16_t character);

  KivArray<int> m_queue;  // character in bits 0-15, key 16-25, kind 26-31
  uint16_t m_keyStates[KEY_COUNT];
  KeyEvent m_repeat;
  uint32_t m_repeatTimer = 0;
};
