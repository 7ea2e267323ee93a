// MiniGame: the game state every minigame derives from. It adds what the five
// games share: the common package "MinigameCommon" with its two layers
// ("MinigameCommonLayer" behind everything, "MinigameHudLayer" with the skip
// and menu buttons), the hidden-object HUD's controls hidden, a skip button
// that becomes usable after a delay, the commands "MinigameSkip" and
// "MinigameMenu", the points handed to the profile, the count-down text
// settings of the state's "global_properties" and a table of named variables
// from the game's XML element.
//
// A game calls setupUI from its own set-up, updateSkipButton from its
// update, and sets its points before awardPoints. Main thread only.
#pragma once
#include <cstdint>

#include "GameState.h"
#include "KivMap.h"
#include "KivWString.h"

class TiXmlElement;

class MiniGame : public GameState {
 public:
  static constexpr int32_t kFrameDelay = 10;
  static constexpr float kSkipDelay = 10.0f;

  MiniGame() = default;
  ~MiniGame() override = default;

  // The main menu's resources released (when there is a menu), then the
  // package "MinigameCommon" loaded (not reloaded, every kind).
  void loadResources() override;
  // The game state's load, then "show_interval", "red_start" and
  // "red_interval" (integers) and "time_delay" (a number) of
  // "global_properties"; an attribute the style lacks leaves its setting.
  void loadStateXml(const KivWString& path) override;
  // The game state's set-up; the common layer shown at the back, the
  // minigame HUD shown with "SKIP_BTN" sent "disableEvent"; the
  // hidden-object HUD's controls hidden and the HUD brought to the front,
  // then the cursor layer; the skip and frame delays restarted; the tooltip
  // hidden and shown again at the pointer.
  void setupUI() override;
  // "MinigameSkip" (no points, the game flow moves on, one pop) and
  // "MinigameMenu" (back to the main menu); the first of them ends the game:
  // later ones are ignored. Anything else goes to the game state.
  void onCommand(UICommand& command) override;

  // False for the first kFrameDelay calls after set-up (their steps hold
  // the loading time); then counts the skip delay down and, when it reaches
  // 0 or below, sends "enableEvent" to "SKIP_BTN" and "SKIP_BTN_text" of the
  // minigame HUD once; true.
  bool updateSkipButton(float seconds);
  // Every "Variable" child of element in document order: its "value"
  // (empty without one) under its "name"; a name already held keeps its
  // first value. Null adds nothing.
  void parseVariables(const TiXmlElement* element);
  // The variable's value as a number; 0.0 when there is none of that name.
  float getVariableFloat(const KivWString& name) const;
  // The profile's "currentPoints" += the points; "incrementNextAutoPlay" :=
  // true; the tooltip hidden.
  virtual void awardPoints();

  int32_t getPoints() const { return m_points; }
  void setPoints(int32_t points) { m_points = points; }
  float getSkipDelay() const { return m_skipDelay; }
  // A game that must not be skipped any more sets -1.
  void setSkipDelay(float seconds) { m_skipDelay = seconds; }
  int32_t getFrameDelay() const { return m_frameDelay; }
  UILayerPtr* getCommonLayer() const { return m_pCommonLayer; }
  UILayerPtr* getMinigameHudLayer() const { return m_pMinigameHudLayer; }
  const KivMap<KivWString, KivWString>& getVariables() const { return m_variables; }

 private:
  // The minigame HUD inactive but still drawn.
  void freezeMinigameHud();
  void skip();
  void backToMenu();

  int32_t m_points = 0;
  UILayerPtr* m_pCommonLayer = nullptr;
  UILayerPtr* m_pMinigameHudLayer = nullptr;
  KivMap<KivWString, KivWString> m_variables;
  int32_t m_frameDelay = 0;
  float m_skipDelay = 0.0f;
  bool m_leaving = false;
};
