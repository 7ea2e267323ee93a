// Rigs and materials read from a mesh's JSON, a material's bind over named
// textures, and the model's animation switch.
#include "GxRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "DataResource.h"
#include "GxActor3DModel.h"
#include "GxGeomShader.h"
#include "GxMesh.h"
#include "GxTexture.h"
#include "JOM.h"
#include "ResourceManager.h"

namespace {

// Keeps the parsed document alive next to the object pointers handed out from it. A Json must
// outlive the constructor call that reads from it.
struct Json {
  explicit Json(const std::string& text) {
    // A parse failure is recorded with the text but doesn't stop the test, as a constructor cannot
    // use the ASSERT forms.
    EXPECT_TRUE(doc.parse(text.c_str(), uint32_t(text.size()))) << text;
  }
  const JOM::Object* operator[](const char* key) const { return doc.getObject(key); }
  JOM doc;
};

std::vector<int> rgba(const uint8_t* c) { return {c[0], c[1], c[2], c[3]}; }

}  // namespace

TEST(GxRig, TreeBindPosesAndClips) {
  // The input is uneven on purpose: a one-number bind pose, frames of differing length, an empty
  // channel and a repeated clip name each exercise a filling or skipping rule checked below.
  Json j(R"({"rig": {"tree": [[0, 3, 1], [1, 5, 0]],
    "bindpose": [[1,0,0,0, 0,1,0,0, 0,0,1,0, 7,8,9,1], [2]],
    "clips": [{"name": "walk", "rate": 24, "framenum": 12.9, "channels": [
        {"identmask": 3, "animmask": 4, "transscale": 0.5, "basetrs": [1,2,3,4,5,6,7,8,9,10,11],
         "frames": [[1, 2, 3], [4], [5, 6, 7, 8]]}, {}]},
      {"name": "walk", "rate": 1}, {"name": "idle"}]}})");
  GxRig rig(j["rig"]);
  EXPECT_EQ(rig.getNodeCount(), 2);
  // One more than the largest middle number in the tree: the entries hold 3 and 5, so there are 6
  // slots.
  EXPECT_EQ(rig.getSlotCount(), 6);
  const GxRig::Node* n = rig.getNodes();
  // The last two numbers of a tree entry trade places on reading: [0, 3, 1] is stored as 0, 1, 3,
  // with a fourth value of 0.
  EXPECT_EQ((std::vector<int>{n[0].v[0], n[0].v[1], n[0].v[2], n[0].v[3]}), (std::vector<int>{0, 1, 3, 0}));
  EXPECT_EQ((std::vector<int>{n[1].v[0], n[1].v[1], n[1].v[2], n[1].v[3]}), (std::vector<int>{1, 0, 5, 0}));
  ASSERT_EQ(rig.getBindPoseCount(), 2);
  EXPECT_EQ(rig.getBindPoses()[0].m[13], 8.0f);
  EXPECT_EQ(rig.getBindPoses()[1].m[0], 2.0f);
  // A short matrix is filled up with zeros, not from the identity, which would have 1 here.
  EXPECT_EQ(rig.getBindPoses()[1].m[15], 0.0f);
  // Three clips are listed, but the second "walk" is dropped.
  EXPECT_EQ(rig.getClips().count(), 2u);
  const GxRig::Clip* walk = rig.findClip("walk");
  ASSERT_NE(walk, nullptr);
  EXPECT_EQ(walk->rate, 24.0f);  // the first clip of a name
  // The fraction is cut off, not rounded: 12.9 gives 12.
  EXPECT_EQ(walk->frameCount, 12);
  ASSERT_EQ(walk->channelCount, 2);
  const GxRig::Channel& c = walk->channels[0];
  EXPECT_EQ(c.identityMask, 3);
  EXPECT_EQ(c.animationMask, 4);
  EXPECT_EQ(c.translationScale, 0.5f);
  EXPECT_EQ(c.base[8], 9);
  EXPECT_EQ(c.frameCount, 3);
  EXPECT_EQ(c.valuesPerFrame, 3);
  // Frames are stored end to end at three values each. The short [4] is padded to 4, 0, 0, and the
  // 8 in [5, 6, 7, 8] is dropped, so frame i starts at index 3 * i.
  EXPECT_EQ((std::vector<uint16_t>(c.frames, c.frames + 9)),
            (std::vector<uint16_t>{1, 2, 3, 4, 0, 0, 5, 6, 7}));
  EXPECT_EQ(walk->channels[1].frames, nullptr);

  GxRig empty(nullptr);
  // A rig without JSON still reports one slot, so code sizing an array by this count never gets
  // zero.
  EXPECT_EQ(empty.getSlotCount(), 1);
  EXPECT_EQ(empty.getClips().count(), 0u);
}

TEST(GxGeomShader, MaterialsFromJsonTable) {
  struct Case {
    const char* json;
    int source, dest;
    std::vector<int> diffuse;
    int ambient;  // grey level; an absent colour is (0, 0, 0, 255) once "layers" is read
  };
  // Colours are scaled by 255 and cut off, so 0.5 gives 127, and a missing alpha is 255. An
  // unknown blend word gives 1 as source and 0 as destination, and a third word is ignored. In the
  // last row the missing "layers" stops the reading: the blend and diffuse given there have no
  // effect, and the ambient stays white.
  const Case cases[] = {
      {R"({"layers": [], "baseblend": ["SRC", "ONE-ALPHA"]})", 4, 3, {0, 0, 0, 255}, 0},
      {R"({"layers": [], "baseblend": ["ONE", "PINK"], "diffuse": [0.5, 1, 0]})",
       1,
       0,
       {127, 255, 0, 255},
       0},
      {R"({"layers": [], "baseblend": ["NOPE", "DEST", "ALPHA"], "diffuse": [0, 0, 0, 0.5]})",
       1,
       2,
       {0, 0, 0, 127},
       0},
      {R"({"baseblend": ["SRC", "SRC"], "diffuse": [1, 1, 1]})", 1, 0, {0, 0, 0, 255}, 255},  // no "layers"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // A material is read from an object, so the case's text is wrapped under the key "m" to be
    // fetched by name.
    Json j(std::string(R"({"m": )") + c.json + "}");
    GxGeomShader m(j["m"]);
    EXPECT_EQ(m.getBlendSource(), c.source);
    EXPECT_EQ(m.getBlendDest(), c.dest);
    EXPECT_EQ(rgba(m.getDiffuse()), c.diffuse);
    EXPECT_EQ(rgba(m.getAmbient()), (std::vector<int>{c.ambient, c.ambient, c.ambient, 255}));
  }

  Json j(R"({"m": {"layers": [
      {"type": 2, "blend": 3, "bitmap": "wood-texture-long-name", "wrap_u": 1, "wrap_v": 0, "min_filter": 2,
       "mag_filter": -1, "mip": true, "channel": "uv0", "colour": [1, 0, 0], "transform": [2]},
      {"wrap_u": 1, "channel": "uv1"}],
    "emissive": [1, 1, 1, 1], "specularPower": 8, "lightingFlags": 70000.7, "alphacmp": 5}})");
  GxGeomShader m(j["m"]);
  ASSERT_EQ(m.getLayerCount(), 2);
  const GxGeomShaderLayer* a = m.getLayer(0);
  EXPECT_EQ(a->type, 2);
  EXPECT_EQ(a->blend, 3);
  // The name is cut to 15 characters. Two longer names that agree in those 15 would therefore ask
  // for the same texture.
  EXPECT_STREQ(a->bitmap, "wood-texture-lo");
  // Of the given settings, wrap_v of 0 and mag_filter of -1 set no flag, while min_filter of 2
  // does.
  EXPECT_EQ(a->textureFlags,
            GxGeomShaderLayer::kWrapU | GxGeomShaderLayer::kMinFilter | GxGeomShaderLayer::kMipmaps);
  EXPECT_EQ(rgba(a->colour), (std::vector<int>{255, 0, 0, 255}));
  ASSERT_NE(a->transform, nullptr);
  EXPECT_EQ(a->transform->m[0], 2.0f);
  const GxGeomShaderLayer* b = m.getLayer(1);
  EXPECT_EQ(b->textureFlags, 0u);  // texture flags only with a bitmap
  EXPECT_EQ(rgba(b->colour), (std::vector<int>{255, 255, 255, 255}));
  // Bit i stands for layer i. "uv1" is used by layer 1 alone, so the mask is 1 << 1 = 2.
  EXPECT_EQ(m.layerMaskFor("uv1"), 2u);
  EXPECT_EQ(rgba(m.getEmissive()), (std::vector<int>{255, 255, 255, 255}));
  EXPECT_EQ(m.getSpecularPower(), 8.0f);
  // Too large a number is held at the 16-bit limit: 70000.7 gives 65535, where plain wrapping
  // would give 4464.
  EXPECT_EQ(m.getLightingFlags(), 65535);
  EXPECT_EQ(m.getAlphaCompare(), 5);
  GxGeomShader defaults;
  EXPECT_EQ(defaults.getAlphaCompare(), 0xFFFF);
  EXPECT_EQ(defaults.getBlendSource(), 1);
}

namespace {

// Binds materials against a real GL context, with image lookup redirected to a table that the test
// fills.
class GxGeomShaderBindTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    loadDefaultShaders();
    // The hook is global to GraphicsManager, so the former one is kept and put back in TearDown;
    // otherwise later tests would look up images in this table.
    m_previousHook = GraphicsManager::setImageTextureHook(&textureOf);
  }
  void TearDown() override {
    GraphicsManager::setImageTextureHook(m_previousHook);
    // The resource manager goes while the GL context of the base fixture still exists, and the
    // resources added here don't carry over into the next test.
    ResourceManager::deleteInstance();
    GfxTest::TearDown();
  }
  // The test's image resources are plain data resources: the hook answers
  // the texture registered for each.
  static GxColourBuffer* textureOf(KivResource* image) {
    for (auto& [resource, texture] : s_textures)
      if (resource == image) return texture;
    // An image that isn't in the table has no texture.
    return nullptr;
  }
  // Static because the hook is a plain function without access to the fixture object. It holds
  // bare pointers to textures local to a test, so the test empties it at its end.
  static inline std::vector<std::pair<KivResource*, GxColourBuffer*>> s_textures;
  GraphicsManager::ImageTextureFn m_previousHook = nullptr;
};

}  // namespace

TEST_F(GxGeomShaderBindTest, LayersBindTheirNamedTexturesAndRecordTheirChannels) {
  GraphicsManager* gm = GraphicsManager::getInstance();
  ResourceManager* rm = ResourceManager::getInstance();
  GxTexture wood(4, 4, false, true), stone(4, 4, false, true);
  wood.createTexture();
  stone.createTexture();
  auto* woodImage = new DataResource;
  auto* stoneImage = new DataResource;
  ASSERT_TRUE(rm->addResource(woodImage, "Tex/wood.png"));
  ASSERT_TRUE(rm->addResource(stoneImage, "Tex/stone.png"));
  s_textures = {{woodImage, &wood}, {stoneImage, &stone}};
  // A layer's bitmap is found in steps: its short name maps to a resource path, the path to a
  // resource, and the hook turns that resource into a texture. "missing" has no mapping and fails
  // at the first step.
  gm->mapTextureName("wood", "Tex/wood.png");
  gm->mapTextureName("stone", "Tex/stone.png");

  Json j(R"({"m": {"name": "M", "vattrs": [
      {"name": "pos", "type": 1, "usage": 0, "data": [[0,0],[1,0],[1,1]]},
      {"name": "uvA", "type": 1, "usage": 2, "data": [[0,0],[1,0],[1,1]]},
      {"name": "uvB", "type": 1, "usage": 2, "data": [[0,0],[1,0],[1,1]]}],
    "strips": [{"tri3IA": [0, 1, 2], "shader": {"layers": [
      {"bitmap": "stone", "channel": "uvB"}, {"bitmap": "missing", "channel": "uvA"}, {"channel": "uvA"},
      {"bitmap": "wood", "channel": "uvA"}]}}]}})");
  GxMesh mesh(j["m"]);
  // Layers 1, 2 and 3 name "uvA", which gives bits 1 to 3. The mask is built from channel names
  // alone, so layers that will bind no texture are counted too.
  EXPECT_EQ(mesh.getVertexSet(1)->layerMask, 0b1110u);
  EXPECT_EQ(mesh.getVertexSet(2)->layerMask, 0b0001u);
  mesh.draw(Matrix2D(), Matrix3D(), nullptr);
  ASSERT_EQ(gm->getMaterialChannelCount(), 2);  // the missing bitmap and the empty name are skipped
  // Channels are recorded as vertex set indices in the order of the bound layers: "stone" reads
  // uvB, set 2, and "wood" reads uvA, set 1.
  EXPECT_EQ(gm->getMaterialChannels()[0], 2);
  EXPECT_EQ(gm->getMaterialChannels()[1], 1);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), wood.getTextureName());  // the last layer's texture on unit 0
  EXPECT_EQ(gm->getCurrentTexture(), &wood);

  gm->mapTextureName("wood", "");
  // Binding directly leaves the material without a mesh whose vertex sets could be searched, so
  // the layer's channel is recorded as 0xFF. With "wood" remapped, "stone" is the one layer left
  // to bind.
  static_cast<GxGeomShader*>(mesh.getStripGroup(0)->material)->bind();  // outside a mesh draw
  ASSERT_EQ(gm->getMaterialChannelCount(), 1);
  EXPECT_EQ(gm->getMaterialChannels()[0], 0xFF);
  s_textures.clear();
}

namespace {

GxModelAnim* anim(uint8_t blend, uint32_t atOnce = 0) {
  auto* a = new GxModelAnim(10.0f, atOnce);
  a->setBlendMode(blend);
  return a;
}

}  // namespace

TEST(GxActor3DModel, SetAnimationTable) {
  // What one setAnimation call must leave behind. The rows run in order on a single model, so each
  // starts from the animation left current by the row before; moving a row changes what is
  // expected of the next.
  struct Case {
    const char* name;
    const char* current;  // after the call
    float fade;
    bool chosen;
    bool restarted;
  };
  // Animations: "a" and "b" blend 3, "c" blend 1 ("from" only), "d" blend 2,
  // "now" switches at once; one transition b -> d.
  GxActor3DModel model;
  std::vector<GxModelAnim*> all = {anim(GxAnim::kBlendAlways), anim(GxAnim::kBlendAlways),
                                   anim(GxAnim::kBlendFrom), anim(GxAnim::kBlendTo),
                                   anim(GxAnim::kBlendAlways, 1)};
  const char* names[] = {"a", "b", "c", "d", "now"};
  for (size_t i = 0; i < all.size(); ++i) model.addAnimation(names[i], all[i]);
  model.addTransition("b", "d");
  EXPECT_EQ(model.getAnimation(), nullptr);
  // The third row asks for "d" while "b" is current. The listed transition is chosen, so "b" keeps
  // its frame and remains current during the fade. The fourth row then drops that choice and makes
  // "c" current without a fade.
  const Case cases[] = {
      {"a", "a", 0.0f, false, true},        // nothing current: no fade
      {"b", "b", 0.3f, false, true},        // 3 -> 3 without a listed transition
      {"d", "b", 0.3f, true, false},        // the listed transition is chosen; b stays
      {"c", "c", 0.0f, false, true},        // "from" only: no fade into it
      {"unknown", "c", 0.0f, false, true},  // restarts the current one
      {"c", "c", 0.0f, false, true},       {"now", "now", 0.0f, false, false},  // at once
      {"a", "a", 0.3f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Moves all animations off frame 0, so a restart shows as 0 and an untouched animation as 5.
    for (GxModelAnim* a : all) a->setFrame(5.0f);
    model.setAnimation(c.name);
    ASSERT_NE(model.getAnimation(), nullptr);
    EXPECT_EQ(model.getAnimation()->getFrame(), c.restarted ? 0.0f : 5.0f);
    EXPECT_FLOAT_EQ(model.getCrossFadeTime(), c.fade);
    EXPECT_EQ(model.getChosenTransition() != nullptr, c.chosen);
    if (c.chosen) {
      EXPECT_NE(model.getNextAnimation(), nullptr);
    }
    // Nothing updates the model between calls, so the clock must read 0 after a call even when a
    // fade has been set up.
    EXPECT_EQ(model.getFadeClock(), 0u);
  }
  Matrix3D m;
  m.m[12] = 4.0f;
  model.setTransform(m);
  Matrix3D out;
  model.getTransform(out);
  EXPECT_EQ(out.m[12], 4.0f);
  // The model was given no rig, so there is no bone to report and the call answers false.
  EXPECT_FALSE(model.getBoneMatrix(1, out));
}
