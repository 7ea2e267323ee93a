/*
 * Translates SDL key and mouse events into the engine's KeyEvent and StylusEvent, with a table of
 * symbol runs for keys and scaling helpers for the pointer. The two make functions fill the
 * caller's event and keep no state between calls. Button numbers are mapped in both directions, by
 * engineButton for events and by isButtonInMouseState for held buttons, so the two switches must
 * stay in agreement.
 */
#include "SDLInputTranslation.h"

#include "SaturatingCast.h"

namespace {

constexpr unsigned kVirtualWidth = 1024;
constexpr unsigned kVirtualHeight = 768;

// Runs of consecutive SDL symbols that map onto consecutive engine codes.
struct KeyRun {
  int firstSymbol;
  int lastSymbol;
  uint16_t firstCode;
};

// Both sides of a run must be consecutive, because engineKeyCode adds the symbol's offset to
// firstCode: SDLK_SEMICOLON is one past SDLK_COLON, so it gives 39 + 1 = 40. The runs do not
// overlap, so their order does not affect the result.
constexpr KeyRun kKeyRuns[] = {
    {SDLK_BACKSPACE, SDLK_TAB, KEY_BACKSPACE},  // tab follows backspace in both
    {SDLK_CLEAR, SDLK_CLEAR, KEY_CLEAR},
    {SDLK_RETURN, SDLK_RETURN, KEY_ENTER},
    {SDLK_PAUSE, SDLK_PAUSE, KEY_PAUSE},
    {SDLK_ESCAPE, SDLK_ESCAPE, KEY_ESCAPE},
    {SDLK_SPACE, SDLK_SPACE, KEY_SPACE},
    {SDLK_EXCLAIM, SDLK_QUOTEDBL, KEY_EXCLAIM},
    {SDLK_HASH, SDLK_HASH, KEY_HASH},
    {SDLK_DOLLAR, SDLK_DOLLAR, 29},
    {SDLK_AMPERSAND, SDLK_QUOTE, 30},
    {SDLK_LEFTPAREN, SDLK_RIGHTPAREN, 32},
    {SDLK_ASTERISK, SDLK_ASTERISK, KEY_ASTERISK},
    {SDLK_PLUS, SDLK_SLASH, 34},
    {SDLK_0, SDLK_9, KEY_0},
    {SDLK_COLON, SDLK_AT, 39},
    {SDLK_LEFTBRACKET, SDLK_BACKQUOTE, 46},
    {SDLK_a, SDLK_z, KEY_A},
    {SDLK_DELETE, SDLK_DELETE, KEY_DELETE},
    {SDLK_KP0, SDLK_KP_EQUALS, KEY_KP0},
    {SDLK_UP, SDLK_UP, KEY_UP},
    {SDLK_DOWN, SDLK_DOWN, KEY_DOWN},
    {SDLK_RIGHT, SDLK_RIGHT, KEY_RIGHT},
    {SDLK_LEFT, SDLK_LEFT, KEY_LEFT},
    {SDLK_INSERT, SDLK_PAGEDOWN, KEY_INSERT},
    {SDLK_F1, SDLK_F15, KEY_F1},
    {SDLK_NUMLOCK, SDLK_MODE, KEY_NUMLOCK},
    {SDLK_HELP, SDLK_EURO, KEY_HELP},
};

float axisScale(unsigned virtualSize, unsigned surfaceSize) {
  return surfaceSize == 0 ? 1.0f : static_cast<float>(virtualSize) / static_cast<float>(surfaceSize);
}

uint16_t scalePosition(uint16_t position, float scale) {
  // SDL keeps positions in unsigned 16 bits; a captured pointer outside the
  // window arrives wrapped around from below 0.
  const int signedPosition = static_cast<int16_t>(position);
  // A raw 65535 has become -1 by now and gives 0, as does every raw value from 32768 up.
  if (signedPosition <= 0) return 0;
  return saturatingCast<uint16_t>(static_cast<float>(signedPosition) * scale);
}

int16_t scaleMotion(int16_t motion, float scale) {
  // The sign is kept, so leftward and upward motion stays negative. Scaling can leave the 16-bit
  // range: 20000 at scale 2 is 40000, above the int16_t maximum of 32767.
  return saturatingCast<int16_t>(static_cast<float>(motion) * scale);
}

uint16_t engineButton(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return BUTTON_LEFT;
    case SDL_BUTTON_MIDDLE:
      return BUTTON_MIDDLE;
    case SDL_BUTTON_RIGHT:
      return BUTTON_RIGHT;
    case SDL_BUTTON_WHEELUP:
      return BUTTON_WHEEL_UP;
    case SDL_BUTTON_WHEELDOWN:
      return BUTTON_WHEEL_DOWN;
    default:
      // The offset keeps other SDL numbers clear of the engine's 1 to 5: SDL button 6 becomes 12.
      return static_cast<uint16_t>(sdlButton + 6);
  }
}

}  // namespace

uint16_t engineKeyCode(int sdlKey, unsigned sdlModifiers) {
  // F4 lies inside the F1 to F15 run, so it has to be decided before the table is searched.
  if (sdlKey == SDLK_F4) return (sdlModifiers & KMOD_ALT) != 0 ? KEY_F4 : KEY_F5;
  for (const KeyRun& run : kKeyRuns) {
    if (sdlKey >= run.firstSymbol && sdlKey <= run.lastSymbol)
      return static_cast<uint16_t>(run.firstCode + (sdlKey - run.firstSymbol));
  }
  return KEY_NONE;
}

void makeKeyEvent(KeyEvent& out, const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      out.kind = KeyEvent::KIND_PRESS;
      break;
    case SDL_KEYUP:
      out.kind = KeyEvent::KIND_RELEASE;
      break;
    default:
      out.kind = KeyEvent::KIND_OTHER;
      break;
  }
  // The key member of the union is read whatever the event type, so character and key carry
  // meaning only for key events.
  out.character = event.key.keysym.unicode;
  out.key = engineKeyCode(event.key.keysym.sym, event.key.keysym.mod);
}

void makeStylusEvent(StylusEvent& out, const SDL_Event& event, unsigned surfaceWidth,
                     unsigned surfaceHeight) {
  // Each axis has its own scale: on a 512 x 768 surface x doubles and y stays as it is.
  const float sx = axisScale(kVirtualWidth, surfaceWidth);
  const float sy = axisScale(kVirtualHeight, surfaceHeight);
  if (event.type == SDL_MOUSEMOTION) {
    out.button = BUTTON_RIGHT;
    out.kind = StylusEvent::KIND_MOVE;
    out.x = scalePosition(event.motion.x, sx);
    out.y = scalePosition(event.motion.y, sy);
    out.dx = scaleMotion(event.motion.xrel, sx);
    out.dy = scaleMotion(event.motion.yrel, sy);
    return;
  }
  // Every type but motion is read through the union's button member, so callers should pass only
  // mouse events.
  out.button = engineButton(event.button.button);
  out.kind = event.type == SDL_MOUSEBUTTONUP ? StylusEvent::KIND_UP : StylusEvent::KIND_DOWN;
  out.x = scalePosition(event.button.x, sx);
  out.y = scalePosition(event.button.y, sy);
  // Button events carry no relative motion; zeroing stops a reused event from keeping an older
  // one.
  out.dx = 0;
  out.dy = 0;
}

bool isButtonInMouseState(uint8_t sdlButtonMask, unsigned short engineButton) {
  int sdlButton;
  switch (engineButton) {
    case BUTTON_LEFT:
      sdlButton = SDL_BUTTON_LEFT;
      break;
    case BUTTON_RIGHT:
      sdlButton = SDL_BUTTON_RIGHT;
      break;
    case BUTTON_MIDDLE:
      sdlButton = SDL_BUTTON_MIDDLE;
      break;
    case BUTTON_WHEEL_UP:
      sdlButton = SDL_BUTTON_WHEELUP;
      break;
    case BUTTON_WHEEL_DOWN:
      sdlButton = SDL_BUTTON_WHEELDOWN;
      break;
    default:
      return false;
  }
  // SDL_BUTTON(n) is the bit 1 << (n - 1), so the engine's right button, 2, becomes SDL's 3 and
  // tests mask bit 4.
  return (sdlButtonMask & SDL_BUTTON(sdlButton)) != 0;
}

bool isSdlMouseButtonDown(unsigned short engineButton) {
  return isButtonInMouseState(SDL_GetMouseState(nullptr, nullptr), engineButton);
}
