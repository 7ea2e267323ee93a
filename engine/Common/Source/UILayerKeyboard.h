// UILayerKeyboard: a UI layer that works as an on-screen keyboard for typing
// a short text with the pointer. Its UI file gives it one focusable button
// per key (the ids of the key table: "a", "1", "minus", "space",
// "backspace", "capslock", "shift", "special", ...) and a text actor
// "KBText" that shows the typed text. Each key's handler queues the UI event
// "action" for the layer; when it arrives while a key of the table has the
// focus, the layer types that key's label or handles it as Backspace, Caps
// Lock, Shift or the switch to accented letters, relabels the keys for the
// mode and queues "toggle" / "untoggle" for the modifier keys so that their
// buttons can show their state. Main thread only.
#pragma once
#include <cstdint>

#include "KivWString.h"
#include "UILayer.h"

class UIActorText;

class UILayerKeyboard : public UILayer {
 public:
  // The character modes.
  static constexpr int32_t kLower = 0;
  static constexpr int32_t kUpper = 1;  // Caps Lock
  static constexpr int32_t kAccented = 2;

  // One key of the table: its actor id and the characters it types in the
  // lower, upper and accented modes (0 for the keys without characters).
  struct Key {
    KivWString id;
    char16_t lower;
    char16_t upper;
    char16_t accented;
  };
  // The 50 keys in table order, then an entry with an empty id; built on the
  // first call and kept for the process.
  static const Key* keyTable();
  // The key of that id, null when the table has none (the empty id is none).
  static const Key* findKey(const KivWString& id);

  UILayerKeyboard() = default;
  ~UILayerKeyboard() override = default;

  KIV_CLASS_ID(UILayerKeyboard)
  const char* getClassName() const override { return "UILayerKeyboard"; }
  // Forgets the text actor, then UILayer's.
  void reset() override;
  // UILayer's; when activating also: "untoggle" queued for "capslock",
  // "shift" and "special" in that order (with a manager), the keys
  // relabelled, the text actor := the actor "KBText" when it is a text actor
  // (else none) and the typed text := its displayed text (else empty). Mode
  // and shift keep their values.
  void setActive(bool active) override;
  // "maxLength" (an integer; a negative one counts as 0) sets the maximum
  // length; the rest: UILayer's.
  bool setAttribute(const UIAttribute& attribute) override;
  // UILayer's, then for "action" the key steps of the .cpp; nothing while no
  // text actor is known, no actor has the focus or the focused actor's id is
  // not in the key table.
  void handleUIEvent(KivUIEvent::UIEvent& event) override;

  // Writes every key actor's label for the current mode straight into its
  // GxActor2DText (no string-table look-up); actors under a key id that are
  // not text actors get none.
  void refreshKeyLabels();

  const KivWString& getTypedText() const { return m_typed; }
  uint32_t getMaxLength() const { return m_maxLength; }
  int32_t getMode() const { return m_mode; }
  bool isShifted() const { return m_shift != 0; }
  // The mode the labels use: lower and upper swapped while shift is set.
  int32_t getEffectiveMode() const;
  // The text actor while it is still in the layer, else null.
  UIActorText* getTextActor() const;

 private:
  // The label of a key for the effective mode (the modifier keys' texts).
  KivWString labelOf(const Key& key) const;
  // Queues name with that target (with a manager).
  void queueKeyEvent(const KivWString& name, const KivWString& target);
  // Appends the focused key's label when it fits; releases shift.
  void typeKey(UIActor* key);

  UIActorText* m_pText = nullptr;
  KivWString m_typed;
  uint32_t m_maxLength = 8;
  int32_t m_mode = kLower;
  int32_t m_shift = 0;
};
