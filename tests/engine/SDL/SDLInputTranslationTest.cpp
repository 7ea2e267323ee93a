/*
 * Checks how SDL input becomes the engine's key codes, key events and stylus events, using tables
 * of inputs and expected results. Small builders make the SDL events that go through makeKeyEvent
 * and makeStylusEvent. Output objects start filled with a marker value that no row expects, so a
 * field left unwritten fails its check. Pointer cases also carry the surface size, because
 * positions and movements are scaled to a 1024 x 768 virtual screen.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "SDLInputTranslation.h"

namespace {

// Makes a missing name fail as an ordinary string mismatch; building a std::string from a null
// pointer would be undefined behaviour.
std::string nameOr(const char* name) { return name ? name : "<null>"; }

// Every SDL symbol with an engine code, named by the engine name it must give.
std::map<int, std::string> expectedKeyNames() {
  std::map<int, std::string> m = {
      {SDLK_BACKSPACE, "backspace"},
      {SDLK_TAB, "tab"},
      {SDLK_CLEAR, "clear"},
      {SDLK_RETURN, "enter"},
      {SDLK_PAUSE, "pause"},
      {SDLK_ESCAPE, "esc"},
      {SDLK_SPACE, "space"},
      {SDLK_EXCLAIM, "!"},
      {SDLK_QUOTEDBL, "\""},
      {SDLK_HASH, "#"},
      {SDLK_DOLLAR, "$"},
      {SDLK_AMPERSAND, "&"},
      {SDLK_QUOTE, "'"},
      {SDLK_LEFTPAREN, "("},
      {SDLK_RIGHTPAREN, ")"},
      {SDLK_ASTERISK, "*"},
      {SDLK_PLUS, "+"},
      {SDLK_COMMA, ","},
      {SDLK_MINUS, "-"},
      {SDLK_PERIOD, "."},
      {SDLK_SLASH, "/"},
      {SDLK_COLON, ":"},
      {SDLK_SEMICOLON, ";"},
      {SDLK_LESS, "<"},
      {SDLK_EQUALS, "="},
      {SDLK_GREATER, ">"},
      {SDLK_QUESTION, "?"},
      {SDLK_AT, "@"},
      {SDLK_LEFTBRACKET, "["},
      {SDLK_BACKSLASH, "\\"},
      {SDLK_RIGHTBRACKET, "]"},
      {SDLK_CARET, "|"},
      {SDLK_UNDERSCORE, "_"},
      {SDLK_BACKQUOTE, "`"},
      {SDLK_DELETE, "delete"},
      {SDLK_KP_PERIOD, "kp."},
      {SDLK_KP_DIVIDE, "kp/"},
      {SDLK_KP_MULTIPLY, "kp*"},
      {SDLK_KP_MINUS, "kp-"},
      {SDLK_KP_PLUS, "kp+"},
      {SDLK_KP_ENTER, "kpenter"},
      {SDLK_KP_EQUALS, "kp="},
      {SDLK_UP, "up"},
      {SDLK_DOWN, "down"},
      {SDLK_RIGHT, "right"},
      {SDLK_LEFT, "left"},
      {SDLK_INSERT, "insert"},
      {SDLK_HOME, "home"},
      {SDLK_END, "end"},
      {SDLK_PAGEUP, "pageup"},
      {SDLK_PAGEDOWN, "pagedown"},
      {SDLK_F4, "f5"},  // without Alt
      {SDLK_NUMLOCK, "numlock"},
      {SDLK_CAPSLOCK, "capslock"},
      {SDLK_SCROLLOCK, "scrlock"},
      {SDLK_RSHIFT, "rshift"},
      {SDLK_LSHIFT, "lshift"},
      {SDLK_RCTRL, "rctrl"},
      {SDLK_LCTRL, "lctrl"},
      {SDLK_RALT, "ralt"},
      {SDLK_LALT, "lalt"},
      {SDLK_RMETA, "rmeta"},
      {SDLK_LMETA, "lmeta"},
      {SDLK_LSUPER, "lsuper"},
      {SDLK_RSUPER, "rsuper"},
      {SDLK_MODE, "mode"},
      {SDLK_HELP, "help"},
      {SDLK_PRINT, "print"},
      {SDLK_SYSREQ, "sysreq"},
      {SDLK_BREAK, "break"},
      {SDLK_MENU, "menu"},
      {SDLK_POWER, "power"},
      {SDLK_EURO, "euro"},
  };
  // SDL numbers the digits consecutively on both the main block and the keypad, so one offset
  // serves both: i = 7 adds "7" and "kp7".
  for (int i = 0; i < 10; ++i) {
    m[SDLK_0 + i] = std::to_string(i);
    m[SDLK_KP0 + i] = "kp" + std::to_string(i);
  }
  for (int i = 0; i < 26; ++i) m[SDLK_a + i] = std::string(1, static_cast<char>('a' + i));
  // i = 4 is skipped because the list above already names F4 "f5", and the assignment would
  // overwrite it with "f4". F5 also gets "f5" here, so two symbols share that name.
  for (int i = 1; i <= 15; ++i)
    if (SDLK_F1 + i - 1 != SDLK_F4) m[SDLK_F1 + i - 1] = "f" + std::to_string(i);
  return m;
}

TEST(SDLInputTranslation, WholeKeyTable) {
  const auto expected = expectedKeyNames();
  // Covers the gaps between symbols and eight values past SDLK_LAST, so a symbol that gains a code
  // without an entry in the expected map fails too.
  for (int sym = 0; sym < SDLK_LAST + 8; ++sym) {
    const uint16_t code = engineKeyCode(sym, KMOD_NONE);
    const auto it = expected.find(sym);
    if (it == expected.end()) {
      EXPECT_EQ(code, KEY_NONE) << "SDL symbol " << sym;  // % and compose among them
    } else {
      EXPECT_EQ(nameOr(keyName(code)), it->second) << "SDL symbol " << sym;
    }
  }
  // A negative symbol must give no key either; the loop above tries only the upper bound.
  EXPECT_EQ(engineKeyCode(-1, KMOD_NONE), KEY_NONE);
}

// F4 gives its own code, 104, only while an Alt key is held, and otherwise 105, the same as F5.
// Either Alt counts, whatever other modifiers are down. The last three rows show that Alt leaves
// other keys alone.
TEST(SDLInputTranslation, F4NeedsAlt) {
  const struct {
    int sym;
    unsigned mod;
    uint16_t code;
  } cases[] = {
      {SDLK_F4, KMOD_NONE, 105},
      {SDLK_F4, KMOD_LALT, 104},
      {SDLK_F4, KMOD_RALT, 104},
      {SDLK_F4, KMOD_LALT | KMOD_LSHIFT | KMOD_NUM, 104},
      {SDLK_F4, KMOD_LCTRL | KMOD_MODE, 105},
      {SDLK_F5, KMOD_LALT, 105},
      {SDLK_F3, KMOD_LALT, 103},
      {SDLK_a, KMOD_LALT, 52},
  };
  for (const auto& c : cases) EXPECT_EQ(engineKeyCode(c.sym, c.mod), c.code) << c.sym << " mod " << c.mod;
}

// The type is the common first member of the SDL_Event union, so both assignments write the same
// byte. key.state is not set, so press or release has to follow from the event type.
SDL_Event keyEvent(Uint8 type, SDLKey sym, Uint16 unicode, SDLMod mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = type;
  e.key.type = type;
  e.key.keysym.sym = sym;
  e.key.keysym.unicode = unicode;
  e.key.keysym.mod = mod;
  return e;
}

// Key code and character are independent: SDLK_WORLD_4 has no code but still passes on its
// character 0xE4. An event that is not a key event gets KIND_OTHER, with key and character still
// taken from the keyboard fields.
TEST(SDLInputTranslation, KeyEvents) {
  const struct {
    SDL_Event event;
    uint16_t key, kind, character;
  } cases[] = {
      {keyEvent(SDL_KEYDOWN, SDLK_a, 'A', KMOD_LSHIFT), 52, KeyEvent::KIND_PRESS, 'A'},
      {keyEvent(SDL_KEYUP, SDLK_a, 0), 52, KeyEvent::KIND_RELEASE, 0},
      {keyEvent(SDL_KEYDOWN, SDLK_F4, 0, KMOD_RALT), 104, KeyEvent::KIND_PRESS, 0},
      {keyEvent(SDL_KEYDOWN, SDLK_COMPOSE, 0), 0, KeyEvent::KIND_PRESS, 0},
      {keyEvent(SDL_KEYDOWN, SDLK_WORLD_4, 0xE4), 0, KeyEvent::KIND_PRESS, 0xE4},
      {keyEvent(SDL_MOUSEMOTION, SDLK_b, 'b'), 53, KeyEvent::KIND_OTHER, 'b'},
  };
  for (const auto& c : cases) {
    KeyEvent out(99, 99, 99);
    makeKeyEvent(out, c.event);
    EXPECT_EQ(out.key, c.key);
    EXPECT_EQ(out.kind, c.kind);
    EXPECT_EQ(out.character, c.character);
  }
}

SDL_Event buttonEvent(Uint8 type, Uint8 button, Uint16 x, Uint16 y) {
  SDL_Event e{};
  e.type = type;
  e.button.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motionEvent(Uint16 x, Uint16 y, Sint16 xrel, Sint16 yrel, Uint8 state = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.state = state;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.xrel = xrel;
  e.motion.yrel = yrel;
  return e;
}

struct StylusCase {
  SDL_Event event;
  unsigned width, height;
  uint16_t button, kind, x, y;
  int16_t dx, dy;
};

// Scaling drops the fraction towards zero: on 1440 x 1080, -15 * 1024 / 1440 = -10.67 gives -10,
// and 14 * 768 / 1080 = 9.96 gives 9. SDL buttons above 5 become their number plus 6, so 255 gives
// 261, which no longer fits a byte. Motion rows expect BUTTON_RIGHT even with the left button
// held.
TEST(SDLInputTranslation, ButtonMappingAndScaling) {
  // Positions count as signed 16-bit values: 65531 means -5 and is clamped to 0, while the
  // movement keeps its sign. On 256 x 192 the factor is 4, so x = 32767 would become 131068 and
  // stops at 65535, and dx stops at 32767. A 0 x 0 surface must not cause a division by zero.
  const StylusCase cases[] = {
      // The virtual size itself: no scaling.
      {buttonEvent(SDL_MOUSEBUTTONDOWN, 1, 100, 200), 1024, 768, BUTTON_LEFT, StylusEvent::KIND_DOWN, 100,
       200, 0, 0},
      {buttonEvent(SDL_MOUSEBUTTONUP, 1, 1023, 767), 1024, 768, BUTTON_LEFT, StylusEvent::KIND_UP, 1023, 767,
       0, 0},
      {buttonEvent(SDL_MOUSEBUTTONDOWN, 2, 5, 6), 1024, 768, BUTTON_MIDDLE, StylusEvent::KIND_DOWN, 5, 6, 0,
       0},
      {buttonEvent(SDL_MOUSEBUTTONUP, 3, 5, 6), 1024, 768, BUTTON_RIGHT, StylusEvent::KIND_UP, 5, 6, 0, 0},
      {buttonEvent(SDL_MOUSEBUTTONDOWN, 4, 0, 0), 1024, 768, BUTTON_WHEEL_UP, StylusEvent::KIND_DOWN, 0, 0, 0,
       0},
      {buttonEvent(SDL_MOUSEBUTTONUP, 5, 0, 0), 1024, 768, BUTTON_WHEEL_DOWN, StylusEvent::KIND_UP, 0, 0, 0,
       0},
      {buttonEvent(SDL_MOUSEBUTTONDOWN, 6, 0, 0), 1024, 768, 12, StylusEvent::KIND_DOWN, 0, 0, 0, 0},
      {buttonEvent(SDL_MOUSEBUTTONDOWN, 7, 0, 0), 1024, 768, 13, StylusEvent::KIND_DOWN, 0, 0, 0, 0},
      {buttonEvent(SDL_MOUSEBUTTONDOWN, 255, 0, 0), 1024, 768, 261, StylusEvent::KIND_DOWN, 0, 0, 0, 0},
      // Full screen on a 1080-line desktop: 1440 x 1080, scale 0.7111 both ways.
      {buttonEvent(SDL_MOUSEBUTTONDOWN, 1, 1439, 1079), 1440, 1080, BUTTON_LEFT, StylusEvent::KIND_DOWN, 1023,
       767, 0, 0},
      {buttonEvent(SDL_MOUSEBUTTONDOWN, 3, 720, 540), 1440, 1080, BUTTON_RIGHT, StylusEvent::KIND_DOWN, 512,
       384, 0, 0},
      {motionEvent(100, 100, -15, 14, SDL_BUTTON_LMASK), 1440, 1080, BUTTON_RIGHT, StylusEvent::KIND_MOVE, 71,
       71, -10, 9},
      // A smaller surface scales up.
      {motionEvent(256, 192, 3, -3), 512, 384, BUTTON_RIGHT, StylusEvent::KIND_MOVE, 512, 384, 6, -6},
      {buttonEvent(SDL_MOUSEBUTTONUP, 2, 511, 383), 512, 384, BUTTON_MIDDLE, StylusEvent::KIND_UP, 1022, 766,
       0, 0},
      // A pointer captured left of or above the window arrives wrapped.
      {motionEvent(static_cast<Uint16>(-5), static_cast<Uint16>(-1), -8, -1), 1024, 768, BUTTON_RIGHT,
       StylusEvent::KIND_MOVE, 0, 0, -8, -1},
      {buttonEvent(SDL_MOUSEBUTTONUP, 1, static_cast<Uint16>(-300), 40), 1440, 1080, BUTTON_LEFT,
       StylusEvent::KIND_UP, 0, 28, 0, 0},
      // Past the right edge on a tiny surface: saturates instead of wrapping.
      {motionEvent(32767, 10, 32767, 0), 256, 192, BUTTON_RIGHT, StylusEvent::KIND_MOVE, 65535, 40, 32767, 0},
      // No surface: taken as the virtual size.
      {motionEvent(10, 20, 1, 2), 0, 0, BUTTON_RIGHT, StylusEvent::KIND_MOVE, 10, 20, 1, 2},
  };
  for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
    const StylusCase& c = cases[i];
    StylusEvent out(77, 77, 77, 77, 77, 77);
    makeStylusEvent(out, c.event, c.width, c.height);
    EXPECT_EQ(out.button, c.button) << "case " << i;
    EXPECT_EQ(out.kind, c.kind) << "case " << i;
    EXPECT_EQ(out.x, c.x) << "case " << i;
    EXPECT_EQ(out.y, c.y) << "case " << i;
    EXPECT_EQ(out.dx, c.dx) << "case " << i;
    EXPECT_EQ(out.dy, c.dy) << "case " << i;
  }
}

// SDL_BUTTON(n) is bit n - 1, so middle is bit 1 and right is bit 2; the rows expecting false for
// those masks catch a swap of the two. With 0xFF every bit is set, yet BUTTON_NONE, 6 and 13 must
// still read as not held.
TEST(SDLInputTranslation, HeldButtonsInTheMouseState) {
  const struct {
    uint8_t mask;
    unsigned short button;
    bool held;
  } cases[] = {
      {SDL_BUTTON_LMASK, BUTTON_LEFT, true},
      {SDL_BUTTON_LMASK, BUTTON_RIGHT, false},
      {SDL_BUTTON_RMASK, BUTTON_RIGHT, true},
      {SDL_BUTTON_RMASK, BUTTON_MIDDLE, false},
      {SDL_BUTTON_MMASK, BUTTON_MIDDLE, true},
      {SDL_BUTTON_MMASK, BUTTON_RIGHT, false},
      {SDL_BUTTON(SDL_BUTTON_WHEELUP), BUTTON_WHEEL_UP, true},
      {SDL_BUTTON(SDL_BUTTON_WHEELDOWN), BUTTON_WHEEL_DOWN, true},
      {0xFF, BUTTON_NONE, false},
      {0xFF, 6, false},
      {0xFF, 13, false},
      {0, BUTTON_LEFT, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(isButtonInMouseState(c.mask, c.button), c.held)
        << "mask " << int(c.mask) << " button " << c.button;
}

}  // namespace
