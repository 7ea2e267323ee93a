// SampleScreen: the demo's UI sample as a game state (class
// "SampleScreen"): the "UIManager" "SampleScreen" of "UI/Sample.xml" (its
// main, options, scene and keyboard pages over its "backdrop" layer, the
// state's game layer). The game's UI manager has no
// active layer, so the screen shows one page at a time itself: its initial
// layer first, then the page named by each "setLayer" command (the one
// shown before is unlisted and stops hearing input; pages stay loaded). A
// drag while the "scene" page shows pans that page's primary parallax plane
// by the pointer's move (moveBy; the other planes follow). Escape pops the
// state; so does the file's "pop" command. Main thread only.
#pragma once
#include "GameState.h"

class UIActorParallax;

class SampleScreen : public GameState {
 public:
  SampleScreen();
  virtual const char* getClassName() const { return "SampleScreen"; }
  // The "UI" package.
  void loadResources() override;
  void initState() override;
  void onStylusMove(const StylusEvent& e) override;
  // Escape (the "buttonPress" of the page shown) asks for one pop;
  // everything else is GameState's.
  void onUIEvent(KivUIEvent::UIEvent& event) override;
  // The page shown stops hearing input as well; when removed it is
  // unlisted and forgotten.
  void exit(bool removed) override;
  // The page shown hears input again.
  void resume() override;
  // "setLayer": showPage; the rest is GameState's.
  void onCommand(UICommand& command) override;

  // Loads the page of that id if need be, hides the one shown and shows it.
  // An unknown id is logged ("Sample screen: no page \"%s\"") and changes
  // nothing.
  void showPage(const KivWString& id);
  // The id of the page shown; empty before the first.
  KivWString getPageId() const;
  // The primary plane of the "scene" page while it shows, else null.
  UIActorParallax* getScenePrimary() const;

 private:
  UILayerPtr* m_pPage = nullptr;
};
