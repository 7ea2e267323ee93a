// GameFlowHost: what the game-flow model asks of the screens around it: the
// game manager's text parameters, its pushes, pops, next state and refresh
// flag, the depth of the main menu on the state stack, the shared effect
// layers' fade and the loading layer's chapter title. The main menu talks to
// the current host only; the default one keeps the parameters in memory and
// has no state stack (pushes, pops and fades go nowhere), so the model runs
// headless. Main thread only.
#pragma once
#include "KivMap.h"
#include "KivWString.h"

class GameFlowHost {
 public:
  virtual ~GameFlowHost() = default;

  // "key=value" split at the first '=': an empty value removes the key, else
  // it is set; a text without '=' removes the key equal to the whole text.
  virtual void setParameter(const KivWString& text);
  virtual KivWString getParameter(const KivWString& key);
  virtual void removeParameter(const KivWString& key);

  // Queues a push of the named state class with no state kept drawn beneath.
  virtual void pushState(const KivWString& className) { (void)className; }
  // The state pushed once the state stack is idle.
  virtual void setNextState(const KivWString& className) { (void)className; }
  virtual void popStates(unsigned count) { (void)count; }
  // Asks the top state to restart its music (the menu's refresh) once the
  // pushes and pops are applied.
  virtual void setRefresh() {}
  // The number of states above the topmost state of the class on the stack,
  // -1 when the class is not on it.
  virtual int statesAbove(const KivWString& className) {
    (void)className;
    return -1;
  }
  // The shared "Glow" and "Dust" layers fade towards target at rate per second.
  virtual void setEffectLayerFade(float target, float rate) {
    (void)target;
    (void)rate;
  }
  // Shows or hides the chapter title of the main menu's loading layer.
  virtual void setChapterTitleVisible(bool visible) { (void)visible; }

  // The host the game flow uses now (never null).
  static GameFlowHost* current();
  // Installs host; null restores the default. Returns the previous one
  // (null when the default was installed).
  static GameFlowHost* install(GameFlowHost* host);
  // Deletes the default host with its parameters (tests); the next current()
  // makes a fresh one.
  static void deleteDefault();

 private:
  KivMap<KivWString, KivWString> m_parameters;
};
