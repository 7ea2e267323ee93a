// The game's root state as far as the engine needs one so far: it is ready at
// its first poll (so it is never pushed twice) and shows the sample screen
// (SampleScreen) from entering to leaving. The game framework's root state,
// with the settings, the intro and the game manager, takes its place. Main
// thread only.
#pragma once
#include "SampleScreen.h"
#include "State.h"

class RootState : public State {
 public:
  KIV_CLASS_ID(RootState)
  void enter() override { m_sample.open(); }
  void exit(bool) override { m_sample.close(); }
  void resume() override {}
  void update(float seconds) override { m_sample.update(seconds); }
  void loadResources() override {}
  bool isLoading() override { return false; }

 private:
  SampleScreen m_sample;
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
