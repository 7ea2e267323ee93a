// MainMenu: the game state at the bottom of the game's stack, and the owner
// of the game-flow model: the chapters, their locations, scenes and interludes, the
// story boards and the per-scene launch settings read from
// "States/GameFlowPart1.xml", the current chapter, location and scene, and
// the autoplay list that names the next screen. Every other state reaches the
// model through getInstance() and null-checks it.
//
// Progress lives in the current profile's data (ProfileStore) under a record
// id followed by a suffix (".unlocked", ".finished", ".keysLeft" ...) and the
// global keys "currentChapter", "nextLocation", "currentPoints",
// "lastScene", "autoplayIndex", "autoplayScenes", "incrementNextAutoPlay" and
// "playNow". Game-manager parameters, pushes and pops go through the current
// GameFlowHost.
//
// Damaged flow data is logged and survived: a missing file, no chapters, a
// first chapter without locations, an "extends" naming no earlier board and
// an Interlude without "show" each log one line and the rest is parsed; the
// current chapter, location and scene may then be null, and every operation
// that needs one does nothing without it.
//
// The menu screen itself is a skeleton so far: it loads "States/MainMenu.xml",
// publishes itself in setupUI and resume, plays the next autoplay entry from
// its refresh (startMusic) and answers the command "playNow" by queueing the
// chapter's list and pushing its first state.
//
// Main thread only.
#pragma once
#include <cstdint>

#include "GameState.h"
#include "KivArray.h"
#include "KivMap.h"
#include "KivWString.h"

class ProfileStore;
class TiXmlElement;

class MainMenu : public GameState {
 public:
  struct ChapterLocation;
  struct Scene;
  struct Interlude;

  struct Chapter {
    KivWString id;
    KivWString grouptitle;
    KivArray<KivWString> autoplay;
    KivArray<KivWString> afterward;
    ChapterLocation* locations = nullptr;
    uint8_t noautocomplete = 0;
  };

  struct ChapterLocation {
    Chapter* chapter = nullptr;
    KivWString id;
    int32_t advanceCount = 0;
    uint8_t lock = 0;
    KivArray<KivWString> keyItemLocations;
    KivArray<KivWString> afterward;
    Scene* scenes = nullptr;
    Interlude* interludes = nullptr;
    ChapterLocation* next = nullptr;
    KivArray<KivWString> keepUnlocked;
  };

  struct Scene {
    ChapterLocation* location = nullptr;
    KivWString id;
    int32_t min = 0;
    uint32_t find = 0;
    KivWString itemlist;
    uint8_t nosave = 0;
    KivWString keyItem;
    Scene* next = nullptr;
  };

  struct Interlude {
    ChapterLocation* location = nullptr;
    KivWString id;
    int32_t min = 0;
    KivArray<KivWString> show;
    Interlude* next = nullptr;
  };

  struct StoryShowcase {
    KivWString name;
    float time = 0.0f;
    uint8_t fade = 0;
  };

  struct StoryBoard {
    KivWString id;
    KivWString chapter;
    KivWString package;
    float popupDelay = 0.0f;
    uint8_t fade = 1;
    KivArray<StoryShowcase> shows;
    KivArray<KivWString> texts;
  };

  // A location whose status text stays empty and that never completes
  // through the items found.
  static constexpr int32_t kNoAdvance = 9999;
  // playNext gives up after this many entries that name no state (a flow
  // whose finished scenes re-queue themselves through a location's
  // afterward would otherwise never end).
  static constexpr unsigned kMaxAutoplayPasses = 1000;

  // Reads "States/GameFlowPart1.xml" from the resource manager and parses
  // its "GameFlow" element; starts a new game when the profile's "started"
  // is not true. Without the file: "ERROR: menus xml not available".
  MainMenu();
  // Deletes the records; clears getInstance when it is this menu.
  ~MainMenu() override;
  MainMenu(const MainMenu&) = delete;
  MainMenu& operator=(const MainMenu&) = delete;

  virtual const char* getClassName() const { return "MainMenu"; }

  // ---- the screen (MainMenu.cpp) ----
  // "States/MainMenu.xml", then the UI set-up.
  void initState() override;
  // The game state's set-up, then the menu is published and its page is
  // set to fade in on the next frame (the menu's own modes are not built
  // yet).
  void setupUI() override;
  // While an autoplay entry is pending or pushes are queued the menu stays
  // hidden (the next state is on its way); otherwise the game state's
  // resume, and the menu is published.
  void resume() override;
  // The refresh hook: plays the next autoplay entry; only when there is
  // none, the menu music and "MainMenuLevel" := 0.
  void startMusic() override;
  // "playNow": the autoplay list and index read back from the profile,
  // "playNow" := true, "incrementNextAutoPlay" := false; the chapter's list
  // queued when nothing is pending; the next entry pushed at once.
  void onCommand(UICommand& command) override;
  // "showStory" fades the menu out through a page turn (fadeOutMenu); every
  // other event goes to GameState.
  void onUIEvent(KivUIEvent::UIEvent& event) override;
  // The actors of the game layer fade out ("bfadeOut", or their own
  // "outAnim") and are disabled while a forward page turn takes them; the
  // cursor fades out. Nothing without a game layer or "bfadeOut".
  void fadeOutMenu();
  // The menu's textures are not released yet (the menu loads none of its
  // own): nothing.
  void releaseMenuResources() {}
  void playNow();

  // ---- the page fade-in (MainMenuFadeIn.cpp) ----
  // The game state's, then the front-end package "UI_FrontendCommon" (the
  // blotch map lives there).
  void loadResources() override;
  // Nothing without the game layer or the animation "bfadeIn". Every actor
  // of the game layer that is not static and not rotated gets "bfadeIn" and
  // is enabled (disabled with the attribute "donotenable"); the cursor
  // layer's "Cursor" gets "fadeIn" and its "CursorEffect" is hidden; a
  // revealing BlotchText over the game layer, at the speed of "fadeIn" (of
  // "bfadeIn" without a cursor layer), joins the running effects; "Sound/
  // Fade_In.wav" plays.
  void fadeInMenu();
  // A fade-in set by the set-up starts here, after the frame that follows
  // the loading (its step spans the load) has passed.
  void onFrame(float dt) override;
  // "bg", "bgback", "bgb", "menuBtn_Exit", "marker", "menuBtn_Exit_sh": the
  // page fades leave them alone.
  static bool isStaticActor(const KivWString& id);

  // The published menu, or null before the first one built its UI.
  static MainMenu* getInstance();
  // Publishes this menu for getInstance (its UI set-up and every resume).
  void publishInstance();

  // ---- the model (MainMenuGameFlow.cpp) ----
  // Builds the model from the GameFlow element (null: an empty model).
  void parseGameFlow(TiXmlElement* gameFlow);
  // The story board of that id (the first of a repeated id), or null.
  StoryBoard* findStoryBoard(const KivWString& id) const;
  // True when the id has a default key item or a scene set-up entry.
  bool isConfiguredScene(const KivWString& id) const;
  // The scene set-up list of a scene or state id, or null.
  const KivArray<KivWString>* findSceneSetup(const KivWString& id) const;
  // The first scene of that id in the current chapter (its location in
  // *location when not null), or null.
  Scene* findChapterScene(const KivWString& id, ChapterLocation** location) const;

  const KivArray<Chapter*>& getChapters() const { return m_chapters; }
  const KivArray<StoryBoard*>& getStoryBoards() const { return m_storyBoardList; }
  Chapter* getCurrentChapter() const { return m_pCurrentChapter; }
  ChapterLocation* getCurrentLocation() const { return m_pCurrentLocation; }
  Scene* getCurrentScene() const { return m_pCurrentScene; }

  // ---- autoplay (MainMenuAutoplay.cpp) ----
  bool hasPendingAutoPlay();
  void clearAutoPlay();
  void queueAutoPlay(const KivArray<KivWString>& entries, bool save);
  void queueAutoPlayEntry(const KivWString& entry, bool save);
  bool queueChapterAutoPlay();
  void resolveAutoplayEntry(KivWString& out, const KivWString& entry);
  void nextAutoPlayState(KivWString& out);
  bool playNext(bool pushNow);
  // Reads the autoplay list and index back from the profile.
  void loadAutoPlay();
  const KivArray<KivWString>& getAutoPlayList() const { return m_autoplay; }
  uint32_t getAutoPlayIndex() const { return m_autoplayIndex; }

  // ---- launch, results and progress (MainMenuProgress.cpp) ----
  void buildMainGameParameters(KivWString& out, const KivWString& sceneId, bool setParams);
  void recordSceneResult();
  bool isSceneUnlockCount(int itemsFound) const;
  void startNewGame();
  void unlockChapter(Chapter* chapter);
  void resetLocationProgress(ChapterLocation* location);
  void resetSceneProgress(const KivWString& sceneId);
  void completeChapter();
  void markLocationsForRevisit();
  void backToMainMenu();
  int getChapterPoints(const Chapter* chapter) const;
  int getLocationItemsFound(const ChapterLocation* location) const;
  bool isLocationComplete(const ChapterLocation* location) const;
  void getLocationStatus(KivWString& out, const KivWString& locationId) const;

 protected:
  ProfileStore* m_pStore;

 private:
  void parseSceneSetup(TiXmlElement* globalSettings);
  void parseGlobalLocations(TiXmlElement* globalSettings);
  void parseChapters(TiXmlElement* chapters);
  void parseStoryBoards(TiXmlElement* chapters);
  void deleteModel();
  void saveAutoPlay();
  void applySceneSetup(const KivWString& id);

  KivArray<Chapter*> m_chapters;
  KivMap<StoryBoard*, KivWString> m_storyBoards;
  KivArray<StoryBoard*> m_storyBoardList;
  KivMap<KivArray<KivWString>*, KivWString> m_sceneSetup;
  KivArray<KivArray<KivWString>*> m_sceneSetupLists;
  KivMap<KivWString, KivWString> m_defaultKeyItems;
  Chapter* m_pCurrentChapter = nullptr;
  ChapterLocation* m_pCurrentLocation = nullptr;
  Scene* m_pCurrentScene = nullptr;

  KivArray<KivWString> m_autoplay;
  uint32_t m_autoplayIndex = 0;
  bool m_fadeInPending = false;
};
