/*
 * Checks how a manager changes its listener list without upsetting a dispatch in progress.
 * Additions and removals wait in an action queue that is applied in order at the next update,
 * while a removal also empties the live slot straight away. runDispatch applies the queue before
 * it dispatches, so a listener added from inside an event first hears the following run. The
 * recording subclass logs ids in the order heard.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "Manager.h"
#include "TestAssert.h"

namespace {

// Hands one event to every live listener, recording who heard it; a listener
// may run an action when it hears the event.
class RecordingManager : public Manager {
 public:
  struct Listener {
    int id;
    // May be empty, in which case the listener is just recorded.
    std::function<void()> onEvent;
  };

  void dispatch() override {
    for (unsigned i = 0; i < m_listeners.count(); ++i) {
      // The slot is read afresh on each turn, because an earlier listener's action may have
      // emptied it.
      auto* l = static_cast<Listener*>(m_listeners[i]);
      if (!l) continue;
      heard.push_back(l->id);
      if (l->onEvent) l->onEvent();
    }
  }
  std::vector<int> registered() const {
    std::vector<int> ids;
    // An emptied slot shows as 0, so the listeners here use ids from 1 up.
    for (void* p : getListeners()) ids.push_back(p ? static_cast<Listener*>(p)->id : 0);
    return ids;
  }
  void lockActions() { m_actions.takeLock(this); }
  void unlockActions() { m_actions.releaseLock(this); }

  std::vector<int> heard;
};

using Listener = RecordingManager::Listener;

TEST(Manager, AdditionsAndRemovalsApplyAtTheNextUpdate) {
  RecordingManager m;
  Listener a{1, {}}, b{2, {}};
  m.addListener(&a);
  m.addListener(&a);  // a duplicate add leaves one entry
  m.addListener(&b);
  EXPECT_TRUE(m.registered().empty());
  m.updateListenerList();
  EXPECT_EQ(m.registered(), (std::vector<int>{1, 2}));
  EXPECT_EQ(m.pendingListenerActions(), 0u);

  Listener stranger{9, {}};
  m.removeListener(&stranger);  // not registered: nothing changes
  m.updateListenerList();
  EXPECT_EQ(m.registered(), (std::vector<int>{1, 2}));

  m.addListener(&a);  // already registered
  m.updateListenerList();
  EXPECT_EQ(m.registered(), (std::vector<int>{1, 2}));

  // An add and a remove queued in one frame, before the listener was added.
  Listener c{3, {}};
  m.addListener(&c);
  m.removeListener(&c);
  m.updateListenerList();
  EXPECT_EQ(m.registered(), (std::vector<int>{1, 2}));
}

TEST(Manager, RemovalClearsTheLiveSlotAtOnce) {
  RecordingManager m;
  Listener a{1, {}}, b{2, {}};
  m.addListener(&a);
  m.addListener(&b);
  m.updateListenerList();
  m.removeListener(&a);
  // The gap stays until the update closes it, so positions do not shift under a running loop.
  EXPECT_EQ(m.registered(), (std::vector<int>{0, 2}));
  m.updateListenerList();
  EXPECT_EQ(m.registered(), (std::vector<int>{2}));
}

TEST(Manager, RemovalDuringDispatchStopsFurtherCallsAndCompactsNextFrame) {
  RecordingManager m;
  Listener a{1, {}}, b{2, {}}, c{3, {}};
  a.onEvent = [&] { m.removeListener(&b); };
  m.addListener(&a);
  m.addListener(&b);
  m.addListener(&c);
  Manager::runDispatch(&m);
  EXPECT_EQ(m.heard, (std::vector<int>{1, 3}));  // b was removed before its turn
  EXPECT_EQ(m.registered(), (std::vector<int>{1, 0, 3}));
  m.heard.clear();
  // a's action asks to remove b again in this run; b is already gone, so nothing changes.
  Manager::runDispatch(&m);
  EXPECT_EQ(m.registered(), (std::vector<int>{1, 3}));
  EXPECT_EQ(m.heard, (std::vector<int>{1, 3}));
}

TEST(Manager, AdditionDuringDispatchFirstHearsTheNextFrame) {
  RecordingManager m;
  Listener a{1, {}}, late{2, {}};
  bool added = false;
  a.onEvent = [&] {
    if (!added) m.addListener(&late);
    added = true;
  };
  m.addListener(&a);
  Manager::runDispatch(&m);
  EXPECT_EQ(m.heard, (std::vector<int>{1}));
  Manager::runDispatch(&m);
  // The first run logged 1; the second applies the queued add, then logs 1 and 2.
  EXPECT_EQ(m.heard, (std::vector<int>{1, 1, 2}));
}

TEST(Manager, RemoveAndAddInOneFrameLeavesOneEntryAtTheEnd) {
  RecordingManager m;
  Listener a{1, {}}, b{2, {}}, c{3, {}};
  for (auto* l : {&a, &b, &c}) m.addListener(l);
  m.updateListenerList();
  m.removeListener(&a);
  m.addListener(&a);
  m.updateListenerList();
  // The removal empties a's slot and the add then puts it behind 2 and 3, so the two actions do
  // not cancel out.
  EXPECT_EQ(m.registered(), (std::vector<int>{2, 3, 1}));
}

TEST(Manager, LockedActionListRefusesAndKeepsTheQueue) {
  RecordingManager m;
  Listener a{1, {}}, b{2, {}};
  m.addListener(&a);
  m.updateListenerList();
  m.addListener(&b);
  m.lockActions();
  EXPECT_EQ(assertMessageOf([&] { m.addListener(&b); }),
            "Call to addListener while listener action list is locked");
  EXPECT_EQ(assertMessageOf([&] { m.removeListener(&a); }),
            "Call to addListener while listener action list is locked");
  EXPECT_EQ(m.registered(), (std::vector<int>{1}));  // the refused removal left the slot alone
  EXPECT_EQ(assertMessageOf([&] { m.updateListenerList(); }),
            "Call to updateListenerList while listener action list is locked");
  // The one action left is b's add from before the lock: refused calls queue nothing, and the
  // refused update consumes nothing.
  EXPECT_EQ(m.pendingListenerActions(), 1u);
  m.unlockActions();
  m.updateListenerList();
  EXPECT_EQ(m.registered(), (std::vector<int>{1, 2}));
}

}  // namespace
