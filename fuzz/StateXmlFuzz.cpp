// A game state's XML file from outside bytes: the input is the resource
// "States/MainGame.xml" of a placeholder screen, which loads it
// (loadStateXml) and sets its layers up; the packages its attributes name
// are preloaded (from an empty data root), ten frames run with a press in
// the middle, the UI is rebuilt from the file, and the state is destroyed.
// Then the same bytes are "States/MemoryGame.xml" of a placeholder minigame
// (its timer settings and variables read, its minigame layers set up), run
// past its skip delay and skipped. Every allocation made for the input is
// gone again afterwards.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "AudioManager.h"
#include "EventManager.h"
#include "FileRoots.h"
#include "GameManager.h"
#include "GameUIManager.h"
#include "Memory.h"
#include "PlaceholderStates.h"
#include "ProfileStore.h"
#include "Random.h"
#include "StringManager.h"
#include "ResourceManager.h"
#include "UICommand.h"
#include "UIClassRegistration.h"
#include "UIManager.h"
#include "UINames.h"
#include "UIWiring.h"
#include "XmlResource.h"
#include "support/FuzzWriters.h"
#include "support/UIFuzzSetup.h"
#include "support/ScratchFolder.h"
#include "support/UITextFuzzSetup.h"
#include "support/XmlFuzzSetup.h"

namespace {

void skip(MiniGame& game) {
  UICommand command;
  command.setCommand(KivWString("MinigameSkip"));
  game.onCommand(command);
}

void runMiniGame(const uint8_t* data, size_t size) {
  void* bytes = Memory::allocate(size + 1, Memory::HEAP_CURRENT, 4);
  if (size) std::memcpy(bytes, data, size);
  ResourceManager::getInstance()->assignData(KivWString("States/MemoryGame.xml"), bytes,
                                             static_cast<uint32_t>(size));
  PlaceholderMiniGame game("MemoryGame");
  game.initState();
  (void)game.getVariableFloat(KivWString("CardMatchPairAmount"));
  for (int frame = 0; frame < 12; ++frame) game.update(1.0f);
  game.update(10.0f);
  skip(game);
}

void setUp() {
  setUpScreenFuzzing();
  // The difficulty every frame reads puts "curprofile" in once.
  ProfileStore::getInstance()->getCurrentProfileIndex();
  GameManager::getInstance();
  // The data root is resolved once, by the first package looked up.
  ResourceManager::getInstance()->loadPackage(KivWString("Warm"));
  // The sound managers the commands reach exist before the first count.
  AudioManager::getInstance()->playSound(KivWString("Sound/none.wav"), 0, 0);
  AudioManager::getInstance()->playMusic(KivWString("Music/none.ogg"), 0, 0);
  // The engine's generator the cursor glow and the clicks draw from, and
  // the string manager the time-remaining text asks.
  Random::getInstance();
  StringManager::getInstance();
  {
    PlaceholderState warmUp("MainGame");
    warmUp.initState();
  }
  // The profile keys a skip writes exist from now on (a skip replaces them).
  {
    PlaceholderMiniGame warmUp("MemoryGame");
    warmUp.initState();
    skip(warmUp);
  }
  EventManager::getInstance()->update(0);
  // As each run leaves it: a game manager that has registered nothing.
  GameManager::deleteInstance();
  GameManager::getInstance();
  GameUIManager::setHoldBack(-1);
}

void run(const uint8_t* data, size_t size) {
  void* bytes = Memory::allocate(size + 1, Memory::HEAP_CURRENT, 4);
  if (size) std::memcpy(bytes, data, size);
  ResourceManager* resources = ResourceManager::getInstance();
  auto* file = dynamic_cast<XmlResource*>(
      resources->assignData(KivWString("States/MainGame.xml"), bytes, static_cast<uint32_t>(size)));
  {
    PlaceholderState state("MainGame");
    state.initState();
    if (file) GameManager::getInstance()->loadXmlPackages(KivWString("States/MainGame.xml"));
    for (int frame = 0; frame < 10; ++frame) {
      if (frame == 5 && state.getUIManager()) {
        PCInputEvent press;
        press.setType(PCInputEvent::TYPE_STYLUS_DOWN);
        press.setCode(BUTTON_LEFT);
        press.setPosition(100, 100);
        state.getUIManager()->onInputEvent(press);
        state.onStylusDown(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_DOWN, 100, 100));
      }
      state.update(0.016f);
    }
    state.rebuildUIManager();
    state.update(0.016f);
    // Whatever its commands queued is dropped with the game manager's
    // queue below.
  }
  runMiniGame(data, size);
  GameManager::deleteInstance();
  GameManager::getInstance();
  resources->unloadLevel(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    setUp();
    return true;
  }();
  (void)ready;
  if (size > (1u << 20)) return 0;
  const uint32_t before = liveAllocations();
  run(data, size);
  EventManager::getInstance()->update(0);
  abortUnlessHeapBack(before, "State XML");
  return 0;
}
