// The demo's sample screen on the headless GL: a tap on the name field of
// its options layer opens the "keyboard" layer, whose nine-grid keys and
// typed text draw in a real frame; keys typed by clicks show in "KBText"
// and Shift lights its key through the "toggle" handlers of the file.
#include <gtest/gtest.h>

#include <string>

#include "ChildProcess.h"
#include "GraphicsManager.h"
#include "GxImageResource.h"
#include "TempFolder.h"
#include "UIClassRegistration.h"
#include "UILayerKeyboard.h"
#include "UILoader.h"
#include "UITextFixture.h"
#include "UIWiring.h"

namespace {

class UILayerKeyboardDrawTest : public UITextTest {
 protected:
  void SetUp() override {
    UITextTest::SetUp();
    wireUI();
    registerUIClasses();
    registerClassFactory<GxImageResource>("GxImageResource");
    GxImageResource::registerExtensions();
    ResourceManager* resources = ResourceManager::getInstance();
    resources->setCachePath(KivWString((cache.path() + "/").c_str()));
    resources->setDataPath(KivWString(KIV_SOURCE_ROOT "/demo/"));
    const std::string button = readWholeFile(KIV_SOURCE_ROOT "/demo/Common/Gfx/Button9.png");
    ASSERT_FALSE(button.empty());
    assign("Common/Gfx/Button9.png", button);
    ASSERT_TRUE(resources->loadPackage(KivWString("UI")));
    resources->initResources();
    sample = dynamic_cast<XmlResource*>(resources->getResource(KivWString("UI/Sample.xml")));
    ASSERT_NE(sample, nullptr);
  }
  void TearDown() override {
    unregisterUIClasses();
    UITextTest::TearDown();
  }
  void frame() {
    GLTestContext::clear({0, 0, 0, 255});
    GraphicsManager::getInstance()->renderFrame(16);
  }
  // Pixels of the rectangle that are not black.
  int litPixels(int x, int y, int w, int h) const {
    int lit = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) {
        const Rgba p = gl.pixel(i, j);
        lit += (p[0] | p[1] | p[2]) != 0;
      }
    return lit;
  }

  TempFolder cache;
  XmlResource* sample = nullptr;
};

TEST_F(UILayerKeyboardDrawTest, TheNameFieldOpensTheKeyboardWhichDrawsAndTypes) {
  {
    TestUIManager screen;
    UIRecorder heard;
    heard.addToUIManager(&screen);
    UILoader::loadUIManager(sample, sample->findElement(KivWString("UIManager"), KivWString("SampleScreen")),
                            &screen);
    UIInputDriver input(&screen);
    screen.setActiveLayer(KivWString("options"));
    screen.update(16);
    UIActor* name = screen.getActiveLayer()->getActor(KivWString("Name"));
    ASSERT_NE(name, nullptr);
    const Vector2 field = name->getPosition();
    input.press(uint16_t(field.x + 20), uint16_t(field.y + 10));
    input.release(uint16_t(field.x + 20), uint16_t(field.y + 10));
    input.frame();
    input.frame();
    auto* keyboard = dynamic_cast<UILayerKeyboard*>(screen.getActiveLayer());
    ASSERT_NE(keyboard, nullptr);
    EXPECT_EQ(narrow(screen.getActiveLayerPtr()->id), "keyboard");
    EXPECT_EQ(keyboard->getMaxLength(), 16u);

    const auto tap = [&](const char* id) {
      UIActor* key = keyboard->getActor(KivWString(id));
      ASSERT_NE(key, nullptr) << id;
      const Vector2 at = key->getPosition();
      input.press(uint16_t(at.x + 20), uint16_t(at.y + 20));
      input.release(uint16_t(at.x + 20), uint16_t(at.y + 20));
      input.frame();
      input.frame();
    };
    UIActor* shift = keyboard->getActor(KivWString("shift"));
    ASSERT_NE(shift, nullptr);
    tap("shift");
    // The modifier's "toggle" handler lights it.
    EXPECT_EQ(shift->getColor()[2], 80);
    frame();
    tap("h");
    EXPECT_EQ(shift->getColor()[2], 255);
    tap("i");
    tap("space");
    tap("special");
    tap("e");
    EXPECT_EQ(narrow(keyboard->getTypedText()), "Hi \u00F4");
    frame();
    // Each key's nine-grid frame draws around its label; outside the panel
    // stays black.
    for (const char* id : {"1", "q", "a", "z", "space", "backspace", "special"}) {
      const Vector2 at = keyboard->getActor(KivWString(id))->getPosition();
      EXPECT_GT(litPixels(int(at.x) + 2, int(at.y) + 2, 36, 6), 100) << id;
    }
    EXPECT_EQ(litPixels(0, 0, 140, 270), 0);
    // The typed text shows in the band of "KBText".
    UIActor* text = keyboard->getActor(KivWString("KBText"));
    ASSERT_NE(text, nullptr);
    EXPECT_GT(litPixels(int(text->getPosition().x) - 60, int(text->getPosition().y) - 20, 120, 50), 20);
    heard.removeFromUIManager(&screen);
  }
  shutDownUIInput();
}

}  // namespace
