// Screen layers built in code for the buffered effects' tests: visible UI
// layers listed in the graphics manager (in the order made), holding
// rectangle actors (DrawingTestActor) of a given place and colour. The
// layers are deleted before the game fixture tears the engine down.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GameTestFixture.h"
#include "GxActor2D.h"
#include "GxLayer2D.h"
#include "UIAttribute.h"
#include "UILayer.h"

class EffectTest : public GameTest {
 protected:
  void TearDown() override {
    m_layers.clear();
    GameTest::TearDown();
  }

  UILayer* listedLayer(const char* id) {
    m_layers.push_back(std::make_unique<UILayer>());
    UILayer* layer = m_layers.back().get();
    layer->setId(KivWString(id));
    layer->setVisible(true);
    GraphicsManager::getInstance()->addLayer(layer);
    return layer;
  }
  // A rectangle actor on top of the layer.
  static UIActor* rect(UILayer* layer, const char* id, float x, float y, float w, float h,
                       const Rgba& colour = {255, 255, 255, 255}) {
    auto* actor = new DrawingTestActor;
    drawable(actor)->setRect(x, y, w, h);
    actor->setColor(colour.data());
    drawable(actor)->setColor(colour.data());
    EXPECT_TRUE(layer->addActor(actor, KivWString(id)));
    return actor;
  }
  static GxActor2DRect* drawable(UIActor* actor) { return static_cast<GxActor2DRect*>(actor->getGxActor()); }
  static void setAttribute(UIActor* actor, const char* name, const char* value) {
    actor->storeAttribute(uiAttribute(name, value), 1);
  }
  // The ids of the UI actors whose drawables the 2D layer holds, in drawing
  // order ("?" for a drawable no UI actor of the given layers owns).
  std::string ids(GxLayer2D* layer) const {
    std::string out;
    for (GxActor2D* actor : layer->getActors()) {
      std::string id = "?";
      for (const auto& l : m_layers)
        for (UIActor* a : l->getActors())
          if (a->getGxActor() == actor) id = narrow(a->getId());
      out += (out.empty() ? "" : " ") + id;
    }
    return out;
  }
  // The render list's layers by id ("effect" for a plain 2D layer).
  std::string renderOrder() const {
    std::string out;
    for (GxLayer* l : GraphicsManager::getInstance()->getRenderList()) {
      auto* ui = dynamic_cast<UILayer*>(l);
      out += (out.empty() ? "" : " ") + (ui ? narrow(ui->getId()) : std::string("effect"));
    }
    return out;
  }

  std::vector<std::unique_ptr<UILayer>> m_layers;
};
