/*
 * Pins the names that key codes, button codes and whole input records answer with, and the zero
 * state of default-made records. Codes are checked from both sides: inside a table each has its
 * name, past its end the lookup gives null. PCInputEvent::getName() is driven through the setters,
 * since the type decides whether the code is read as a key, as a button or not at all.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "InputEvent.h"

namespace {

// Makes null printable and comparable, so that EXPECT_EQ compares text, not pointers, and no
// std::string is built from null.
std::string nameOr(const char* name) { return name ? name : "<null>"; }

TEST(InputEvent, EveryKeyCodeHasItsOwnName) {
  std::set<std::string> seen;
  // The bound is inclusive because KEY_COUNT itself has a name; the first code without one is
  // KEY_COUNT + 1.
  for (unsigned code = 0; code <= KEY_COUNT; ++code) {
    // Has to end the test on null, as the next line builds a std::string from the name.
    ASSERT_NE(keyName(code), nullptr) << code;
    EXPECT_TRUE(seen.insert(keyName(code)).second) << "duplicate name " << keyName(code) << " at " << code;
  }
  EXPECT_EQ(keyName(KEY_COUNT + 1), nullptr);
  EXPECT_EQ(keyName(255), nullptr);

  // The first and last code of every block pins the table against shifts.
  const struct {
    unsigned code;
    const char* name;
  } anchors[] = {
      {0, "none"},      {1, "left"},     {4, "down"},     {5, "select"},     {6, "0"},        {15, "9"},
      {16, "*"},        {17, "#"},       {18, "SOFTLFT"}, {19, "SOFTRGT"},   {25, "esc"},     {26, "space"},
      {27, "!"},        {28, "\""},      {31, "'"},       {47, "\\"},        {49, "|"},       {51, "`"},
      {52, "a"},        {77, "z"},       {78, "delete"},  {79, "kp0"},       {88, "kp9"},     {89, "kp."},
      {94, "kpenter"},  {95, "kp="},     {96, "insert"},  {100, "pagedown"}, {101, "f1"},     {115, "f15"},
      {116, "numlock"}, {119, "rshift"}, {124, "lalt"},   {127, "lsuper"},   {128, "rsuper"}, {129, "mode"},
      {130, "help"},    {133, "break"},  {136, "euro"},   {137, "count"},
  };
  for (const auto& a : anchors) EXPECT_EQ(nameOr(keyName(a.code)), a.name) << a.code;
}

// In a character event the low byte is the key, so 97 * 256 + 200 looks up key 200 and finds no
// name. Button codes are taken whole: 256 + BUTTON_LEFT is 257, past the last button.
TEST(InputEvent, PCInputEventNames) {
  const struct {
    unsigned type;
    unsigned code;
    const char* name;  // null: no name
  } cases[] = {
      {PCInputEvent::TYPE_KEY_DOWN, KEY_ESCAPE, "esc"},
      {PCInputEvent::TYPE_KEY_UP, KEY_F4, "f4"},
      {PCInputEvent::TYPE_KEY_CHAR, 97 * 256 + 52, "a"},  // 24884: the character is ignored
      {PCInputEvent::TYPE_KEY_CHAR, 0x20AC * 256 + 136, "euro"},
      {PCInputEvent::TYPE_KEY_DOWN, 137, "count"},
      {PCInputEvent::TYPE_KEY_DOWN, 138, nullptr},
      {PCInputEvent::TYPE_KEY_CHAR, 97 * 256 + 200, nullptr},
      {PCInputEvent::TYPE_STYLUS_DOWN, BUTTON_RIGHT, "right"},
      {PCInputEvent::TYPE_STYLUS_UP, BUTTON_MIDDLE, "middle"},
      {PCInputEvent::TYPE_STYLUS_UP, BUTTON_WHEEL_DOWN, "wheeldown"},
      {PCInputEvent::TYPE_STYLUS_DOWN, BUTTON_NONE, "none"},
      {PCInputEvent::TYPE_STYLUS_DOWN, 6, nullptr},
      {PCInputEvent::TYPE_STYLUS_UP, 256 + BUTTON_LEFT, nullptr},  // buttons are not masked
      {PCInputEvent::TYPE_STYLUS_MOVE, BUTTON_RIGHT, nullptr},
      {PCInputEvent::TYPE_NONE, KEY_A, nullptr},
      {7, KEY_A, nullptr},
  };
  for (const auto& c : cases) {
    PCInputEvent e;
    e.setType(c.type);
    e.setCode(c.code);
    EXPECT_EQ(nameOr(e.getName()), nameOr(c.name)) << "type " << c.type << " code " << c.code;
  }
}

TEST(InputEvent, ButtonNames) {
  const char* expected[] = {"none", "left", "right", "middle", "wheelup", "wheeldown"};
  for (unsigned b = 0; b < 6; ++b) EXPECT_EQ(nameOr(buttonName(b)), expected[b]);
  EXPECT_EQ(buttonName(6), nullptr);
  EXPECT_EQ(buttonName(13), nullptr);
}

TEST(InputEvent, DefaultRecords) {
  const StylusEvent s;
  EXPECT_EQ(s.kind, StylusEvent::KIND_NONE);
  // The OR of the fields is 0 only if each of them is 0.
  EXPECT_EQ(s.button | s.x | s.y, 0);
  EXPECT_EQ(s.dx | s.dy, 0);
  const PCInputEvent p;
  EXPECT_EQ(p.getType() | p.getCode() | p.getX() | p.getY(), 0u);
}

}  // namespace
