// The pointer manager: queues the translated pointer events as they arrive,
// hands them to its StylusListeners in its dispatch step and remembers which
// of the buttons 0 to 5 are held. Created on first use, when it joins the
// event manager's task list, which owns it. Main thread only.
#pragma once
#include <cstdint>

#include "InputEvent.h"
#include "KivArray.h"
#include "Manager.h"
#include "SingletonSlot.h"

class StylusManager : public Manager {
 public:
  // Creates the manager (General heap) and adds it to the task list on the
  // first call.
  static StylusManager* getInstance();
  // The manager when it exists, else null; never creates one.
  static StylusManager* existingInstance();
  // Forgets the instance at shut-down (the task list deletes the object).
  static void releaseInstance();

  KIV_CLASS_NAME(StylusManager)

  // Queued for the next dispatch; a down or up of a button below 6 also sets
  // the button's state.
  void queueStylusEvent(const StylusEvent& event);
  // Delivers the queued events: move, down and up to the matching callback;
  // other kinds are dropped.
  void dispatch() override;

  // The state recorded from the queued events: 0 held, 1 released (also for
  // buttons 6 and above).
  uint16_t getButtonState(unsigned button) const;

  // Whether the button (1 left, 2 right, 3 middle, 4 wheel up, 5 wheel down)
  // is up right now, asked of the pointer device itself, not of the recorded
  // states; unknown buttons read as up.
  static bool isButtonUp(unsigned short button);

  // The query isButtonUp asks (true while the button is held). The default
  // knows no device and holds no button; the shell installs the query of
  // its mouse at start-up, tests put a double in. Null restores the default;
  // the previous query is returned.
  using ButtonDownQuery = bool (*)(unsigned short button);
  static ButtonDownQuery setButtonDownQuery(ButtonDownQuery query);

 private:
  friend class SingletonSlot<StylusManager>;
  StylusManager();
  ~StylusManager() override;

  KivArray<StylusEvent> m_queue;
  uint16_t m_buttonStates[BUTTON_NAMED_COUNT];
};
