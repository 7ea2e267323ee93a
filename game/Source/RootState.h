// The game's root state as far as the engine needs one so far: it is ready at
// its first poll (so it is never pushed twice) and draws nothing. The game
// framework's root state, with the settings, the intro and the game manager,
// takes its place. Main thread only.
#pragma once
#include "State.h"

class RootState : public State {
 public:
  KIV_CLASS_ID(RootState)
  void enter() override {}
  void exit(bool) override {}
  void resume() override {}
  void update(float) override {}
  void loadResources() override {}
  bool isLoading() override { return false; }
};

// A new root state (engine allocator, current heap), or null when it cannot
// be allocated. The first call of the process first does the one-time
// start-up work: the image-cache scan (the cache root becomes its "imgcache"
// folder), the XML root tags "KIV" and "QNV", and the "Common" package.
State* createRootState();

// The image-cache scan alone: without the marker R + "imgcache.dev" the
// folder R + "imgcache" is deleted and made again empty and the marker is
// written; then the cache root becomes R + "imgcache/".
void scanImageCache();
