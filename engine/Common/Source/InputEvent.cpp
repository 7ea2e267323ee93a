/*
 * Turns key codes and pointer buttons into fixed names by indexing constant tables after a range
 * check, with null for a number outside them. An input event picks the table from its type. The
 * names are string literals, so a caller may keep the pointer and must not free it.
 */
#include "InputEvent.h"

namespace {

// Indexed by engine key code; the last entry names the count itself.
constexpr const char* kKeyNames[] = {
    "none",     "left",     "right",  "up",        "down",    "select", "0",      "1",     "2",
    "3",        "4",        "5",      "6",         "7",       "8",      "9",      "*",     "#",
    "SOFTLFT",  "SOFTRGT",  "clear",  "backspace", "tab",     "enter",  "pause",  "esc",   "space",
    "!",        "\"",       "$",      "&",         "'",       "(",      ")",      "+",     ",",
    "-",        ".",        "/",      ":",         ";",       "<",      "=",      ">",     "?",
    "@",        "[",        "\\",     "]",         "|",       "_",      "`",      "a",     "b",
    "c",        "d",        "e",      "f",         "g",       "h",      "i",      "j",     "k",
    "l",        "m",        "n",      "o",         "p",       "q",      "r",      "s",     "t",
    "u",        "v",        "w",      "x",         "y",       "z",      "delete", "kp0",   "kp1",
    "kp2",      "kp3",      "kp4",    "kp5",       "kp6",     "kp7",    "kp8",    "kp9",   "kp.",
    "kp/",      "kp*",      "kp-",    "kp+",       "kpenter", "kp=",    "insert", "home",  "end",
    "pageup",   "pagedown", "f1",     "f2",        "f3",      "f4",     "f5",     "f6",    "f7",
    "f8",       "f9",       "f10",    "f11",       "f12",     "f13",    "f14",    "f15",   "numlock",
    "capslock", "scrlock",  "rshift", "lshift",    "rctrl",   "lctrl",  "ralt",   "lalt",  "rmeta",
    "lmeta",    "lsuper",   "rsuper", "mode",      "help",    "print",  "sysreq", "break", "menu",
    "power",    "euro",     "count",
};
// Stops the build when a code is added without a name. It checks the length only; a name in the
// wrong position still compiles and shifts the names after it.
static_assert(sizeof kKeyNames / sizeof kKeyNames[0] == KEY_COUNT + 1);

constexpr const char* kButtonNames[] = {"none", "left", "right", "middle", "wheelup", "wheeldown"};
static_assert(sizeof kButtonNames / sizeof kButtonNames[0] == BUTTON_NAMED_COUNT);

}  // namespace

// KEY_COUNT itself is accepted because the table has an entry for it.
const char* keyName(unsigned code) { return code <= KEY_COUNT ? kKeyNames[code] : nullptr; }

const char* buttonName(unsigned button) {
  return button < BUTTON_NAMED_COUNT ? kButtonNames[button] : nullptr;
}

const char* PCInputEvent::getName() const {
  switch (m_type) {
    case TYPE_KEY_DOWN:
    case TYPE_KEY_UP:
    case TYPE_KEY_CHAR:
      // Drops the character part of a character event: character 65 with key 52 is stored as 65 *
      // 256 + 52 = 16692, and its low byte is 52, "a".
      return keyName(m_code & 0xFF);
    case TYPE_STYLUS_DOWN:
    case TYPE_STYLUS_UP:
      return buttonName(m_code);
    default:
      return nullptr;
  }
}
