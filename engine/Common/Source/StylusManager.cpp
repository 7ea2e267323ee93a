/*
 * Buffers pointer events and replays them to the registered listeners in the dispatch step.
 * Queueing stores the event and updates the held state of its button at once, so the recorded
 * states run ahead of what the listeners have been told. The live query behind isButtonUp is
 * separate from both: it is a static function pointer that needs no instance.
 */
#include "StylusManager.h"

#include "ClassHash.h"
#include "EventManager.h"
#include "InputListener.h"
#include "Memory.h"

namespace {

constexpr uint16_t kHeld = 0;
constexpr uint16_t kReleased = 1;

SingletonSlot<StylusManager> s_slot;

// The manager's own answer while no device is asked: no button is held.
bool noButtonDown(unsigned short) { return false; }

StylusManager::ButtonDownQuery s_buttonDownQuery = noButtonDown;

}  // namespace

StylusManager* StylusManager::getInstance() { return getListedInstance(s_slot, Memory::HEAP_GENERAL); }

StylusManager* StylusManager::existingInstance() { return s_slot.existing(); }

void StylusManager::releaseInstance() { s_slot.release(); }

StylusManager::StylusManager() {
  for (uint16_t& state : m_buttonStates) state = kReleased;
}

StylusManager::~StylusManager() { s_slot.forget(this); }

void StylusManager::queueStylusEvent(const StylusEvent& event) {
  m_queue.add(event);
  if (event.button >= BUTTON_NAMED_COUNT) return;
  // With a down and an up queued before one dispatch, getButtonState already answers 1 while
  // onStylusDown runs.
  if (event.kind == StylusEvent::KIND_DOWN) m_buttonStates[event.button] = kHeld;
  if (event.kind == StylusEvent::KIND_UP) m_buttonStates[event.button] = kReleased;
}

uint16_t StylusManager::getButtonState(unsigned button) const {
  return button < BUTTON_NAMED_COUNT ? m_buttonStates[button] : kReleased;
}

void StylusManager::dispatch() {
  const unsigned listeners = m_listeners.count();
  const unsigned events = m_queue.count();
  for (unsigned e = 0; e < events; ++e) {
    // A copy: a listener may queue further events, which can move the queue.
    const StylusEvent event = m_queue[e];
    // The count taken at the start keeps listeners appended during the pass out of it; the second
    // bound keeps the index in range if a callback shortens the list.
    for (unsigned i = 0; i < listeners && i < m_listeners.count(); ++i) {
      void* slot = m_listeners[i];
      if (!slot) continue;
      auto* listener = static_cast<StylusListener*>(slot);
      switch (event.kind) {
        case StylusEvent::KIND_MOVE:
          listener->onStylusMove(event);
          break;
        case StylusEvent::KIND_DOWN:
          listener->onStylusDown(event);
          break;
        case StylusEvent::KIND_UP:
          listener->onStylusUp(event);
          break;
        default:
          break;
      }
    }
  }
  // Events queued by a listener during the pass wait for the next dispatch.
  if (events) m_queue.remove(0, events);
}

bool StylusManager::isButtonUp(unsigned short button) { return !s_buttonDownQuery(button); }

StylusManager::ButtonDownQuery StylusManager::setButtonDownQuery(ButtonDownQuery query) {
  const ButtonDownQuery previous = s_buttonDownQuery;
  // Never stored as null, because isButtonUp calls through the pointer unchecked.
  s_buttonDownQuery = query ? query : noButtonDown;
  return previous;
}
