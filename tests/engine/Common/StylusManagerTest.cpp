/*
 * Follows stylus events from the manager's queue to its listeners. Queueing an event updates the
 * recorded button states at once, while listeners hear of it only when a frame runs.
 * StylusRecorder turns each callback into a text line, so order and content are compared as a
 * list. The manager and the device query are global, so the fixture resets both after each test.
 */
#include <gtest/gtest.h>

#include <memory>

#include "InputTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// Builds one line per event, for example "move b2 11,22 1,2": kind, button, position, then the
// movement since.
std::string stylusText(const char* what, const StylusEvent& e) {
  return std::string(what) + " b" + std::to_string(e.button) + " " + std::to_string(e.x) + "," +
         std::to_string(e.y) + " " + std::to_string(e.dx) + "," + std::to_string(e.dy);
}

// Writes to its own log unless given a shared one, which lets several listeners show their
// relative order. With no shared log, out points into this very object, so a copy would write to
// the original's log.
struct StylusRecorder : StylusListener {
  explicit StylusRecorder(Log* shared = nullptr, std::string tag = "")
      : out(shared ? shared : &own), tag(std::move(tag)) {}
  void onStylusMove(StylusEvent e) override { record("move", e); }
  void onStylusDown(StylusEvent e) override { record("down", e); }
  void onStylusUp(StylusEvent e) override { record("up", e); }
  void record(const char* what, const StylusEvent& e) {
    out->push_back(tag + stylusText(what, e));
    // Runs after the line is stored, so a hook that looks at the log already sees the current
    // event.
    if (hook) hook();
  }
  Log own;
  Log* out;
  std::string tag;
  std::function<void()> hook;
};

class StylusManagerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // The query is static and does not go away with the manager instance, so it is cleared
    // separately.
    StylusManager::setButtonDownQuery(nullptr);
    shutDownInput();
  }
  static void queue(const StylusEvent& e) { StylusManager::getInstance()->queueStylusEvent(e); }
};

TEST_F(StylusManagerTest, DeliversByKindInOrder) {
  StylusRecorder pointer;
  runFrame();
  queue(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_DOWN, 10, 20));
  queue(StylusEvent(BUTTON_RIGHT, StylusEvent::KIND_MOVE, 11, 22, 1, 2));
  queue(StylusEvent());                                  // kind 4: queued, never delivered
  queue(StylusEvent(13, StylusEvent::KIND_DOWN, 5, 5));  // SDL button 7
  queue(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_UP, 1023, 767));
  queue(StylusEvent(BUTTON_LEFT, 3, 1, 1));
  EXPECT_TRUE(pointer.own.empty());
  runFrame();
  // Six events were queued but four arrive: kinds 3 and 4 match no callback. The rest keep their
  // queue order.
  EXPECT_EQ(pointer.own,
            (Log{"down b1 10,20 0,0", "move b2 11,22 1,2", "down b13 5,5 0,0", "up b1 1023,767 0,0"}));
  runFrame();
  EXPECT_EQ(pointer.own.size(), 4u);  // the queue was emptied
}

TEST_F(StylusManagerTest, ButtonStatesFollowDownAndUp) {
  StylusManager* manager = StylusManager::getInstance();
  // The state is 1 for a released button and 0 for a held one, so all start released.
  for (unsigned b = 0; b < 8; ++b) EXPECT_EQ(manager->getButtonState(b), 1) << b;
  // No frame runs in this test: the states change as the events are queued.
  queue(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_DOWN, 0, 0));
  queue(StylusEvent(BUTTON_WHEEL_DOWN, StylusEvent::KIND_DOWN, 0, 0));
  queue(StylusEvent(BUTTON_RIGHT, StylusEvent::KIND_MOVE, 0, 0));  // a move holds nothing
  queue(StylusEvent(13, StylusEvent::KIND_DOWN, 0, 0));
  EXPECT_EQ(manager->getButtonState(BUTTON_LEFT), 0);
  EXPECT_EQ(manager->getButtonState(BUTTON_WHEEL_DOWN), 0);
  EXPECT_EQ(manager->getButtonState(BUTTON_RIGHT), 1);
  // A down event for button 13 reaches listeners, as the delivery test shows, but its state still
  // reads as released.
  EXPECT_EQ(manager->getButtonState(13), 1);
  queue(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_UP, 0, 0));
  EXPECT_EQ(manager->getButtonState(BUTTON_LEFT), 1);
  EXPECT_EQ(manager->getButtonState(BUTTON_WHEEL_DOWN), 0);
}

bool s_held[8];
// The range check comes first because the button number is used as an index.
bool heldQuery(unsigned short button) { return button < 8 && s_held[button]; }

TEST_F(StylusManagerTest, IsButtonUpAsksTheDeviceNotTheQueue) {
  StylusManager::setButtonDownQuery(heldQuery);
  queue(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_DOWN, 0, 0));  // recorded, not asked
  EXPECT_TRUE(StylusManager::isButtonUp(BUTTON_LEFT));
  s_held[BUTTON_LEFT] = true;
  s_held[BUTTON_MIDDLE] = true;
  EXPECT_FALSE(StylusManager::isButtonUp(BUTTON_LEFT));
  EXPECT_TRUE(StylusManager::isButtonUp(BUTTON_RIGHT));
  EXPECT_FALSE(StylusManager::isButtonUp(BUTTON_MIDDLE));
  // The default knows no device: no button is held.
  EXPECT_EQ(StylusManager::setButtonDownQuery(nullptr), &heldQuery);
  EXPECT_TRUE(StylusManager::isButtonUp(BUTTON_LEFT));
}

TEST_F(StylusManagerTest, ListenerChangesDuringDispatch) {
  Log log;
  StylusRecorder first(&log, "1 ");
  auto second = std::make_unique<StylusRecorder>(&log, "2 ");
  std::unique_ptr<StylusRecorder> late;
  runFrame();
  // Runs inside the callback of the first listener. Destroying the second there means it never
  // gets its turn, and the third, created during the pass, misses the current event. On the next
  // frame the log already has two lines, so nothing more is queued.
  first.hook = [&] {
    second.reset();
    if (!late) late = std::make_unique<StylusRecorder>(&log, "3 ");
    // Queued from inside the pass: delivered by the next dispatch.
    if (log.size() == 1) queue(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_UP, 2, 2));
  };
  queue(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_DOWN, 1, 1));
  runFrame();
  EXPECT_EQ(log, (Log{"1 down b1 1,1 0,0"}));
  runFrame();
  // The up event queued during the first pass arrives one frame later, now also at the third
  // listener.
  EXPECT_EQ(log, (Log{"1 down b1 1,1 0,0", "1 up b1 2,2 0,0", "3 up b1 2,2 0,0"}));
}

TEST_F(StylusManagerTest, SingletonNamesAndHeap) {
  StylusManager* manager = StylusManager::getInstance();
  EXPECT_EQ(StylusManager::getInstance(), manager);
  EXPECT_STREQ(manager->getClassName(), "StylusManager");
  EXPECT_EQ(manager->getClassID(), classNameHash("StylusManager"));
  EXPECT_EQ(Memory::blockHeap(manager), Memory::HEAP_GENERAL);
}

}  // namespace
