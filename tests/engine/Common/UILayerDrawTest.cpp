// Smoke tests of UI layers in a real frame on the headless GL: the active
// layer is listed with the graphics manager and drawn where its actors' UI
// positions put them; an inactive layer only while its visible bit is set.
#include <gtest/gtest.h>

#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "GxLayer2D.h"
#include "UILayer.h"
#include "UITestSupport.h"

namespace {

class UILayerDrawTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    loadDefaultShaders();
  }
  UILayer* addLayer(UIManager& manager, const char* id, float x, const Rgba& colour) {
    UILayerPtr record;
    record.id = KivWString(id);
    record.layer = new UILayer;
    record.layer->setUIManager(&manager);
    manager.addLayer(record, record.id);
    auto* actor = new DrawingTestActor;
    auto* rect = static_cast<GxActor2DRect*>(actor->getGxActor());
    rect->setRect(0, 0, 100, 100);
    rect->setColor(colour.data());
    actor->setPosition(Vector2(x, 50));
    record.layer->addActor(actor, KivWString("box"));
    return record.layer;
  }
  Rgba frame() {
    GLTestContext::clear({0, 0, 0, 255});
    GraphicsManager::getInstance()->renderFrame(16);
    return gl.pixel(0, 0);
  }
};

TEST_F(UILayerDrawTest, TheActiveLayerIsListedAndDrawn) {
  const Rgba red{255, 0, 0, 255}, green{0, 255, 0, 255}, black{0, 0, 0, 255};
  {
    UIManager manager;
    manager.setLoadAll(false);
    UILayer* a = addLayer(manager, "A", 100, red);
    UILayer* b = addLayer(manager, "B", 300, green);
    GraphicsManager* gm = GraphicsManager::getInstance();
    manager.setActiveLayer(KivWString("A"));
    frame();
    EXPECT_EQ(gl.pixel(150, 100), red);
    EXPECT_EQ(gl.pixel(350, 100), black);
    EXPECT_EQ(gl.pixel(250, 100), black);
    // B is drawn while its visible bit is set, though inactive and unlisted
    // by the manager: the game lists it itself.
    b->setVisible(true);
    gm->addLayer(b);
    frame();
    EXPECT_EQ(gl.pixel(350, 100), green);
    b->setVisible(false);
    frame();
    EXPECT_EQ(gl.pixel(350, 100), black);
    // Switching lists B once (it is already listed) and unlists A, which the
    // next update deletes.
    manager.setActiveLayer(KivWString("B"));
    EXPECT_FALSE(gm->isListed(a));
    EXPECT_EQ(gm->getRenderList().count(), 1u);
    manager.update(16);
    EXPECT_EQ(manager.getLayer(KivWString("A")), nullptr);
    frame();
    EXPECT_EQ(gl.pixel(150, 100), black);
    EXPECT_EQ(gl.pixel(350, 100), green);
  }
  EXPECT_EQ(GraphicsManager::getInstance()->getRenderList().count(), 0u);
  shutDownUIInput();
}

}  // namespace
