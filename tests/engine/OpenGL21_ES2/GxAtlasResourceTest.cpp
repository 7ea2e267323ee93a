// Atlas descriptions and their regions: ids, the lazy texture look-up in
// both load orders, trims and defaults, release and refresh, and damaged
// descriptions.
#include "GxAtlasResource.h"

#include <cstring>
#include <string>

#include "FactoryManager.h"
#include "GLTestContext.h"
#include "GraphicsManager.h"
#include "GraphicsRegistration.h"
#include "GraphicsWiring.h"
#include "GxAtlasImageResource.h"
#include "GxTexture.h"
#include "ImageFixtures.h"
#include "LogCapture.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "ShaderMap.h"

using namespace ImageFixtures;

namespace {

// Feeds atlas descriptions and images to the resource manager from memory and reads back the
// region resources that the descriptions create. assign registers bytes under a chosen id, so one
// demo file can be placed in any folder, and region fetches a result by id. The order of the
// assign calls decides whether the atlas image exists when a region first looks for its texture.
// SetUp adds wiring and class registrations to the base fixture, and TearDown removes them before
// the base is torn down.
class GxAtlasResourceTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ShaderMap::destroy();
    wireGraphics();
    registerGraphicsClasses();
  }
  void TearDown() override {
    // Resources go first, while the graphics manager, the registered classes and the base
    // fixture's context are still there.
    ResourceManager::deleteInstance();
    GraphicsManager::deleteInstance();
    unregisterGraphicsClasses();
    FactoryManager::deleteInstance();
    GLTest::TearDown();
  }
  static KivResource* assign(const char* id, const std::vector<uint8_t>& bytes) {
    void* data = Memory::allocate(bytes.size() + 1);
    // An empty vector may return null from data(), which memcpy must not be given even for zero
    // bytes.
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    return ResourceManager::getInstance()->assignData(id, data, uint32_t(bytes.size()));
  }
  static KivResource* assignText(const char* id, const std::string& text) {
    return assign(id, std::vector<uint8_t>(text.begin(), text.end()));
  }
  static GxAtlasImageResource* region(const char* id) {
    return dynamic_cast<GxAtlasImageResource*>(ResourceManager::getInstance()->getResource(id));
  }
  static std::vector<uint8_t> menuImage() { return readFile(demoPath("Gfx/Atlas/Menu.png")); }
  static std::vector<uint8_t> menuAtlas() { return readFile(demoPath("Gfx/Atlas/Menu.atlas")); }
};

const char* const kOneRegion =
    "<A><P file=\"menu.png\"><R name=\"button\" x=\"5\" y=\"6\" width=\"30\" height=\"20\"/></P></A>";

}  // namespace

TEST_F(GxAtlasResourceTest, RegionIdsAreTheLooseNamesBesideTheAtlasFolder) {
  ASSERT_NE(assignText("Gfx/Atlas/menu.atlas", kOneRegion), nullptr);
  GxAtlasImageResource* r = region("Gfx/button.png");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->getAtlasName(), KivWString("Gfx/Atlas/menu.png"));
  EXPECT_EQ(r->getId(), KivWString("Gfx/button.png"));

  // With no folder above Atlas there is nothing to step up to, so the region keeps the Atlas/
  // prefix.
  ASSERT_NE(assignText("Atlas/x.atlas", kOneRegion), nullptr);
  GxAtlasImageResource* top = region("Atlas/button.png");
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->getAtlasName(), KivWString("Atlas/menu.png"));
}

TEST_F(GxAtlasResourceTest, TheRectangleIsZeroUntilTheAtlasImageIsLoaded) {
  ASSERT_NE(assign("Common/Gfx/Atlas/Menu.atlas", menuAtlas()), nullptr);
  GxAtlasImageResource* icon = region("Common/Gfx/MenuIcon.png");
  ASSERT_NE(icon, nullptr);
  // This early look-up fails, and the failure must not be remembered, or the checks after the
  // image load would still see null.
  EXPECT_EQ(icon->getTexture(), nullptr);
  EXPECT_EQ(icon->getWidth(), 0);
  EXPECT_EQ(icon->getXOffset(), 0);
  auto* image = dynamic_cast<GxImageResource*>(assign("Common/Gfx/Atlas/Menu.png", menuImage()));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(icon->getTexture(), image->getTexture());
  EXPECT_EQ(icon->getX(), 64);
  EXPECT_EQ(icon->getWidth(), 26);
  EXPECT_EQ(icon->getHeight(), 24);
  // The trim adds up to the untrimmed size: 3 + 26 + 3 = 32 across and 4 + 24 + 4 = 32 down.
  EXPECT_EQ(icon->getXOffset(), 3);
  EXPECT_EQ(icon->getYOffset(), 4);
  EXPECT_EQ(icon->getTransWidth(), 32);
  EXPECT_EQ(icon->getTransHeight(), 32);
  // The texture's name and owner stay the atlas image's.
  EXPECT_EQ(image->getTexture()->getOwner(), image);
}

TEST_F(GxAtlasResourceTest, WithTheImageFirstTheTrimDefaultsToTheRegionSize) {
  auto* image = dynamic_cast<GxImageResource*>(assign("Common/Gfx/Atlas/Menu.png", menuImage()));
  ASSERT_NE(image, nullptr);
  ASSERT_NE(assign("Common/Gfx/Atlas/Menu.atlas", menuAtlas()), nullptr);
  GxAtlasImageResource* button = region("Common/Gfx/MenuButton.png");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->getTexture(), image->getTexture());
  EXPECT_EQ(button->getWidth(), 64);
  EXPECT_EQ(button->getTransWidth(), 64);
  EXPECT_EQ(button->getTransHeight(), 32);
  EXPECT_EQ(button->getXOffset(), 0);
}

TEST_F(GxAtlasResourceTest, ReleaseAndRefreshLookTheImageUpAgain) {
  ASSERT_NE(assign("Common/Gfx/Atlas/Menu.png", menuImage()), nullptr);
  ASSERT_NE(assign("Common/Gfx/Atlas/Menu.atlas", menuAtlas()), nullptr);
  GxAtlasImageResource* button = region("Common/Gfx/MenuButton.png");
  ASSERT_NE(button->getTexture(), nullptr);
  // The region points at a texture the image owns, so it lets go before the image is unloaded;
  // otherwise it could keep a dangling pointer.
  button->releaseTexture();
  ResourceManager::getInstance()->unloadPackage("Common/Gfx/Atlas/Menu.png");
  EXPECT_EQ(button->getTexture(), nullptr);
  EXPECT_EQ(button->getWidth(), 0);
  auto* again = dynamic_cast<GxImageResource*>(assign("Common/Gfx/Atlas/Menu.png", menuImage()));
  button->refreshTexture();
  EXPECT_EQ(button->getTexture(), again->getTexture());
  EXPECT_EQ(button->getWidth(), 64);
}

TEST_F(GxAtlasResourceTest, RegionsAreNotRebuiltAndDoNotOwnTheTexture) {
  auto* image = dynamic_cast<GxImageResource*>(assign("Common/Gfx/Atlas/Menu.png", menuImage()));
  ASSERT_NE(assign("Common/Gfx/Atlas/Menu.atlas", menuAtlas()), nullptr);
  GxAtlasImageResource* button = region("Common/Gfx/MenuButton.png");
  EXPECT_FALSE(button->ownsTexture());
  // Makes the region take hold of the texture first; without it the deletion below would show
  // little about ownership.
  ASSERT_NE(button->getTexture(), nullptr);
  ResourceManager::getInstance()->unloadPackage("Common/Gfx/MenuButton.png");  // deletes the region only
  EXPECT_NE(image->getTexture(), nullptr);
  EXPECT_NE(image->getTexture()->getPixels(), nullptr);
}

TEST_F(GxAtlasResourceTest, MissingAttributesGiveDefaultsAndNamelessEntriesAreLogged) {
  LogCapture log;
  ASSERT_NE(assignText("A/B/c.atlas",
                       "<A>\n<P>\n<R name=\"lost\"/>\n</P>\n<P file=\"p.png\">\n<R x=\"1\"/>\n"
                       "<R name=\"bare\" width=\"\"/>\n</P>\n</A>"),
            nullptr);
  EXPECT_EQ(region("A/lost.png"), nullptr);
  EXPECT_TRUE(log.contains("ERROR: A/B/c.atlas(2): atlas image without \"file\" - skipped"));
  EXPECT_TRUE(log.contains("ERROR: A/B/c.atlas(6): atlas region without \"name\" - skipped"));
  GxAtlasImageResource* bare = region("A/bare.png");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->getTransWidth(), 0);
  EXPECT_EQ(bare->getAtlasName(), KivWString("A/B/p.png"));
}

TEST_F(GxAtlasResourceTest, ABrokenDescriptionRegistersNothing) {
  // The second text breaks off after the name, so a region registered while parsing is still under
  // way would show up here as Broken/a.png.
  for (const char* text : {"", "<A><P file=\"x.png\"><R name=\"a\"", "not xml at all"}) {
    ASSERT_NE(assignText("Broken/d.atlas", text), nullptr) << text;
    EXPECT_EQ(region("Broken/a.png"), nullptr) << text;
    ResourceManager::getInstance()->unloadPackage("Broken/");
  }
}
