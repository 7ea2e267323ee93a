// The context-object registry with recording objects: a context loss
// rebuilds every registered object once, kind by kind in the rebuild order.
#include "GxContextObject.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "GLName.h"
#include "GLTestContext.h"
#include "GxRenderedTexture.h"

namespace {

std::vector<std::string> g_rebuilt;

class Recorder : public GxContextObject {
 public:
  Recorder(Kind kind, std::string word, std::function<void()> during = {})
      : GxContextObject(kind), m_word(std::move(word)), m_during(std::move(during)) {}

 private:
  void rebuildContextObject() override {
    g_rebuilt.push_back(m_word);
    if (m_during) m_during();
  }
  std::string m_word;
  std::function<void()> m_during;
};

using Words = std::vector<std::string>;

class GxContextObjectGLTest : public GLTest {};

// An image's texture as the image kind rebuilds it: a new name, bound.
class TextureMaker : public GxContextObject {
 public:
  TextureMaker() : GxContextObject(IMAGE_TEXTURES) {}
  GLTextureName texture;

 private:
  void rebuildContextObject() override {
    texture.create();
    glBindTexture(GL_TEXTURE_2D, texture.get());
  }
};

Words rebuild() {
  g_rebuilt.clear();
  GxContextObject::rebuildAll();
  return g_rebuilt;
}

}  // namespace

TEST(GxContextObjectTest, ALossRebuildsEveryObjectOnceKindByKindInRegistrationOrder) {
  Recorder shader1(GxContextObject::SHADERS, "shader 1");
  Recorder layout1(GxContextObject::TEXT_LAYOUTS, "layout 1");
  Recorder target1(GxContextObject::RENDER_TARGETS, "target 1");
  Recorder shader2(GxContextObject::SHADERS, "shader 2");
  Recorder font1(GxContextObject::TEXTURE_FONTS, "font 1");
  Recorder image1(GxContextObject::IMAGE_TEXTURES, "image 1");
  Recorder target2(GxContextObject::RENDER_TARGETS, "target 2");
  Recorder image2(GxContextObject::IMAGE_TEXTURES, "image 2");
  const Words order{"image 1",  "image 2",  "font 1",   "target 1",
                    "target 2", "layout 1", "shader 1", "shader 2"};

  const uint32_t generation = glContextGeneration();
  EXPECT_EQ(rebuild(), order);
  // The names made before belong to the lost context.
  EXPECT_EQ(glContextGeneration(), generation + 1);
  EXPECT_EQ(rebuild(), order);
}

TEST(GxContextObjectTest, ObjectsMadeOrDestroyedDuringTheWalkAreNotVisited) {
  std::unique_ptr<Recorder> doomed, madeLater, madeInALaterKind;
  Recorder first(GxContextObject::RENDER_TARGETS, "first", [&] {
    if (madeLater) return;
    doomed.reset();
    madeLater = std::make_unique<Recorder>(GxContextObject::RENDER_TARGETS, "made later");
    madeInALaterKind = std::make_unique<Recorder>(GxContextObject::SHADERS, "made in a later kind");
  });
  doomed = std::make_unique<Recorder>(GxContextObject::RENDER_TARGETS, "doomed");
  Recorder last(GxContextObject::RENDER_TARGETS, "last");

  EXPECT_EQ(rebuild(), (Words{"first", "last"}));
  EXPECT_EQ(GxContextObject::countOfKind(GxContextObject::RENDER_TARGETS), 3u);
  // At the next loss they are old objects like any other.
  EXPECT_EQ(rebuild(), (Words{"first", "last", "made later", "made in a later kind"}));
}

TEST(GxContextObjectTest, ARebuildStartedByAnObjectsRebuildDoesNothing) {
  Recorder nested(GxContextObject::TEXTURE_FONTS, "nested", [] { GxContextObject::rebuildAll(); });
  Recorder other(GxContextObject::SHADERS, "other");
  const uint32_t generation = glContextGeneration();
  EXPECT_EQ(rebuild(), (Words{"nested", "other"}));
  EXPECT_EQ(glContextGeneration(), generation + 1);
}

TEST_F(GxContextObjectGLTest, ALaterKindsRebuildLeavesTheNewNamesOfAnEarlierKindAlone) {
  GxRenderedTexture target(8, 8);
  const GLuint oldName = target.getTextureName();
  gl.destroy();
  ASSERT_TRUE(gl.create());
  TextureMaker image;
  GxContextObject::rebuildAll();
  // The new context hands out the target's old number to the image first: a
  // target that deleted its old name now would delete the image's texture.
  ASSERT_EQ(image.texture.get(), oldName);
  EXPECT_TRUE(glIsTexture(image.texture.get()));
  EXPECT_NE(target.getTextureName(), oldName);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}
