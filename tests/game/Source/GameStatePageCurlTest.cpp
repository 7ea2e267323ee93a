// The page curl a game state owns: made once, in the game layer, and gone
// with the state.
#include <gtest/gtest.h>

#include "GameState.h"
#include "GameTestFixture.h"
#include "GxLayer2D.h"
#include "PageMeshCurl.h"
#include "UILayer.h"

namespace {

class GameStatePageCurlTest : public GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    addState("Journal", R"(<UILayer id="GameLayer"><UIActor id="box" border="0,0,10,10"/></UILayer>
                           <UILayer id="CursorLayer"/>)");
    addState("Credits", R"(<UILayer id="CursorLayer"/>)");
    GameUIManager::setHoldBack(-1);
  }
};

}  // namespace

TEST_F(GameStatePageCurlTest, OneMirroredCornerCurlInTheGameLayer) {
  GameState* journal = push("Journal");
  ASSERT_NE(journal, nullptr);
  EXPECT_EQ(journal->getPageCurl(), nullptr);
  journal->createPageCurl();
  PageMeshCurl* curl = journal->getPageCurl();
  ASSERT_NE(curl, nullptr);
  journal->createPageCurl();
  EXPECT_EQ(journal->getPageCurl(), curl);
  GxLayer2D* layer = journal->getGameLayer()->layer->getLayer2D();
  EXPECT_EQ(curl->getLayer(), layer);
  EXPECT_EQ(layer->getActors().back()->value, curl);
  EXPECT_EQ(curl->getPosition()->x, 511.0f);
  EXPECT_EQ(curl->getPosition()->y, 347.0f);
  EXPECT_TRUE(curl->isMirrored());
  EXPECT_TRUE(curl->isCorner());
  frame(30);  // the layer updates the flutter every frame
  EXPECT_GT(curl->getPhase(), 0.0f);
  // Popping deletes the state and its curl, which leaves the layer first
  // (AddressSanitizer sees any use after).
  games().popStates(1);
  frame(5);
}

TEST_F(GameStatePageCurlTest, NoGameLayerNoCurl) {
  GameState* credits = push("Credits");
  ASSERT_NE(credits, nullptr);
  credits->createPageCurl();
  EXPECT_EQ(credits->getPageCurl(), nullptr);
}
