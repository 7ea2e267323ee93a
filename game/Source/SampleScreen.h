// SampleScreen: what the placeholder root state shows until the game
// framework takes its place: the UI manager of "UI/Sample.xml"'s
// "SampleScreen" element, its initial layer active, updated every frame and
// hearing input (the manager listens to the input managers itself). Logs
// the screen it loaded and each layer it shows. Main thread only.
#pragma once
#include "UIListener.h"

class UIManager;

class SampleScreen : public UIListener {
 public:
  SampleScreen() = default;
  ~SampleScreen() override;
  SampleScreen(const SampleScreen&) = delete;
  SampleScreen& operator=(const SampleScreen&) = delete;

  // Loads the "UI" package, then builds the manager and activates its
  // initial layer. A missing file or element is logged ("Sample screen:
  // \"UI/Sample.xml\" has no UIManager \"SampleScreen\"") and leaves no
  // manager; false then.
  bool open();
  // Deletes the manager.
  void close();
  void update(float seconds);
  UIManager* getManager() const { return m_pManager; }

  // "activated" events: "Sample screen: showing layer \"%s\"".
  void onUIEvent(KivUIEvent::UIEvent& event) override;

 private:
  UIManager* m_pManager = nullptr;
};
