// RootState: the bottom of the state stack for the whole run. It takes no
// input and has no UI; it asks the shell for the window mode the settings
// want, and when the stack loads it (initState) it starts the game: the
// game manager is made and joins the kernel's task list, and the intro is
// queued in "belowstate" mode. Its name "rootstate" is never registered.
// Main thread only.
#pragma once
#include "GameState.h"

class RootState : public GameState {
 public:
  RootState();
  ~RootState() override = default;

  void update(float) override {}
  void loadResources() override {}
  // Starts the game; the path is not read.
  void loadStateXml(const KivWString& path) override;
  void initState() override;
  void startGame();
};

// A new root state ("General" heap), or null when it cannot be allocated.
// The first call of the process first does the one-time start-up work
// (scanImageCache, registerSceneClasses); every call applies the saved
// audio and video settings.
State* createRootState();

// Without the marker R + "imgcache.dev" the folder R + "imgcache" is
// deleted (only a path that ends in "/imgcache", nothing outside the cache
// root, no link followed), made again empty and the marker written; then
// the cache root becomes R + "imgcache/".
void scanImageCache();
// The XML root tags "KIV" and "QNV", then loadCommonPackage.
void registerSceneClasses();
// The "Common" package, kept for the whole run.
void loadCommonPackage();
// Music and effects volumes from "musicvol" and "sfxvol", the display gamma
// 2 x "gamma" - 1 through the shell.
void applyAudioVideoSettings();
