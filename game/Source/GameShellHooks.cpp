/*
 * Keeps four function pointers that are never null: each starts at a function that does nothing,
 * and a setter given null puts that function back. The forwarding calls at the end can therefore
 * call through them without a check.
 */
#include "GameShellHooks.h"

namespace {

void quitNothing() {}
void requestNothing(bool) {}
void cursorNothing(const char*) {}
void gammaNothing(float) {}

GameShellHooks::Quit g_quit = &quitNothing;
GameShellHooks::RequestFullScreen g_request = &requestNothing;
GameShellHooks::SetCursor g_cursor = &cursorNothing;
GameShellHooks::SetGamma g_gamma = &gammaNothing;

// Hands back the hook that was in the slot, so a caller can reinstall it later. Example:
// setQuit(nullptr) stores quitNothing and returns the earlier hook.
template <class Hook>
Hook swapHook(Hook& slot, Hook hook, Hook fallback) {
  Hook previous = slot;
  slot = hook ? hook : fallback;
  return previous;
}

}  // namespace

GameShellHooks::Quit GameShellHooks::setQuit(Quit hook) { return swapHook(g_quit, hook, &quitNothing); }
GameShellHooks::RequestFullScreen GameShellHooks::setRequestFullScreen(RequestFullScreen hook) {
  return swapHook(g_request, hook, &requestNothing);
}
GameShellHooks::SetCursor GameShellHooks::setSetCursor(SetCursor hook) {
  return swapHook(g_cursor, hook, &cursorNothing);
}
GameShellHooks::SetGamma GameShellHooks::setSetGamma(SetGamma hook) {
  return swapHook(g_gamma, hook, &gammaNothing);
}

void GameShellHooks::quit() { g_quit(); }
void GameShellHooks::requestFullScreen(bool fullScreen) { g_request(fullScreen); }
void GameShellHooks::setCursor(const char* name) { g_cursor(name); }
void GameShellHooks::setGamma(float value) { g_gamma(value); }
