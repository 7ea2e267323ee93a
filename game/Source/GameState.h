// GameState: one game screen on the state stack. It owns its GameUIManager
// (loaded from the screen's XML file under "States/"), finds its game,
// cursor and loading layers there by the names its constructor set, shows
// and hides them as it is covered and uncovered, forwards pointer input to
// its hooks (presses and releases only while no buffered effect runs),
// plays its music, saves the profile when it stops being current and when
// it goes, and understands the shared UI command words (onCommand) and
// events (onUIEvent). Concrete screens override initState (which calls
// loadStateXml, then setupUI) and add their own words.
//
// The life on the stack: loadResources, isLoading (initState at the first
// poll), enter; update each frame while on top; exit(false) when covered,
// resume when uncovered; exit(true) when popped, then deletion. Main thread
// only.
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

#include "GameStateBase.h"
#include "InputListener.h"
#include "KivList.h"
#include "UIListener.h"

class BufferedEffect;
class GameUIManager;
class PageMeshCurl;
class ProfileStore;
class Serializer;
class TiXmlElement;
class UICommand;
class UIActor;
class UIStyle;
class XmlResource;
struct UILayerPtr;

class GameState : public GameStateBase, public UIListener {
 public:
  GameState();
  // Unregisters the name (unless orphaned or the root), deletes the UI
  // manager and the buffered effects, saves the profile.
  ~GameState() override;
  GameState(const GameState&) = delete;
  GameState& operator=(const GameState&) = delete;

  uint32_t getClassID() const override { return m_classId; }
  void setClassID(uint32_t id) { m_classId = id; }
  // Element "State" with id "GameState", the UI manager inside.
  void serialize(Serializer& w) override;

  void enter() override {}
  void exit(bool removed) override;
  void resume() override;
  void update(float seconds) override;
  void loadResources() override;

  // The resource at path (a missing one leaves no XML); its "UIManager"
  // element of the state element id (empty: the first) loads into the UI
  // manager; the three setting styles
  // are looked up; the refresh flag is set; the state registers under the
  // UI manager's id.
  virtual void loadStateXml(const KivWString& path);
  // Every package named by an attribute of the resource of that id.
  virtual void loadXmlPackages(const KivWString& id);
  // The "UIManager" element of the state XML loaded again into the manager.
  virtual void loadUIManager();
  // The id of the "UIManager" element that loadStateXml and loadUIManager
  // read (empty, the default: the file's first).
  void setStateElement(const KivWString& id) { m_stateElement = id; }
  // The keep-drawn flag of the game, cursor, loading and HUD layers.
  virtual void setPaused(bool shown);
  virtual void onFrame(float) {}
  virtual void onFrameEarly(float) {}
  virtual void onStylusMove(const StylusEvent& e);
  virtual void onStylusUp(const StylusEvent& e);
  virtual void onStylusDown(const StylusEvent& e);
  GameUIManager* getUIManager() const { return m_pUIManager; }
  // "bg_music" of "music_properties", looped, faded in over
  // "bg_music_fadeIn" ms.
  virtual void startMusic();
  // exit(true), a fresh UI manager, initState again.
  virtual void rebuildUIManager();
  // Game layer, HUD, layers named by the parameter "addLayers", the shared
  // "Glow" and "Dust", cursor and loading layers; Dust and Glow restacked
  // beneath the cursor layer.
  virtual void setupUI();
  // "show" "States/ExitScreen.xml".
  virtual void showExitScreen();

  void onUIEvent(KivUIEvent::UIEvent& event) override;
  void onCommand(UICommand& command) override;

  // A format beginning with '$' is used as it stands ('$' kept); else it is
  // a key of "string_table". Formatted with the integers (formatInts), cut
  // at 255 characters, into the state's buffer. A key the table lacks gives
  // "#key#"; without a table the same, logged "String Table should not be
  // null".
  const char* getString(const char* format, std::span<const int> ints = {});
  const char* getString(const char* format, std::initializer_list<int> ints) {
    return getString(format, std::span<const int>(ints.begin(), ints.size()));
  }

  // The shared effect layers' target opacity and fade rate per second;
  // stored for the effect-layer fade of the screen furniture.
  static void setEffectLayerFade(float target, float rate);

  // Takes ownership; runs from the next update.
  void addBufferedEffect(BufferedEffect* effect);
  bool hasRunningEffects() const { return m_effects.count() > 0; }

  const KivWString& getName() const { return m_name; }
  const KivWString& getPushParameter() const { return m_pushParameter; }
  void setPushParameter(const KivWString& p) { m_pushParameter = p; }
  void setOrphaned() { m_orphaned = 1; }
  bool isOrphaned() const { return m_orphaned != 0; }
  bool isCoveredButShown() const { return m_coveredButShown != 0; }
  XmlResource* getStateXml() const { return m_pStateXml; }
  UIStyle* getGlobalProperties() const { return m_pGlobalProperties; }
  UIStyle* getMusicProperties() const { return m_pMusicProperties; }
  UIStyle* getStringTable() const { return m_pStringTable; }
  UILayerPtr* getGameLayer() const { return m_pGameLayer; }
  UILayerPtr* getCursorLayer() const { return m_pCursorLayer; }
  UILayerPtr* getLoadingLayer() const { return m_pLoadingLayer; }
  float getPointerX() const { return m_pointer[0]; }
  float getPointerY() const { return m_pointer[1]; }
  bool isPointerHeld() const { return m_pointerHeld != 0; }
  bool isPressPending() const { return m_pressPending != 0; }

  // The state's UI manager's input listener, key and stylus listeners.
  void startListening();
  void stopListening();

  // ---- tooltips, popups and layer helpers (GameStateTooltips.cpp,
  // GameStatePopups.cpp)
  // The tooltip of what lies under (x, y): the first actor, in the loaded
  // and active layers walked from the last record of the map to the first,
  // that the point hits and that has "tooltip" (enabled) or
  // "disabled-tooltip" (disabled). Shown in the cursor layer's "tooltip"
  // text actor (another kind counts as none); a value "${key}" shows the
  // game manager's parameter. Nothing without a cursor layer or while a
  // buffered effect runs.
  virtual void updateTooltips(int x, int y);
  // Hides the "tooltip" actor and stops following the pointer.
  void hideTooltip();
  // Follows the pointer from now on and updates the tooltip at it.
  void showTooltipAtPointer();
  // The layer of that id (unknown: nothing) over the game layer, which
  // stays drawn without input; a popup already shown goes first.
  virtual void showPopup(const KivWString& layerId);
  // The popup goes; the game layer (and the dimmed layer) take input again.
  void removePopup();
  // The animation on every visible actor of the layer without
  // "donotanimate" ("fadeOut": only those of alpha 10 or more), each
  // disabled first. Nothing when the UI manager lacks the animation.
  virtual void animateLayer(UILayerPtr* layer, const KivWString& animId);
  // The "outAnim" of every visible actor of the game and HUD layers.
  void playOutAnimations();
  // Enables every actor of the layer without "donotenable".
  virtual void enableHudButtons(UILayerPtr* layer);
  virtual void enableMenuButtons();
  // The loading layer's "loadingChapterGroupDesc" text shows the current
  // chapter's "grouptitle".
  void showLoadingChapterTitle();
  UILayerPtr* getPopupLayer() const { return m_pPopupLayer; }
  // The layer dimmed and re-activated with the game layer (null: none).
  void setDimmedLayer(UILayerPtr* record) { m_pDimmedLayer = record; }
  // An x of 0 or less places the tooltip at the pointer.
  void setTooltipPosition(float x, float y) {
    m_tooltipPosition[0] = x;
    m_tooltipPosition[1] = y;
  }

  // The slider being dragged with "startDragSlider" / "dragSlider" /
  // "endDragSlider"; the value runs 0..1 on each axis.
  struct SliderDrag {
    UIActor* lastReleased = nullptr;
    UIActor* dragged = nullptr;
    float start[2] = {0.0f, 0.0f};
    float grab[2] = {0.0f, 0.0f};
    float value[2] = {0.0f, 0.0f};
  };
  const SliderDrag& getSliderDrag() const { return m_slider; }

  // ---- screen furniture (GameStateHud.cpp), for the scenes and minigames
  // The long and short hands "arrow" and "arrowshort" (buttons of the HUD
  // layer) at the elapsed part of the hour in a hard game, else at the
  // local time of day; their animations paused.
  void updateStopwatch();
  void pauseStopwatchHands();
  // "timeRemaining" (a text actor of the HUD layer): empty outside a hard
  // game; else the seconds left as "time_remaining_format" of the string
  // manager with minutes and seconds, playing "textFly" or "textFlyRed" at
  // the show and red intervals.
  void updateTimeRemaining();
  // Every actor of the HUD layer opaque; "timeRemaining" plays "textFly".
  void revealHud();
  // One of the three negative click sounds, from the engine's generator.
  static KivWString randomNegativeClickSound();
  float getTimeLimit() const { return m_timeLimit; }
  float getTimeLeft() const { return m_timeLeft; }
  void setTimeLimit(float seconds) { m_timeLimit = seconds; }
  void setTimeLeft(float seconds) { m_timeLeft = seconds; }
  // The time-remaining text's show interval, red start and red interval
  // (-1: every second counts) and the last second it flew at; -1 at
  // construction. The minigames read the first three from their XML.
  struct HudTextSettings {
    int32_t showInterval = -1;
    int32_t redStart = -1;
    int32_t redInterval = -1;
    int32_t lastFlownSecond = -1;
  };
  HudTextSettings& getHudTextSettings() { return m_hudText; }
  // The glow intensity moves halfway to the target each frame.
  void setCursorGlowTarget(float target) { m_cursorGlowTarget = target; }
  float getCursorGlow() const { return m_cursorGlow; }
  // Called from a press handler: no click for this press, and none still
  // waiting.
  void suppressClick() { m_clickSuppressed = 1; }
  UILayerPtr* getHudLayer() const { return m_pHudLayer; }
  bool isRibbonHovered() const { return m_ribbonHovered != 0; }
  // Seconds between the end of play and the result; 0 at construction.
  float getTimeDelay() const { return m_timeDelay; }
  void setTimeDelay(float seconds) { m_timeDelay = seconds; }

  // The flutter of the lying book's corner: once per state (not when the
  // state has one or has no game layer), a mirrored corner mesh at (511, 347)
  // in the game layer's 2D layer, owned by the state.
  void createPageCurl();
  PageMeshCurl* getPageCurl() const { return m_pPageCurl; }

 protected:
  // The screen furniture's steps (GameStateHud.cpp). initHud: the
  // "HudLayer" shown, its "timeRemaining", "pauseButton" and "pauseText"
  // remembered.
  virtual void initHud();
  // A hard game gets 600 s once more than an hour is left; any other 432,000
  // s once an hour or less is left.
  virtual void normaliseTimer();
  // The click of the last press, 0.2 s after it, at most one per 0.2 s.
  virtual void updateClickSounds(float seconds);
  // The pause button slides towards -5 (hovered, or the 3rd to 8th second)
  // or -100, the pause text with it, with its sounds.
  virtual void updateRibbon(float seconds);
  // The shared "Glow" and "Dust" fade to their target (out below render
  // quality 0.75); their actors' alpha follows, hidden at 0.
  virtual void updateEffectLayers(float seconds);
  // The software cursor "Cursor" of the cursor layer at the clamped pointer
  // and the system cursor as the setting wants; "CursorGlow" (moved into the
  // game layer) flickering under it; "CursorEffect" 20 units off it.
  virtual void updateCursor();
  // Dust, then Glow, each just beneath the cursor layer.
  void restackEffectLayers();
  // Runs the shared command words; false when the name is none of them.
  bool runCommand(UICommand& command);
  // Activates a loaded layer and lists it in the graphics manager once.
  void showLayer(UILayerPtr* record);
  bool m_isRoot = false;

 private:
  class GameKeyListener : public KeyListener {
   public:
    GameState* state = nullptr;
  };
  class GameStylusListener : public StylusListener {
   public:
    GameState* state = nullptr;
    void onStylusMove(StylusEvent e) override;
    void onStylusDown(StylusEvent e) override;
    void onStylusUp(StylusEvent e) override;
  };

  void makeUIManager();
  void deleteUIManager();
  void updateEffects(float seconds);
  void setProfileData(const KivWString& parameter);
  // Layer and actor rows of the command words (GameStateCommands.cpp).
  bool runLayerCommand(UICommand& command);
  void startDragSlider(const KivWString& id);
  void dragSlider(const KivWString& id);
  void endDragSlider(const KivWString& id);
  void sendSliderEvent(const char* name, UIActor* slider);
  // Steps of onUIEvent before and after "command=": true when one applied.
  bool handleKeyEvent(const KivUIEvent::UIEvent& event);
  bool handlePopupEvent(const KivUIEvent::UIEvent& event);
  void forwardEvent(const KivUIEvent::UIEvent& event);

  UILayerPtr* m_pPopupLayer = nullptr;
  UILayerPtr* m_pDimmedLayer = nullptr;
  float m_tooltipPosition[2] = {16.0f, 742.0f};
  SliderDrag m_slider;

  UILayerPtr* m_pLoadingLayer = nullptr;
  KivList<BufferedEffect*> m_effects;
  float m_cursorGlow = 0.0f;
  float m_cursorGlowTarget = 0.0f;
  float m_pointer[2] = {-1.0f, -1.0f};
  float m_previousPointer[2] = {-1.0f, -1.0f};
  uint8_t m_pointerHeld = 0;
  uint8_t m_coveredButShown = 0;
  uint8_t m_pressPending = 0;
  uint8_t m_clickSuppressed = 0;
  KivWString m_pushParameter;
  GameKeyListener m_keyListener;
  GameStylusListener m_stylusListener;
  UILayerPtr* m_pGameLayer = nullptr;
  UILayerPtr* m_pCursorLayer = nullptr;
  UILayerPtr* m_pHudLayer = nullptr;
  KivWString m_name;
  uint8_t m_orphaned = 0;
  bool m_registered = false;
  KivWString m_registeredName;
  XmlResource* m_pStateXml = nullptr;
  KivWString m_stateElement;
  UIStyle* m_pGlobalProperties = nullptr;
  UIStyle* m_pMusicProperties = nullptr;
  UIStyle* m_pStringTable = nullptr;
  GameUIManager* m_pUIManager = nullptr;
  char m_text[256] = {};
  ProfileStore* m_pSettings = nullptr;
  uint32_t m_classId = 0;

  // ---- screen furniture (GameStateHud.cpp)
  bool isHardGame();
  // The cached HUD actor while the loaded HUD layer still holds it.
  UIActor* hudActor(UIActor* actor) const;
  UIActor* findHudActor(const char* id) const;
  void playOn(UIActor* actor, const char* animation);
  float m_timeLimit = 0.0f;
  float m_timeLeft = 0.0f;
  HudTextSettings m_hudText;
  UIActor* m_pTimeRemaining = nullptr;
  UIActor* m_pPauseButton = nullptr;
  UIActor* m_pPauseText = nullptr;
  int32_t m_lastRibbonTarget = 0;
  int32_t m_pauseTextOffset = 0;
  uint8_t m_ribbonHovered = 0;
  float m_clickCooldown = 0.0f;
  float m_timeDelay = 0.0f;

  PageMeshCurl* m_pPageCurl = nullptr;
};
