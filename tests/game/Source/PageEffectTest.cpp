// The page turn: its mesh and page sprite, the actors it takes (moved onto
// the page picture) and hands back (in place, alpha 0), the picture in its
// render target, the run to the end and a turn without page pictures.
#include "PageEffect.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EffectFixture.h"
#include "GxActor2DSprite.h"
#include "GxRenderedTexture.h"
#include "PageFixture.h"
#include "PageMesh.h"

namespace {

class PageEffectTest : public EffectTest {
 protected:
  void SetUp() override {
    EffectTest::SetUp();
    loadDefaultShaders();
    pictures.manager = ResourceManager::getInstance();
  }
  // A screen layer: a background, a title and a hidden label above it.
  UILayer* screen() {
    UILayer* layer = listedLayer("page");
    rect(layer, "under", 0, 0, 20, 20);
    bg = rect(layer, "bg", 0, 0, 1024, 768, {10, 10, 10, 255});
    title = rect(layer, "title", 0, 0, 100, 40, {0, 250, 0, 255});
    drawable(title)->setPosition({400, 300});
    label = rect(layer, "label", 0, 0, 50, 20);
    drawable(label)->setPosition({600, 400});
    drawable(label)->setAlpha(90);
    drawable(label)->setVisible(false);
    return layer;
  }
  PagePictures pictures;
  UIActor* bg = nullptr;
  UIActor* title = nullptr;
  UIActor* label = nullptr;
};

}  // namespace

TEST_F(PageEffectTest, TakesWhatLiesAboveTheBackgroundOntoThePagePicture) {
  pictures.add(true, true, true);
  UILayer* layer = screen();
  PageEffect effect(1024, 768, layer->getLayer2D(), layer, true);

  PageEffect::PageMesh* mesh = effect.getMesh();
  EXPECT_FALSE(mesh->isMirrored());
  EXPECT_FALSE(mesh->isCorner());
  EXPECT_EQ(mesh->getFrontTexture(), effect.getRenderTarget());
  EXPECT_EQ(mesh->getLayer(), layer->getLayer2D());
  EXPECT_EQ(mesh->getPosition()->x, 511.0f);
  EXPECT_EQ(mesh->getPosition()->y, 347.0f);
  EXPECT_EQ(effect.getRenderTarget()->getImageWidth(), 1024u);
  EXPECT_EQ(effect.getRenderTarget()->getImageHeight(), 768u);
  EXPECT_EQ(effect.getEffectLayer()->getRenderTarget(), effect.getRenderTarget());
  EXPECT_EQ(effect.getPageOriginX(), 255.0f);  // 511 - 512 / 2
  EXPECT_EQ(effect.getPageOriginY(), 177.0f);  // 347 - 340 / 2
  EXPECT_EQ(effect.getSpeed(), 0.5f);
  EXPECT_EQ(mesh->getCurl(), 0.0f);

  EXPECT_EQ(ids(layer->getLayer2D()), "under bg ?");  // the mesh joins the screen's own actors
  EXPECT_EQ(ids(effect.getEffectLayer()), "? title label");
  EXPECT_EQ(effect.getEffectLayer()->getActors().front()->value, effect.getPageSprite());
  EXPECT_EQ(drawable(title)->getPosition()->x, 400.0f - 255.0f);
  EXPECT_EQ(drawable(title)->getPosition()->y, 300.0f - 177.0f);
  EXPECT_EQ(drawable(title)->getColor()[3], 255);  // shown: keeps its alpha
  EXPECT_EQ(drawable(label)->getColor()[3], 255);  // hidden: its resting alpha
  EXPECT_EQ(drawable(bg)->getPosition()->x, 0.0f);

  // The target already holds the page: the title over the page picture.
  auto target = gl.readTexture(effect.getRenderTarget()->getTextureName(), 1024, 1024);
  ASSERT_FALSE(target.empty());
  EXPECT_EQ(GLTestContext::texel(target, 1024, 145 + 50, 123 + 20), (Rgba{0, 250, 0, 255}));
  EXPECT_EQ(GLTestContext::texel(target, 1024, 20, 300), (Rgba{200, 40, 40, 255}));
  EXPECT_EQ(GLTestContext::texel(target, 1024, 600, 300)[3], 0);  // beyond the picture
}

TEST_F(PageEffectTest, RunsTwoSecondsAndHandsEveryActorBackInPlaceAtAlphaZero) {
  pictures.add(true, true, true);
  UILayer* layer = screen();
  auto* effect = new PageEffect(1024, 768, layer->getLayer2D(), layer, false);
  EXPECT_TRUE(effect->getMesh()->isMirrored());
  std::vector<float> curls;
  bool running = true;
  int steps = 0;
  while (running && steps < 100) {
    running = effect->update(0.25f);
    curls.push_back(effect->getMesh()->getCurl());
    ++steps;
  }
  EXPECT_EQ(steps, 8);
  EXPECT_EQ(curls, (std::vector<float>{0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.75f, 0.875f, 1.0f}));
  effect->finish();
  EXPECT_EQ(ids(layer->getLayer2D()), "under bg title label");
  EXPECT_EQ(ids(effect->getEffectLayer()), "?");  // only the page sprite stays
  EXPECT_EQ(effect->getMesh()->getLayer(), nullptr);
  EXPECT_EQ(drawable(title)->getPosition()->x, 400.0f);
  EXPECT_EQ(drawable(title)->getPosition()->y, 300.0f);
  EXPECT_EQ(drawable(label)->getPosition()->x, 600.0f);
  EXPECT_EQ(drawable(label)->getPosition()->y, 400.0f);
  EXPECT_EQ(drawable(title)->getColor()[3], 0);
  EXPECT_EQ(drawable(label)->getColor()[3], 0);
  EXPECT_EQ(drawable(bg)->getColor()[3], 255);
  delete effect;
  GraphicsManager::getInstance()->update(16);  // nothing freed is drawn (AddressSanitizer)
}

TEST_F(PageEffectTest, TheTurnDrawsOnTheScreenThroughTheMesh) {
  pictures.add(true, true, true);
  UILayer* layer = screen();
  layer->setActive(true);           // an active screen updates its 2D layer, the mesh with it
  drawable(bg)->setVisible(false);  // the spread on black
  // Made between frames, as a screen's event makes it: the frame before
  // ended with no program in use.
  GraphicsManager::getInstance()->update(16);
  GLTestContext::drainErrors();
  PageEffect effect(1024, 768, layer->getLayer2D(), layer, true);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
  GLTestContext::clear({0, 0, 0, 255});
  GraphicsManager::getInstance()->update(16);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
  // Flat: the page picture from the target's corner, with the title on it
  // where it stood before the turn.
  EXPECT_EQ(gl.pixel(511 + 128, 347), (Rgba{200, 40, 40, 255}));
  EXPECT_EQ(gl.pixel(511 - 128, 347), (Rgba{200, 40, 40, 255}));
  EXPECT_EQ(gl.pixel(450, 320), (Rgba{0, 250, 0, 255}));
  EXPECT_EQ(gl.pixel(511 - 258, 347), (Rgba{0, 0, 0, 255}));
  effect.update(2.0f);
  GraphicsManager::getInstance()->update(16);
  EXPECT_EQ(gl.pixel(511 - 128, 347), (Rgba{40, 60, 200, 255}));  // turned over: the back picture
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(PageEffectTest, WithoutThePagePicturesTheTurnStillEnds) {
  UILayer* layer = screen();
  m_log.clear();
  {
    PageEffect effect(1024, 768, layer->getLayer2D(), layer, true);
    EXPECT_EQ(effect.getPageSprite(), nullptr);
    EXPECT_EQ(effect.getPageOriginX(), 511.0f);
    EXPECT_EQ(effect.getPageOriginY(), 347.0f);
    GraphicsManager::getInstance()->update(16);
    EXPECT_TRUE(effect.run(1.0f));
    GraphicsManager::getInstance()->update(16);
    EXPECT_FALSE(effect.run(1.0f));
    effect.finish();
    EXPECT_EQ(ids(layer->getLayer2D()), "under bg title label");
    EXPECT_EQ(drawable(title)->getPosition()->x, 400.0f);
  }
  int lines = 0;
  for (const std::string& m : m_log.messages()) lines += m.find("Page picture") != std::string::npos;
  EXPECT_EQ(lines, 2);  // one per picture, at the mesh's look-up
  EXPECT_TRUE(m_log.contains(
      "Page picture \"UI_FrontendCommon/Frontpages.png\" is not loaded: that side of the page is not drawn"));
}
