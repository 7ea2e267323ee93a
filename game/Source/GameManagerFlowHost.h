// The game-flow host of the running game: parameters, pushes, pops, the next
// state and the refresh flag go to the GameManager, the menu's depth is read
// from the state stack, the fade to the shared effect layers, and the
// chapter title to the main menu's loading layer. wireGame installs it.
// Main thread only.
#pragma once
#include "GameFlowHost.h"

class GameManagerFlowHost : public GameFlowHost {
 public:
  void setParameter(const KivWString& text) override;
  KivWString getParameter(const KivWString& key) override;
  void removeParameter(const KivWString& key) override;
  void pushState(const KivWString& className) override;
  void setNextState(const KivWString& className) override;
  void popStates(unsigned count) override;
  void setRefresh() override;
  int statesAbove(const KivWString& className) override;
  void setEffectLayerFade(float target, float rate) override;
  void setChapterTitleVisible(bool visible) override;

  // The one host the game installs.
  static GameManagerFlowHost* get();
};
