// The game framework's tests on the demo's own data: the game fixture with
// the data root at demo/, its "States" package loaded and the UI queue
// never held back; drawnFrames runs kernel frames each followed by a
// rendered frame.
#pragma once
#include <string>

#include "GameTestFixture.h"

class DemoDataTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    GameUIManager::setHoldBack(-1);
    ResourceManager::getInstance()->setDataPath(KivWString(std::string(KIV_SOURCE_ROOT) + "/demo/"));
    ResourceManager::getInstance()->loadPackage(KivWString("States"));
  }
  void drawnFrames(int n) {
    for (int i = 0; i < n; ++i) {
      frame();
      GraphicsManager::getInstance()->renderFrame(16);
    }
  }
};
