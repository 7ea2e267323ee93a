// Listener interfaces of the keyboard and pointer managers. A listener
// registers itself with its manager when constructed and leaves when
// destroyed; registration goes through the manager's queued listener changes,
// so a listener that joins during a dispatch hears events from the next
// dispatch on, and one that leaves during a dispatch hears nothing more in it.
// Main thread only.
//
// The managers keep each listener as the address of this interface part
// (KeyListener* or StylusListener*), never of the most derived object: with
// two interfaces, as in PCInputListener, the second part sits elsewhere.
#pragma once
#include "InputEvent.h"

class KeyListener {
 public:
  KeyListener();
  virtual ~KeyListener();
  KeyListener(const KeyListener&) = delete;
  KeyListener& operator=(const KeyListener&) = delete;

  virtual void onKeyDown(KeyEvent event) {}
  virtual void onKeyUp(KeyEvent event) {}
  virtual void onKeyChar(KeyEvent event) {}

  // Join or leave the keyboard manager again after construction.
  void startListening();
  void stopListening();
};

class StylusListener {
 public:
  StylusListener();
  virtual ~StylusListener();
  StylusListener(const StylusListener&) = delete;
  StylusListener& operator=(const StylusListener&) = delete;

  virtual void onStylusMove(StylusEvent event) {}
  virtual void onStylusDown(StylusEvent event) {}
  virtual void onStylusUp(StylusEvent event) {}

  // Join or leave the pointer manager again after construction.
  void startListening();
  void stopListening();
};

// Hears both managers and hands every callback to onInputEvent as one
// PCInputEvent: key down and up carry the key code, a character
// character * 256 + key code, pointer down and up the button and position, a
// move the position and code 0.
class PCInputListener : public KeyListener, public StylusListener {
 public:
  PCInputListener() = default;
  ~PCInputListener() override = default;

  void onKeyDown(KeyEvent event) override;
  void onKeyUp(KeyEvent event) override;
  void onKeyChar(KeyEvent event) override;
  virtual void onInputEvent(PCInputEvent& event) {}

  void onStylusMove(StylusEvent event) override;
  void onStylusDown(StylusEvent event) override;
  void onStylusUp(StylusEvent event) override;

  // Both parts, the keyboard first.
  void startListening();
  void stopListening();

 private:
  void sendInputEvent(unsigned type, unsigned code, unsigned short x, unsigned short y);
};
