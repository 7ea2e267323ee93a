// A game state with tooltips, popups and a slider, on the real stack: the
// "Journal" placeholder's file holds the animations "fadeInTooltip",
// "fadeIn", "fadeOut" and "wobble", a game layer of tooltip actors (two
// overlapping, a twin of the first's text, two disabled, one naming a
// parameter), two sliders, a cursor layer with the "tooltip" text actor and
// the popups "OptionsLayer" and "ProgressScreenLayer". A Probe state records
// the events its onUIEvent hears.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "GameTestFixture.h"
#include "PlaceholderStates.h"
#include "UIActorText.h"
#include "UICommand.h"
#include "UILayer.h"

inline const char* kFadeAnimations = R"(
  <GxAnim2DAttribute>
    <Animation id="fadeInTooltip" maxFrame="10">
      <KeyFrames key="0" color="255,255,255" colorMask="0,0,0,0"/>
      <KeyFrames key="10" color="255,255,255" colorMask="0,0,0,255"/>
    </Animation>
    <Animation id="fadeIn" maxFrame="10">
      <KeyFrames key="0" color="255,255,255" colorMask="0,0,0,0"/>
      <KeyFrames key="10" color="255,255,255" colorMask="0,0,0,255"/>
    </Animation>
    <Animation id="fadeOut" maxFrame="10">
      <KeyFrames key="0" color="255,255,255" colorMask="0,0,0,255"/>
      <KeyFrames key="10" color="255,255,255" colorMask="0,0,0,0"/>
    </Animation>
    <Animation id="wobble" maxFrame="10">
      <KeyFrames key="0" color="255,255,255" colorMask="0,0,0,255"/>
      <KeyFrames key="10" color="255,255,255" colorMask="0,0,0,255"/>
    </Animation>
  </GxAnim2DAttribute>)";

inline const char* kPopupLayers = R"(
  <UILayer id="GameLayer">
    <UIActor id="first" border="0,0,100,100" position="0,0" tooltip="$First"/>
    <UIActor id="over" border="0,0,100,100" position="50,0" tooltip="$Over"/>
    <UIActor id="twin" border="0,0,100,100" position="200,0" tooltip="$First"/>
    <UIActor id="plain" border="0,0,100,100" position="400,0" enabled="false" tooltip="$Plain"/>
    <UIActor id="both" border="0,0,100,100" position="600,0" enabled="false" tooltip="$On"
             disabled-tooltip="$Off"/>
    <UIActor id="param" border="0,0,100,100" position="800,0" tooltip="${tip.key}"/>
    <UIActor id="slider" border="0,0,20,20" position="100,200" bounds="100,200,300,0" target="Probe"/>
    <UIActor id="short" border="0,0,20,20" position="100,400" bounds="1,2,3" target="Probe"/>
    <UIActor id="aimless" border="0,0,20,20" position="100,500" bounds="100,500,300,0"/>
    <UIActor id="out" border="0,0,20,20" position="0,600" outAnim="wobble" donotenable="true"/>
    <UIActor id="hiddenOut" border="0,0,20,20" position="0,640" outAnim="wobble" visible="false"/>
  </UILayer>
  <UILayer id="CursorLayer">
    <UIActor id="Cursor" border="0,0,8,8"/>
    <UIActor id="tooltip" class="UIActorText" text=""/>
  </UILayer>
  <UILayer id="LoadingLayer">
    <UIActor id="loadingChapterGroupDesc" class="UIActorText" text="$Loading"/>
  </UILayer>
  <UILayer id="OptionsLayer">
    <UIActor id="ok" border="0,0,10,10"/>
    <UIActor id="still" donotanimate="true"/>
    <UIActor id="gone" visible="false"/>
  </UILayer>
  <UILayer id="ProgressScreenLayer">
    <UIActor id="bar"/>
  </UILayer>)";

// A placeholder screen of its own class that records what its onUIEvent
// hears as "name>target".
class Probe : public PlaceholderState {
 public:
  explicit Probe(const char* name = "Probe") : PlaceholderState(name) { setClassID(KivWString(name).hash()); }
  void onUIEvent(KivUIEvent::UIEvent& event) override {
    heard.push_back(narrow(event.event) + ">" + narrow(event.target));
    GameState::onUIEvent(event);
  }
  std::vector<std::string> heard;
};

class PopupStateTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    addState("Probe", std::string(kFadeAnimations) + kPopupLayers);
    GameUIManager::setHoldBack(-1);
  }
  // Pushes a Probe on the stack (the stack owns it).
  Probe* pushProbe(const char* name = "Probe") {
    auto* probe = new Probe(name);
    stack().pushState(probe);
    for (int i = 0; i < 4 && stack().getCurrentState() != probe; ++i) frame();
    return probe;
  }
  static UILayer* layer(GameState* s, const char* id) { return s->getUIManager()->getLayer(KivWString(id)); }
  static UIActor* actor(GameState* s, const char* layerId, const char* id) {
    return layer(s, layerId)->getActor(KivWString(id));
  }
  static UIActorText* tooltipOf(GameState* s) {
    return dynamic_cast<UIActorText*>(actor(s, "CursorLayer", "tooltip"));
  }
  static void run(GameState* s, const char* name, const char* param = nullptr, const char* target = nullptr) {
    UICommand c;
    c.setCommand(KivWString(name));
    c.setParam(param);
    if (target) c.setTarget(KivWString(target));
    s->onCommand(c);
  }
  static void send(GameState* s, const char* name, const char* target = "") {
    KivUIEvent::UIEvent e;
    e.event = KivWString(name);
    e.target = KivWString(target);
    s->onUIEvent(e);
  }
  // The graphics manager's render list, in drawing order.
  static std::vector<GxLayer*> drawn() {
    std::vector<GxLayer*> out;
    for (GxLayer* l : GraphicsManager::getInstance()->getRenderList()) out.push_back(l);
    return out;
  }
  static bool playing(UIActor* a) { return a->getKeyFrameAnimation() != nullptr; }
  // How often the log holds exactly that line.
  size_t logged(const std::string& line) const {
    const std::vector<std::string> lines = m_log.messages();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
};
