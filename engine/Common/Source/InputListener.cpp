/*
 * Ties a listener's registration to its lifetime and folds the separate key and pointer callbacks
 * into one event. The base constructors join the managers and the destructors leave them; a
 * combined listener inherits both registrations, and its overrides feed a single handler.
 */
#include "InputListener.h"

#include "KeyboardManager.h"
#include "StylusManager.h"

KeyListener::KeyListener() { startListening(); }

KeyListener::~KeyListener() { stopListening(); }

void KeyListener::startListening() {
  KeyboardManager::getInstance()->addListener(static_cast<KeyListener*>(this));
}

void KeyListener::stopListening() {
  // A listener that outlives the engine's shut-down must not bring a new
  // manager to life just to leave it.
  if (KeyboardManager* manager = KeyboardManager::existingInstance())
    manager->removeListener(static_cast<KeyListener*>(this));
}

StylusListener::StylusListener() { startListening(); }

StylusListener::~StylusListener() { stopListening(); }

void StylusListener::startListening() {
  StylusManager::getInstance()->addListener(static_cast<StylusListener*>(this));
}

void StylusListener::stopListening() {
  if (StylusManager* manager = StylusManager::existingInstance())
    manager->removeListener(static_cast<StylusListener*>(this));
}

// The event is a local, so a handler may change it through the reference but must not keep its
// address after returning.
void PCInputListener::sendInputEvent(unsigned type, unsigned code, unsigned short x, unsigned short y) {
  PCInputEvent event;
  event.setType(type);
  event.setCode(code);
  event.setPosition(x, y);
  onInputEvent(event);
}

void PCInputListener::onKeyDown(KeyEvent event) {
  sendInputEvent(PCInputEvent::TYPE_KEY_DOWN, event.key, 0, 0);
}

void PCInputListener::onKeyUp(KeyEvent event) { sendInputEvent(PCInputEvent::TYPE_KEY_UP, event.key, 0, 0); }

void PCInputListener::onKeyChar(KeyEvent event) {
  // Character 97 with key 52 gives 97 * 256 + 52 = 24884. The key must stay below 256 to remain
  // separable from the character.
  sendInputEvent(PCInputEvent::TYPE_KEY_CHAR, event.character * 256u + event.key, 0, 0);
}

void PCInputListener::onStylusMove(StylusEvent event) {
  sendInputEvent(PCInputEvent::TYPE_STYLUS_MOVE, 0, event.x, event.y);
}

void PCInputListener::onStylusDown(StylusEvent event) {
  sendInputEvent(PCInputEvent::TYPE_STYLUS_DOWN, event.button, event.x, event.y);
}

void PCInputListener::onStylusUp(StylusEvent event) {
  sendInputEvent(PCInputEvent::TYPE_STYLUS_UP, event.button, event.x, event.y);
}

// Both bases have a function of this name, so without this one an unqualified call would be
// ambiguous. Construction does not come through here: each base constructor calls its own version.
void PCInputListener::startListening() {
  KeyListener::startListening();
  StylusListener::startListening();
}

void PCInputListener::stopListening() {
  KeyListener::stopListening();
  StylusListener::stopListening();
}
