#include <gtest/gtest.h>

#include <memory>

#include "EngineShutdown.h"
#include "InputTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// A class with state ahead of the listener parts, so that neither part sits
// at the object's own address.
struct Padding {
  virtual ~Padding() = default;
  char bytes[24] = {};
};

struct InputRecorder : Padding, PCInputListener {
  void onInputEvent(PCInputEvent& e) override {
    const char* name = e.getName();
    log.push_back(std::to_string(e.getType()) + " " + std::to_string(e.getCode()) + " " +
                  std::to_string(e.getX()) + "," + std::to_string(e.getY()) + " " + (name ? name : "null"));
  }
  Log log;
};

class PCInputListenerTest : public ::testing::Test {
 protected:
  void TearDown() override { shutDownInput(); }
};

TEST_F(PCInputListenerTest, FoldsTheSixCallbacksIntoOneRecord) {
  InputRecorder input;
  runFrame();
  KeyboardManager::getInstance()->queueKeyEvent(KeyEvent(KEY_A, KeyEvent::KIND_PRESS, 'a'));
  KeyboardManager::getInstance()->queueKeyEvent(KeyEvent(KEY_A, KeyEvent::KIND_RELEASE, 0));
  StylusManager::getInstance()->queueStylusEvent(StylusEvent(BUTTON_RIGHT, StylusEvent::KIND_DOWN, 100, 200));
  StylusManager::getInstance()->queueStylusEvent(
      StylusEvent(BUTTON_RIGHT, StylusEvent::KIND_MOVE, 101, 202, 1, 2));
  StylusManager::getInstance()->queueStylusEvent(StylusEvent(13, StylusEvent::KIND_UP, 1023, 767));
  runFrame();
  // The keyboard manager joined the task list first, so it dispatches first.
  EXPECT_EQ(input.log, (Log{
                           "1 52 0,0 a",
                           "3 24884 0,0 a",  // 97 * 256 + 52
                           "2 52 0,0 a",
                           "4 2 100,200 right",
                           "5 0 101,202 null",
                           "6 13 1023,767 null",
                       }));
}

TEST_F(PCInputListenerTest, StopAndStartListeningCoverBothManagers) {
  InputRecorder input;
  runFrame();
  input.stopListening();
  KeyboardManager::getInstance()->queueKeyEvent(KeyEvent(KEY_ESCAPE, KeyEvent::KIND_PRESS, 27));
  StylusManager::getInstance()->queueStylusEvent(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_DOWN, 1, 2));
  runFrame();
  EXPECT_TRUE(input.log.empty());
  input.startListening();
  runFrame();
  KeyboardManager::getInstance()->queueKeyEvent(KeyEvent(KEY_F4, KeyEvent::KIND_PRESS, 0));
  StylusManager::getInstance()->queueStylusEvent(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_UP, 1, 2));
  runFrame();
  EXPECT_EQ(input.log, (Log{"1 104 0,0 f4", "3 104 0,0 f4", "6 1 1,2 left"}));
}

TEST_F(PCInputListenerTest, DestroyedListenerLeavesBothManagers) {
  auto input = std::make_unique<InputRecorder>();
  KeyRecorder keys;
  runFrame();
  input.reset();
  KeyboardManager::getInstance()->queueKeyEvent(KeyEvent(KEY_SPACE, KeyEvent::KIND_PRESS, ' '));
  StylusManager::getInstance()->queueStylusEvent(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_DOWN, 1, 2));
  runFrame();  // would reach freed memory if either slot were left behind
  EXPECT_EQ(keys.own, (Log{"down space 32", "char space 32"}));
}

// The engine's own shut-down, with no input hook installed: the task list
// deletes both managers, and a listener that outlives them must neither reach
// the freed managers nor keep a new one from serving the next listener.
TEST_F(PCInputListenerTest, ListenerOutlivingTheEngineShutDown) {
  auto input = std::make_unique<InputRecorder>();
  runFrame();
  shutdownEngine();
  EXPECT_EQ(KeyboardManager::existingInstance(), nullptr);
  EXPECT_EQ(StylusManager::existingInstance(), nullptr);
  input.reset();
  InputRecorder next;
  runFrame();
  KeyboardManager::getInstance()->queueKeyEvent(KeyEvent(KEY_ESCAPE, KeyEvent::KIND_RELEASE, 0));
  StylusManager::getInstance()->queueStylusEvent(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_DOWN, 3, 4));
  runFrame();
  EXPECT_EQ(next.log, (Log{"2 25 0,0 esc", "4 1 3,4 left"}));
}

}  // namespace
