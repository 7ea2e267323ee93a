// The sixteen game-state classes as placeholder screens until each screen is
// built: each names its layers "GameLayer", "CursorLayer" and
// "LoadingLayer", and its initState loads "States/<ClassName>.xml", then
// sets the UI up. "IntroScreen" loads the "States" and "Sound" packages
// first; "ShowScreen" shows the UI file the game manager gave it. The five
// minigames are minigames already: they also read the variables of their
// file's element named after the class, and their update counts the skip
// delay down. Main thread only.
#pragma once
#include "GameState.h"
#include "MiniGame.h"

class PlaceholderState : public GameState {
 public:
  explicit PlaceholderState(const char* className);
  virtual const char* getClassName() const { return m_className; }
  void initState() override;

 private:
  const char* m_className;
};

class IntroScreen : public PlaceholderState {
 public:
  IntroScreen() : PlaceholderState("IntroScreen") {}
  void loadResources() override;
};

class ShowScreen : public PlaceholderState {
 public:
  ShowScreen() : PlaceholderState("ShowScreen") {}
  void setShowFile(const KivWString& file) { m_file = file; }
  const KivWString& getShowFile() const { return m_file; }
  void initState() override;

 private:
  KivWString m_file;
};

class PlaceholderMiniGame : public MiniGame {
 public:
  explicit PlaceholderMiniGame(const char* className);
  virtual const char* getClassName() const { return m_className; }
  void initState() override;
  void update(float seconds) override;

 private:
  const char* m_className;
};

// The factories of the sixteen classes, in the game manager's order, then
// the demo's "SampleScreen".
void registerPlaceholderStates();
