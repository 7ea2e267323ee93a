// The fixed names of the game's data: files, packages, state classes and the
// formats the code fills in. The game code and the data lint
// (tools/datalint) read this one table, so the two cannot drift; a screen
// that names a new file, sound or format adds it here.
#pragma once

// The game flow.
inline constexpr const char* kGameFlowFile = "States/GameFlowPart1.xml";

// The game-state classes the game manager registers, in registration order.
inline constexpr const char* kStateClasses[] = {
    "MainMenu",   "SceneMenu",        "StoryBook", "Journal",      "Credits",        "IntroScreen",
    "ShowScreen", "ResultScreen",     "StoryBoard", "GameCompleteAnim", "MainGame",  "PuzzleGame",
    "DifferenceGame", "MemoryGame",   "ThoughtLiberationGame", "WordSearchGame",
};

// A state XML the code loads by name; needsGameLayer: its "GameLayer" holds
// the key handling, so the lint asks for it.
struct StateXmlName {
  const char* file;
  bool needsGameLayer;
};
inline constexpr StateXmlName kStateXmlFiles[] = {
    {"States/MainMenuPart1.xml", false},
    {"States/ExitScreen.xml", true},
    {"States/ProfileCorruptScreen.xml", true},
    {"States/PauseScreen.xml", false},
    {"States/Credits.xml", false},
    {"States/StoryBook.xml", false},
    {"States/MemoryGame.xml", false},
    {"States/DifferenceGame.xml", false},
    {"States/PuzzleGame.xml", false},
    {"States/ThoughtLiberationGame.xml", false},
    {"States/ResultScreenContinue.xml", false},
    {"States/ResultScreenRetryOrContinue.xml", false},
    {"States/ResultScreenReplayOrMenu.xml", false},
    {"States/MainGameResultScreenContinue.xml", false},
};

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
