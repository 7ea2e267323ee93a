// Turns SDL 1.2 keyboard and mouse events into engine input events. Pure
// functions of the event (and of the video surface's size for the pointer),
// so the shell's event loop calls them and tests call them without a window.
// Main thread only, like the event loop.
#pragma once
#include <SDL.h>

#include <cstdint>

#include "InputEvent.h"

// The engine key code of an SDL key symbol, 0 for symbols without one. F4
// gives KEY_F4 only while the modifiers hold an Alt key and KEY_F5 otherwise,
// so that only Alt+F4 reads as the quit key.
uint16_t engineKeyCode(int sdlKey, unsigned sdlModifiers);

// Kind press for SDL_KEYDOWN, release for SDL_KEYUP, KIND_OTHER for any other
// event type; the character is the event's Unicode unit (SDL's Unicode
// translation must be on; SDL key repeat stays off, the keyboard manager
// repeats keys itself).
void makeKeyEvent(KeyEvent& out, const SDL_Event& event);

// Motion and button events, scaled from the video surface's size to the
// 1024 x 768 virtual screen. Motion carries BUTTON_RIGHT, kind move and the
// scaled relative motion; button events map SDL's middle (2) to
// BUTTON_MIDDLE and right (3) to BUTTON_RIGHT, buttons past the wheel to the
// SDL number + 6, kind up for SDL_MOUSEBUTTONUP and down otherwise. A
// position left of or above the window (SDL hands it over as a wrapped
// 16-bit value while the pointer is captured) reads as 0. A surface size of
// 0 counts as the virtual size.
void makeStylusEvent(StylusEvent& out, const SDL_Event& event, unsigned surfaceWidth, unsigned surfaceHeight);

// Whether an engine button (1 left, 2 right, 3 middle, 4 wheel up, 5 wheel
// down) is held in an SDL mouse-button state mask; any other button: false.
bool isButtonInMouseState(uint8_t sdlButtonMask, unsigned short engineButton);
// The same against SDL's current mouse state (SDL_GetMouseState). SDL follows
// only real pointer input there, not pushed events.
bool isSdlMouseButtonDown(unsigned short engineButton);
