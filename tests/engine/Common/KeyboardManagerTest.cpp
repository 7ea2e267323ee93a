#include <gtest/gtest.h>

#include <memory>

#include "InputTestSupport.h"

namespace {

using Log = std::vector<std::string>;

class KeyboardManagerTest : public ::testing::Test {
 protected:
  void TearDown() override { shutDownInput(); }
  static void queue(uint16_t key, uint16_t kind, uint16_t character = 0) {
    KeyboardManager::getInstance()->queueKeyEvent(KeyEvent(key, kind, character));
  }
  static void press(uint16_t key, uint16_t character = 0) { queue(key, KeyEvent::KIND_PRESS, character); }
  static void release(uint16_t key) { queue(key, KeyEvent::KIND_RELEASE); }
};

TEST_F(KeyboardManagerTest, PressAndReleaseInOneFrame) {
  KeyRecorder keys;
  runFrame();  // the listener joins
  press(KEY_A, 'a');
  release(KEY_A);
  EXPECT_TRUE(keys.own.empty());  // nothing before the kernel's pass
  runFrame();
  EXPECT_EQ(keys.own, (Log{"down a 97", "char a 97", "up a"}));
  EXPECT_EQ(keys.kinds, (std::vector<bool>{true, true, true}));
  EXPECT_EQ(KeyboardManager::getInstance()->getRepeatKey(), KEY_NONE);
  for (int i = 0; i < 60; ++i) runFrame();
  EXPECT_EQ(keys.own.size(), 3u);
}

TEST_F(KeyboardManagerTest, KeysWithoutCharacter) {
  struct Case {
    uint16_t key;
    uint16_t character;
    bool givesChar;
  };
  const Case cases[] = {
      {KEY_SELECT, 0, false},   {18, 0, false},         {19, 0, false},
      {KEY_PAUSE, 0, false},    {116, 0, false},        {119, 0, false},
      {120, 0, false},          {124, 0, false},        {127, 0, false},
      {KEY_MODE, 0, false},     {KEY_PRINT, 0, false},  {132, 0, false},
      {133, 0, false},          {KEY_MENU, 0, false},   {KEY_KP5, 0, false},
      {KEY_KP5, '5', true},     {KEY_HELP, 0, true},    {135, 0, true},
      {KEY_EURO, 0x20AC, true}, {KEY_NONE, 0, true},    {KEY_LEFT, 0, true},
      {KEY_DOWN, 0, true},      {KEY_F4, 0, true},      {KEY_ESCAPE, 27, true},
      {KEY_KP0 + 4, '4', true}, {KEY_KP0 + 6, 0, true}, {KEY_PAUSE - 1, 13, true},
  };
  for (const Case& c : cases) {
    KeyRecorder keys;
    runFrame();
    press(c.key, c.character);
    runFrame();
    Log expected = {keyText("down", KeyEvent(c.key, 0, c.character))};
    if (c.givesChar) expected.push_back(keyText("char", KeyEvent(c.key, 2, c.character)));
    EXPECT_EQ(keys.own, expected) << "key " << c.key;
    release(c.key);
    runFrame();
  }
}

// Frames of 16 ms: the press is dispatched in frame 0; each later frame's
// update counts down before that frame's dispatch.
TEST_F(KeyboardManagerTest, RepeatTimingInWholeFrames) {
  KeyRecorder keys;
  runFrame();
  press(KEY_A + 1, 'b');
  runFrame();
  ASSERT_EQ(keys.own, (Log{"down b 98", "char b 98"}));
  std::vector<int> repeatFrames;
  int frame = 0;
  keys.hook = [&](const char* what, const KeyEvent&) {
    if (std::string(what) == "char") repeatFrames.push_back(frame);
  };
  for (frame = 1; frame <= 60; ++frame) {
    if (frame == 40) press(KEY_PAUSE);  // gives no character, so b stays armed
    if (frame == 41) {                  // other keys go up: b keeps repeating
      release(KEY_PAUSE);
      release(KEY_A + 2);
    }
    runFrame(16);
  }
  // First repeat in the first frame past 500 ms (32 x 16 = 512), then every
  // 13 frames (208 ms), the first frame past 200 ms each time.
  EXPECT_EQ(repeatFrames, (std::vector<int>{32, 45, 58}));
  keys.hook = nullptr;
  release(KEY_A + 1);
  runFrame();
  EXPECT_EQ(keys.own.back(), "up b");
  const size_t seen = keys.own.size();
  for (int i = 0; i < 40; ++i) runFrame(16);
  EXPECT_EQ(keys.own.size(), seen);
}

TEST_F(KeyboardManagerTest, ALongFrameRepeatsOnceAndAPressRearms) {
  KeyRecorder keys;
  runFrame();
  press(KEY_A, 'a');
  runFrame();
  runFrame(100);
  runFrame(400);  // 500 is not below 400: no repeat yet
  EXPECT_EQ(keys.own.size(), 2u);
  runFrame(1);  // 0 left, 0 < 1
  EXPECT_EQ(keys.own.size(), 3u);
  runFrame(5000);  // however long the frame, one repeat
  EXPECT_EQ(keys.own, (Log{"down a 97", "char a 97", "char a 97", "char a 97"}));
  // A second character key takes the repeat over; releasing the first no
  // longer stops it.
  press(KEY_0 + 7, '7');
  release(KEY_A);
  runFrame(1);
  EXPECT_EQ(KeyboardManager::getInstance()->getRepeatKey(), KEY_0 + 7);
  for (int i = 0; i < 32; ++i) runFrame(16);
  EXPECT_EQ(keys.own.back(), "char 7 55");
}

TEST_F(KeyboardManagerTest, ListenerRemovedInKeyDownGetsNoChar) {
  Log log;
  KeyRecorder first(&log, "1 ");
  auto second = std::make_unique<KeyRecorder>(&log, "2 ");
  KeyRecorder third(&log, "3 ");
  runFrame();
  first.hook = [&](const char* what, const KeyEvent&) {
    if (std::string(what) == "down") first.stopListening();
  };
  second->hook = [&](const char* what, const KeyEvent&) {
    if (std::string(what) == "down") third.stopListening();
  };
  press(KEY_A + 25, 'z');
  runFrame();
  // The first removed itself, the second removed the third before its turn.
  EXPECT_EQ(log, (Log{"1 down z 122", "2 down z 122", "2 char z 122"}));
  // The repeat was armed all the same and reaches whoever still listens.
  log.clear();
  second->hook = nullptr;
  for (int i = 0; i < 32; ++i) runFrame(16);
  EXPECT_EQ(log, (Log{"2 char z 122"}));
}

TEST_F(KeyboardManagerTest, ListenerDeletedDuringDispatchIsSkippedAtOnce) {
  Log log;
  KeyRecorder killer(&log, "1 ");
  auto victim = std::make_unique<KeyRecorder>(&log, "2 ");
  KeyRecorder third(&log, "3 ");
  runFrame();
  killer.hook = [&](const char*, const KeyEvent&) { victim.reset(); };
  press(KEY_A, 'a');
  release(KEY_A);
  runFrame();
  EXPECT_EQ(log, (Log{"1 down a 97", "1 char a 97", "3 down a 97", "3 char a 97", "1 up a", "3 up a"}));
}

TEST_F(KeyboardManagerTest, ListenerAddedDuringDispatchHearsTheNextOne) {
  Log log;
  KeyRecorder first(&log, "1 ");
  std::unique_ptr<KeyRecorder> late;
  runFrame();
  first.hook = [&](const char* what, const KeyEvent&) {
    if (!late) late = std::make_unique<KeyRecorder>(&log, "2 ");
  };
  press(KEY_TAB, 9);
  release(KEY_TAB);
  runFrame();
  EXPECT_EQ(log, (Log{"1 down tab 9", "1 char tab 9", "1 up tab"}));
  log.clear();
  press(KEY_ENTER, 13);
  runFrame();
  EXPECT_EQ(log, (Log{"1 down enter 13", "1 char enter 13", "2 down enter 13", "2 char enter 13"}));
}

TEST_F(KeyboardManagerTest, NoListenerArmsNoRepeatAndAReleaseAlwaysDisarms) {
  press(KEY_A, 'a');
  runFrame();
  EXPECT_EQ(KeyboardManager::getInstance()->getRepeatKey(), KEY_NONE);
  {
    KeyRecorder keys;
    runFrame();
    press(KEY_A, 'a');
    runFrame();
    EXPECT_EQ(KeyboardManager::getInstance()->getRepeatKey(), KEY_A);
  }
  // The only listener has gone while "a" is held; its release must still
  // disarm, or the next listener would hear a key nobody holds.
  release(KEY_A);
  runFrame();
  KeyRecorder later;
  for (int i = 0; i < 40; ++i) runFrame(16);
  EXPECT_TRUE(later.own.empty());
}

TEST_F(KeyboardManagerTest, QueuePacksEveryField) {
  KeyRecorder keys;
  runFrame();
  queue(KEY_EURO, KeyEvent::KIND_PRESS, 0xFFFF);
  queue(KEY_COUNT - 1, KeyEvent::KIND_RELEASE, 0x20AC);
  queue(KEY_A, KeyEvent::KIND_OTHER, 'a');  // neither press nor release: not delivered
  queue(KEY_A, KeyEvent::KIND_CHAR, 'a');   // characters are only made here
  runFrame();
  EXPECT_EQ(keys.own, (Log{"down euro 65535", "char euro 65535", "up euro 8364"}));
}

TEST_F(KeyboardManagerTest, KeyStatesFollowTheQueue) {
  KeyboardManager* manager = KeyboardManager::getInstance();
  for (unsigned k = 0; k < 140; ++k) EXPECT_EQ(manager->getKeyState(k), KeyEvent::KIND_RELEASE);
  press(KEY_LEFT);
  press(136);
  queue(KEY_COUNT, KeyEvent::KIND_PRESS);  // "count" is no key: no state
  EXPECT_EQ(manager->getKeyState(KEY_LEFT), KeyEvent::KIND_PRESS);
  EXPECT_EQ(manager->getKeyState(136), KeyEvent::KIND_PRESS);
  EXPECT_EQ(manager->getKeyState(KEY_COUNT), KeyEvent::KIND_RELEASE);
  release(KEY_LEFT);
  EXPECT_EQ(manager->getKeyState(KEY_LEFT), KeyEvent::KIND_RELEASE);
}

TEST_F(KeyboardManagerTest, SingletonJoinsTheTaskListOnce) {
  KeyboardManager* manager = KeyboardManager::getInstance();
  EXPECT_EQ(KeyboardManager::getInstance(), manager);
  EXPECT_EQ(KeyboardManager::existingInstance(), manager);
  EXPECT_STREQ(manager->getClassName(), "KeyboardManager");
  EXPECT_EQ(manager->getClassID(), classNameHash("KeyboardManager"));
  EXPECT_EQ(Memory::blockHeap(manager), Memory::HEAP_GENERAL);
}

TEST_F(KeyboardManagerTest, ListenerOutlivingShutDownCreatesNoManager) {
  auto keys = std::make_unique<KeyRecorder>();
  runFrame();
  shutDownInput();
  EXPECT_EQ(KeyboardManager::existingInstance(), nullptr);
  keys.reset();
  EXPECT_EQ(KeyboardManager::existingInstance(), nullptr);
}

}  // namespace
