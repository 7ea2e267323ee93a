// The records keyboard and pointer input reach the engine in: a KeyEvent per
// key press or release, a StylusEvent per pointer press, release or move, and
// the PCInputEvent record that PCInputListener folds every callback into.
// Plain values, passed by copy; main thread only.
#pragma once
#include <cstdint>

// Engine key codes. The digits, punctuation and letters run in blocks:
// KEY_0 + n is the digit n, KEY_A + n the n-th letter, and 27 to 51 are the
// punctuation keys named by their character (see keyName).
enum KivKey : uint16_t {
  KEY_NONE = 0,
  KEY_LEFT = 1,
  KEY_RIGHT = 2,
  KEY_UP = 3,
  KEY_DOWN = 4,
  KEY_SELECT = 5,
  KEY_0 = 6,
  KEY_ASTERISK = 16,
  KEY_HASH = 17,
  KEY_SOFT_LEFT = 18,
  KEY_SOFT_RIGHT = 19,
  KEY_CLEAR = 20,
  KEY_BACKSPACE = 21,
  KEY_TAB = 22,
  KEY_ENTER = 23,
  KEY_PAUSE = 24,
  KEY_ESCAPE = 25,
  KEY_SPACE = 26,
  KEY_EXCLAIM = 27,
  KEY_A = 52,
  KEY_DELETE = 78,
  KEY_KP0 = 79,
  KEY_KP5 = 84,
  KEY_KP_PERIOD = 89,
  KEY_INSERT = 96,
  KEY_F1 = 101,
  KEY_F4 = 104,  // the game ends the program on this code (only Alt+F4 gives it)
  KEY_F5 = 105,
  KEY_NUMLOCK = 116,
  KEY_MODE = 129,
  KEY_HELP = 130,
  KEY_PRINT = 131,
  KEY_MENU = 134,
  KEY_EURO = 136,
  KEY_COUNT = 137,  // the number of real codes; never produced by a key
};

// Pointer buttons; SDL buttons beyond the wheel arrive as SDL number + 6.
enum KivButton : uint16_t {
  BUTTON_NONE = 0,
  BUTTON_LEFT = 1,
  BUTTON_RIGHT = 2,
  BUTTON_MIDDLE = 3,
  BUTTON_WHEEL_UP = 4,
  BUTTON_WHEEL_DOWN = 5,
  BUTTON_NAMED_COUNT = 6,
};

// The name of an engine key code 0 to 137 ("none", "left", ..., "count");
// null for 138 and above.
const char* keyName(unsigned code);
// "none", "left", "right", "middle", "wheelup", "wheeldown" for 0 to 5; null
// for any other button.
const char* buttonName(unsigned button);

class Event {
 public:
  virtual ~Event() = default;
};

struct KeyEvent : public Event {
  enum Kind : uint16_t { KIND_PRESS = 0, KIND_RELEASE = 1, KIND_CHAR = 2, KIND_OTHER = 5 };

  KeyEvent() = default;
  KeyEvent(uint16_t key, uint16_t kind, uint16_t character) : key(key), kind(kind), character(character) {}

  uint16_t key = KEY_NONE;  // engine key code
  uint16_t kind = KIND_PRESS;
  uint16_t character = 0;  // Unicode unit; 0 for keys without a character
};

struct StylusEvent : public Event {
  enum Kind : uint16_t { KIND_DOWN = 0, KIND_UP = 1, KIND_MOVE = 2, KIND_NONE = 4 };

  StylusEvent() = default;
  StylusEvent(uint16_t button, uint16_t kind, uint16_t x, uint16_t y, int16_t dx = 0, int16_t dy = 0)
      : button(button), kind(kind), x(x), y(y), dx(dx), dy(dy) {}

  uint16_t button = BUTTON_NONE;  // move events carry BUTTON_RIGHT
  uint16_t kind = KIND_NONE;
  uint16_t x = 0;  // position in the 1024 x 768 virtual screen
  uint16_t y = 0;
  int16_t dx = 0;  // relative motion in virtual units, move events only
  int16_t dy = 0;
};

class PCInputEvent : public Event {
 public:
  enum Type : uint32_t {
    TYPE_NONE = 0,
    TYPE_KEY_DOWN = 1,
    TYPE_KEY_UP = 2,
    TYPE_KEY_CHAR = 3,  // code = character * 256 + key
    TYPE_STYLUS_DOWN = 4,
    TYPE_STYLUS_MOVE = 5,
    TYPE_STYLUS_UP = 6,
  };

  unsigned getType() const { return m_type; }
  void setType(unsigned type) { m_type = type; }
  unsigned getCode() const { return m_code; }
  void setCode(unsigned code) { m_code = code; }
  unsigned short getX() const { return m_x; }
  unsigned short getY() const { return m_y; }
  void setPosition(unsigned short x, unsigned short y) {
    m_x = x;
    m_y = y;
  }

  // Key types: the name of the code's low 8 bits (null at 138 and above);
  // stylus down and up: the button's name (null at 6 and above); null for a
  // move and any other type.
  const char* getName() const;

 private:
  uint32_t m_type = TYPE_NONE;
  uint32_t m_code = 0;
  uint16_t m_x = 0;
  uint16_t m_y = 0;
};
