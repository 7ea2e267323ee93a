// The fixed names of the game's data: files, packages and the formats the
// code fills in (the state classes are GameManager::kStateClasses). The game code and the data lint
// (tools/datalint) read this one table, so the two cannot drift; a screen
// that names a new file, sound or format adds it here.
#pragma once

// The game flow.
inline constexpr const char* kGameFlowFile = "States/GameFlowPart1.xml";

// The state files the code names itself, beside the sixteen placeholder
// screens' "States/<ClassName>.xml" (GameManager::kStateClasses).
inline constexpr const char* kMainMenuFile = "States/MainMenu.xml";
inline constexpr const char* kExitScreenFile = "States/ExitScreen.xml";
inline constexpr const char* kProfileCorruptFile = "States/ProfileCorruptScreen.xml";

// The menu screens' front-end package and the blotch transitions' map in it.
inline constexpr const char* kFrontendPackage = "UI_FrontendCommon";
inline constexpr const char* kBlotchMapFile = "UI_FrontendCommon/blotchmap.png";

// A state XML the lint checks: root "KIV" or "QNV" and a "UIManager" with an
// id; needsGameLayer: its "GameLayer" holds the key handling.
struct StateXmlName {
  const char* file;
  bool needsGameLayer;
};
inline constexpr StateXmlName kStateXmlFiles[] = {
    {kExitScreenFile, true},
    {kProfileCorruptFile, true},
};

// The minigames: the package every minigame loads, the two layers its UI
// gives each minigame's file, the skip button of the minigame HUD, and the
// "global_properties" settings a minigame reads: whole numbers, then the
// end delay in seconds (a number).
inline constexpr const char* kMiniGamePackage = "MinigameCommon";
inline constexpr const char* kMiniGameCommonLayer = "MinigameCommonLayer";
inline constexpr const char* kMiniGameHudLayer = "MinigameHudLayer";
inline constexpr const char* kMiniGameSkipButton = "SKIP_BTN";
inline constexpr const char* kMiniGameClasses[] = {"PuzzleGame", "DifferenceGame", "MemoryGame",
                                                   "ThoughtLiberationGame", "WordSearchGame"};
inline constexpr const char* kMiniGameWholeProperties[] = {"show_interval", "red_start", "red_interval"};
inline constexpr const char* kMiniGameDelayProperty = "time_delay";

// Packages that must exist as folders of the data, and a file each must hold
// (null: any).
struct PackageName {
  const char* folder;
  const char* file;
};
inline constexpr PackageName kPackages[] = {
    {"Common", nullptr},
    {"DefaultShaders", "Default.shader"},
    {"States", nullptr},
    {"Sound", nullptr},
    {kMiniGamePackage, nullptr},
    {kFrontendPackage, "blotchmap.png"},
    {kFrontendPackage, "Frontpages.png"},
};

// The sounds of the screen furniture: the delayed click of a press, the
// negative click a screen plays for a wrong press, and the pause ribbon.
inline constexpr const char* kClickSounds[] = {"Sound/Click1.wav", "Sound/Click2.wav", "Sound/Click3.wav",
                                               "Sound/Click4.wav", "Sound/Click5.wav"};
inline constexpr const char* kNegativeClickSounds[] = {
    "Sound/Click_Negative1.wav", "Sound/Click_Negative2.wav", "Sound/Click_Negative3.wav"};
inline constexpr const char* kRibbonDownSound = "Sound/Ribbon_Down.wav";
inline constexpr const char* kRibbonUpSound = "Sound/Ribbon_Up.wav";

// Actors the screen furniture finds by id in any state file, and the classes
// it can use for them (an element without "class" is a "UIActor").
struct ActorKindName {
  const char* id;
  const char* classes[3];
};
inline constexpr ActorKindName kActorKinds[] = {
    {"timeRemaining", {"UIActorText", "UIActorButton", "UIActorTextField"}},
    {"arrow", {"UIActorButton"}},
    {"arrowshort", {"UIActorButton"}},
};

// Formats the code fills in, with the number of integer arguments the call
// passes.
struct FormatName {
  const char* format;
  int intArguments;
};
inline constexpr FormatName kFormats[] = {
    {"Sound/Turn_Page%d.wav", 1},
    {"Sound/Object_Select_Success%d.wav", 1},
};

// Actors the game states look for by id: the tooltip in a screen's cursor
// layer and the loading layer's chapter heading. Both are text actors
// ("UIActorText" or a class built on it); another kind is ignored.
inline constexpr const char* kTooltipActor = "tooltip";
inline constexpr const char* kChapterTitleActor = "loadingChapterGroupDesc";
inline constexpr const char* kTextActorClasses[] = {"UIActorText", "UIActorButton"};

// The command words whose parameter names a layer of the screen's file, and
// those whose parameter names a slider actor (an actor with "bounds", four
// numbers x,y,w,h, and "target").
inline constexpr const char* kLayerCommands[] = {"removeLayer", "insertLayer", "enableLayer", "disableLayer"};
inline constexpr const char* kSliderCommands[] = {"startDragSlider", "dragSlider", "endDragSlider"};

// Keys of the string tables (".str" files) that the code formats, with the
// number of integer arguments it passes.
inline constexpr FormatName kStringFormats[] = {
    {"time_remaining_format", 2},
};
