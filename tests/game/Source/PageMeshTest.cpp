// The page mesh drawn for real on the headless GL with flat page pictures:
// the flat spread, the page turned over, the face culling of the two passes,
// missing and cleared pictures; and the flutter of the corner mesh.
#include "PageMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "GxLayer2D.h"
#include "GxMesh.h"
#include "LogCapture.h"
#include "PageCurlGeometry.h"
#include "PageFixture.h"
#include "PageMeshCurl.h"

namespace {

const Rgba kClear{0, 0, 0, 255};
const Rgba kFront{200, 40, 40, 255};
const Rgba kBack{40, 60, 200, 255};

const char* kMissingBack =
    "Page picture \"UI_FrontendCommon/Backpages.png\" is not loaded: that side of the page is not drawn";
const char* kMissingFront =
    "Page picture \"UI_FrontendCommon/Frontpages.png\" is not loaded: that side of the page is not drawn";

class PageMeshDrawTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    loadDefaultShaders();
    pictures.setUp();
  }
  void TearDown() override {
    pictures.tearDown();
    GfxTest::TearDown();
  }
  // The mesh at the centre of the screen, drawn once over a black frame.
  void draw(PageEffect::PageMesh& mesh, float curl) {
    mesh.setPosition({511, 347});
    mesh.setCurl(curl);
    mesh.update(0.0f);
    GLTestContext::clear(kClear);
    GxLayer2D layer;
    layer.addActor(&mesh);
    layer.render();
    layer.removeActor(&mesh);
  }
  PagePictures pictures;
};

}  // namespace

TEST_F(PageMeshDrawTest, FlatAndTurnedOverWithTheFrontAndBackPictures) {
  pictures.add(true, true, true);
  struct Case {
    bool mirrored;
    float curl;
    Rgba left, right;
  };
  const Case cases[] = {
      {false, 0.0f, kFront, kFront},
      {true, 0.0f, kFront, kFront},
      {false, 1.0f, kBack, kClear},  // the right-hand page now lies on the left, back up
      {true, 1.0f, kClear, kBack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.mirrored ? "mirrored" : "right-hand") << " curl " << c.curl);
    PageEffect::PageMesh mesh(c.mirrored, false);
    EXPECT_EQ(mesh.getHalfWidth(), 256.0f);
    EXPECT_EQ(mesh.getHalfHeight(), 170.0f);
    draw(mesh, c.curl);
    for (int y : {200, 347, 500}) {
      EXPECT_EQ(gl.pixel(511 - 128, y), c.left) << y;
      EXPECT_EQ(gl.pixel(511 + 128, y), c.right) << y;
    }
    EXPECT_EQ(gl.pixel(511 - 260, 347), kClear);
    EXPECT_EQ(gl.pixel(511, 347 - 175), kClear);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(GLTestContext::drainErrors().empty());
  }
}

TEST_F(PageMeshDrawTest, TheMaterialCullsPerPassAndUnbindTurnsCullingOff) {
  pictures.add(true, true, true);
  PageEffect::PageMesh mesh(false, false);
  GraphicsManager::getInstance()->setShader("Page");
  Shader* material = mesh.getGeometry()->getStripGroup(0)->material;
  ASSERT_NE(material, nullptr);
  material->bind();
  GLint mode = 0;
  glGetIntegerv(GL_CULL_FACE_MODE, &mode);
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(mode, GL_FRONT);  // outside render the back pass is current
  EXPECT_EQ(GraphicsManager::getInstance()->getCurrentTexture(), mesh.getBackTexture());
  material->unbind();
  EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(PageMeshDrawTest, AMissingOrClearedPictureSkipsItsPass) {
  {
    LogCapture log;
    pictures.add(true, false, true);
    PageEffect::PageMesh mesh(false, false);
    EXPECT_EQ(log.messages(), std::vector<std::string>{kMissingBack});
    EXPECT_EQ(mesh.getHalfWidth(), 256.0f);  // sized by the front picture
    draw(mesh, 1.0f);
    // No back pass: the turned page is not drawn; the lying page's own front
    // shows, shaded toward its outer edge.
    const Rgba lying = gl.pixel(511 - 128, 347);
    EXPECT_LT(lying[0], kFront[0]);
    EXPECT_GT(lying[0], lying[2]);
    EXPECT_EQ(gl.pixel(511 + 128, 347), kClear);
    draw(mesh, 0.0f);
    EXPECT_EQ(gl.pixel(511 + 128, 347), kFront);
    EXPECT_EQ(log.messages().size(), 1u);  // drawing logs nothing

    mesh.clearTextures();
    draw(mesh, 0.0f);
    EXPECT_EQ(gl.pixel(511 + 128, 347), kClear);
    pictures.addPicture(PageEffect::PageMesh::kBackPicture, PagePictures::kBack, true);
    mesh.reloadTextures();
    draw(mesh, 1.0f);
    EXPECT_EQ(gl.pixel(511 - 128, 347), kBack);
  }
  pictures.tearDown();
  pictures.setUp();
  LogCapture log;
  PageEffect::PageMesh none(true, true);
  EXPECT_EQ(log.messages(), (std::vector<std::string>{kMissingFront, kMissingBack}));
  EXPECT_EQ(none.getHalfWidth(), 0.0f);
  draw(none, 0.5f);
  EXPECT_EQ(gl.pixel(511, 347), kClear);
}

TEST_F(PageMeshDrawTest, TheFlutterDrawsOnlyWhileTheCornerIsLifted) {
  pictures.add(true, true, true);
  PageMeshCurl curl(true);
  EXPECT_TRUE(curl.isCorner());
  EXPECT_TRUE(curl.isMirrored());
  EXPECT_EQ(curl.getShaderName(), KivWString("Page"));
  curl.setPosition({511, 347});
  GxLayer2D layer;
  layer.addActor(&curl);
  GLTestContext::clear(kClear);
  layer.render();
  EXPECT_EQ(gl.pixel(511 - 240, 347 + 160), kClear);  // curl 0: nothing drawn
  curl.setCurl(0.01f);
  curl.updateCurl(0.0f);
  layer.render();
  // The left-hand page's lower outer corner, facing the viewer.
  EXPECT_EQ(gl.pixel(511 - 240, 347 + 160), kFront);
  EXPECT_EQ(gl.pixel(511 - 128, 347), kClear);
  layer.removeActor(&curl);
}

namespace {

// The curl of a flutter over frames of 1/60 s.
std::vector<float> flutter(PageMeshCurl& curl, int frames) {
  std::vector<float> curls;
  for (int i = 0; i < frames; ++i) {
    curl.update(1.0f / 60.0f);
    curls.push_back(curl.getCurl());
  }
  return curls;
}

}  // namespace

TEST(PageMeshCurl, TheFlutterRepeatsTheSameWayFromEveryStart) {
  LogCapture log;  // no pictures are loaded here
  PageMeshCurl first(true), second(true);
  const std::vector<float> a = flutter(first, 60 * 60), b = flutter(second, 60 * 60);
  EXPECT_EQ(a, b);

  // Flat until the first amplitude is drawn, then lifts now and then, never
  // above the largest amplitude, resting flat in between.
  EXPECT_EQ(a[0], 0.0f);
  int lifts = 0;
  float highest = 0.0f;
  for (size_t i = 1; i < a.size(); ++i) {
    if (a[i - 1] == 0.0f && a[i] > 0.0f) ++lifts;
    highest = std::max(highest, a[i]);
  }
  EXPECT_GE(lifts, 4);
  EXPECT_GT(highest, 0.0f);
  EXPECT_LE(highest, 0.16f);
  const size_t firstLift =
      size_t(std::find_if(a.begin(), a.end(), [](float c) { return c > 0; }) - a.begin());
  EXPECT_GT(firstLift, 60u);  // half a sine at 1.9-3.6 rad/s and a rest of at least 0.6 s come first

  PageMeshCurl reseeded(true);
  reseeded.getRandom().seed(7);
  EXPECT_NE(flutter(reseeded, 60 * 60), a);
}

TEST(PageMeshCurl, ACornerBumpIsFollowedByASmallerOne) {
  LogCapture log;
  PageMeshCurl curl(false);
  const std::vector<float> a = flutter(curl, 60 * 120);
  // Peaks of consecutive lifts with no rest between them fall by 0.6 x.
  std::vector<float> peaks;
  float peak = 0.0f;
  int restFrames = 0;
  bool foundPair = false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] > 0.0f) {
      peak = std::max(peak, a[i]);
      continue;
    }
    if (peak > 0.0f) {
      if (!peaks.empty() && restFrames <= 3 && peak < peaks.back()) foundPair = true;
      peaks.push_back(peak);
      peak = 0.0f;
      restFrames = 0;
    }
    ++restFrames;
  }
  EXPECT_TRUE(foundPair);
}
