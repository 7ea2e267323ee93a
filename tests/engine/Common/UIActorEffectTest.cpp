// Effect actors: the four inputs and their log lines, the grid handed to the
// particle holder (rows across, cols down), the transform followed each
// update, "restart" kept from the listeners, the hit test while invisible and
// the written attributes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "DataResource.h"
#include "GxActor2DEffect.h"
#include "GxImageResource.h"
#include "GxLayer2D.h"
#include "GxParticleSprite.h"
#include "GxParticleSystem.h"
#include "GxTexture.h"
#include "LogCapture.h"
#include "MemorySerializer.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "TestAssert.h"
#include "UIActorEffect.h"
#include "UICommand.h"
#include "UILayer.h"
#include "UITestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// A file that cannot be opened gives an empty vector, not an error, so callers must check the
// size.
std::vector<uint8_t> demoFile(const std::string& name) {
  std::ifstream in(std::string(KIV_SOURCE_ROOT) + "/demo/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A picture resource over a 64 by 32 texture: 4 by 2 cells of 16 pixels.
class CellPicture : public GxImageResource {
 public:
  // The texture is a member of the resource, so the pointer is good only as long as the resource
  // lives.
  GxTexture* getTexture() override { return &m_cells; }

 private:
  GxTexture m_cells{64, 32, false, true};
};

class UIActorEffectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::vector<uint8_t> bytes = demoFile("Common/Effects/Spark.psi");
    // The size is checked before the bytes are used, because the copies below read exactly 128 of
    // them.
    ASSERT_EQ(bytes.size(), 128u);
    addDefinition("Effects/Spark.psi", bytes.data());
    // The same effect with a lifetime, so that its age counts the time run.
    GxParticleRecord timed;
    std::memcpy(&timed, bytes.data(), 128);
    // Far longer than the half second at most that a test here runs, so the effect does not reach
    // its end in the middle of a test.
    timed.lifetime = 100.0f;
    addDefinition("Effects/Timed.psi", &timed);
    ASSERT_TRUE(ResourceManager::getInstance()->addResource(new CellPicture, KivWString("Gfx/Cells.png")));
  }
  static void addDefinition(const char* id, const void* bytes) {
    // The definition gets a heap block of its own, since the caller's bytes are locals that are
    // gone once SetUp returns.
    void* data = Memory::allocate(128, Memory::HEAP_CURRENT, 4);
    std::memcpy(data, bytes, 128);
    auto* definition = new DataResource;
    definition->load(data, 128);
    ASSERT_TRUE(ResourceManager::getInstance()->addResource(definition, KivWString(id)));
  }
  // The manager is global. Deleting it lets the next SetUp register the same ids again.
  void TearDown() override { ResourceManager::deleteInstance(); }

  // An effect with every input set, not yet in a layer.
  static UIActorEffect* makeEffect(const char* skip = "", const char* definition = "Effects/Spark.psi") {
    auto* fx = new UIActorEffect;
    fx->setId(KivWString("fx"));
    const char* const inputs[][2] = {
        {"resource", definition}, {"texture", "Gfx/Cells.png"}, {"rows", "4"}, {"cols", "2"}, {"fps", "12"}};
    for (const auto& in : inputs) {
      // An empty skip matches no input name, so everything is set. The caller owns the returned
      // actor until it joins a layer.
      if (std::strcmp(in[0], skip) != 0) {
        EXPECT_TRUE(fx->setAttribute(uiAttribute(in[0], in[1]))) << in[0];
      }
    }
    return fx;
  }
};

TEST_F(UIActorEffectTest, LoadsOnJoiningItsLayerOnlyWithEveryInput) {
  for (const char* skip : {"", "resource", "texture", "rows", "cols"}) {
    UILayer layer;
    UIActorEffect* fx = makeEffect(skip);
    // Setting the inputs, even all of them, starts nothing: the particle system appears only on
    // joining the layer. "fps" is not among the inputs tried as missing.
    EXPECT_EQ(fx->getEffectActor()->getParticles()->getSystem(), nullptr) << skip;
    ASSERT_TRUE(layer.addActor(fx, KivWString("fx")));
    const bool loaded = fx->getEffectActor()->getParticles()->getSystem() != nullptr;
    EXPECT_EQ(loaded, *skip == '\0') << "without " << skip;
    // The drawable is in the layer's 2D layer either way.
    EXPECT_TRUE(layer.getLayer2D()->contains(fx->getEffectActor())) << skip;
  }
  // Counts below 1 load nothing either.
  UILayer layer;
  UIActorEffect* fx = makeEffect();
  // Replaces the valid count of 2 set before, leaving every other input in place.
  fx->setAttribute(uiAttribute("cols", "-2"));
  layer.addActor(fx, KivWString("fx"));
  EXPECT_EQ(fx->getEffectActor()->getParticles()->getSystem(), nullptr);
}

TEST_F(UIActorEffectTest, MissingResourcesAreLoggedAndStillHandled) {
  const struct {
    const char* name;
    const char* value;
    const char* line;
  } cases[] = {
      {"resource", "", "ERROR: No resource specified"},
      {"resource", "Effects/Gone.psi",
       "ERROR: Unable to find resource=\"Effects/Gone.psi\" id=\"fx\". Skipping..."},
      {"texture", "", "ERROR: No texture specified. Skipping..."},
      // A resource that is no picture is no texture.
      {"texture", "Effects/Spark.psi", "ERROR: Unable to find texture=\"Effects/Spark.psi\" . Skipping..."},
  };
  for (const auto& c : cases) {
    UIActorEffect* fx = makeEffect();
    // Starts after the inputs are set, so it holds only what the next call logs, and the
    // comparison demands exactly one line.
    LogCapture log;
    // The result says that the attribute name was recognised, not that the resource was found, so
    // it is true in all these cases.
    EXPECT_TRUE(fx->setAttribute(uiAttribute(c.name, c.value))) << c.name;
    EXPECT_EQ(log.messages(), Lines{c.line});
    // An empty name changes nothing; an unknown one drops the resource.
    const bool kept = *c.value == '\0';
    if (std::strcmp(c.name, "resource") == 0)
      EXPECT_EQ(fx->getDefinition() != nullptr, kept) << c.value;
    else
      EXPECT_EQ(fx->getTexture() != nullptr, kept) << c.value;
    delete fx;
  }
  UIActorEffect fx;
  const UIAttribute* none = nullptr;
  EXPECT_EQ(assertMessageOf([&] { fx.setAttribute(none); }),
            "NULL pointer passet to UIActorEffect::setAttribute");
}

TEST_F(UIActorEffectTest, RowsDivideThePictureWidthAndColsItsHeight) {
  UILayer layer;
  UIActorEffect* fx = makeEffect();
  ASSERT_TRUE(layer.addActor(fx, KivWString("fx")));
  const GxParticleSprite* sprite = fx->getEffectActor()->getParticles()->getSprite();
  ASSERT_NE(sprite, nullptr);
  float u = 0, v = 0;
  // Takes the largest coordinates among the quad's corners, which is the size of a cell that
  // starts at the picture's origin: 0.25 across and 0.5 down.
  for (const auto& vertex : sprite->getQuad().v) u = std::max(u, vertex.u), v = std::max(v, vertex.v);
  // rows = 4 across 64 pixels, cols = 2 down 32: cells of 16 by 16.
  EXPECT_FLOAT_EQ(u, 16.0f / 64.0f);
  EXPECT_FLOAT_EQ(v, 16.0f / 32.0f);
  EXPECT_FLOAT_EQ(sprite->getFps(), 12.0f);
}

TEST_F(UIActorEffectTest, UpdateFollowsTheActorAndAdvancesTheEffectOncePerFrame) {
  UILayer layer;
  layer.setActive(true);
  UIActorEffect* fx = makeEffect("", "Effects/Timed.psi");
  ASSERT_TRUE(layer.addActor(fx, KivWString("fx")));
  fx->setPosition(Vector2(100, 50));
  fx->setTranslate(Vector2(5, 6));
  fx->setScale(Vector2(2, 2));
  fx->setRotation(0.5f);
  // Four different values, so that swapped channels would show in the comparison.
  const uint8_t colour[4] = {10, 20, 30, 40};
  fx->setColor(colour);
  layer.update(0.25f);
  GxActor2DEffect* effect = fx->getEffectActor();
  // Position and translation are added: 100 + 5 and 50 + 6.
  EXPECT_EQ(*effect->getPosition(), Vector2(105, 56));
  EXPECT_EQ(*effect->getScale(), Vector2(2, 2));
  EXPECT_EQ(effect->getRotation(), 0.5f);
  EXPECT_EQ(std::memcmp(effect->getColor(), colour, 4), 0);
  GxParticleSystem* system = effect->getParticles()->getSystem();
  ASSERT_NE(system, nullptr);
  // The layer updates both the UI actor and its 2D drawable. If both advanced the effect, the age
  // would be 0.5 after this single update.
  EXPECT_FLOAT_EQ(system->getAge(), 0.25f);
  // Outside a layer the actor advances it itself.
  layer.removeActor(fx);
  fx->update(0.25f);
  EXPECT_FLOAT_EQ(system->getAge(), 0.5f);
  delete fx;
}

TEST_F(UIActorEffectTest, RestartIsHeardByNeitherTheActorBaseNorTheListeners) {
  TestUIManager manager;
  UIRecorder recorder;
  recorder.addToUIManager(&manager);
  {
    // The inner scope destroys the layer and its actor while the manager they use still exists.
    UILayer layer;
    layer.setActive(true);
    UIActorEffect* fx = makeEffect("", "Effects/Timed.psi");
    fx->setUIManager(&manager);
    ASSERT_TRUE(layer.addActor(fx, KivWString("fx")));
    layer.update(0.5f);
    GxParticleSystem* system = fx->getEffectActor()->getParticles()->getSystem();
    ASSERT_GT(system->getAge(), 0.0f);
    // Both commands go the same way into the actor. "wave" serves as the control: its line proves
    // that the recorder is listening, so the absence of "restart" means something.
    for (const char* name : {"restart", "wave"}) {
      UICommand command;
      command.setCommand(KivWString(name));
      fx->handleUICommand(command);
    }
    manager.update(16);
    // The layer is not updated after the restart, so the age is still exactly 0.
    EXPECT_EQ(system->getAge(), 0.0f);
    EXPECT_EQ(recorder.lines, Lines{"C:wave>()"});
  }
  recorder.removeFromUIManager(&manager);
  shutDownUIInput();
}

TEST_F(UIActorEffectTest, HitTestIsTheEffectsOwnAlsoWhileInvisible) {
  UILayer layer;
  layer.setActive(true);
  UIActorEffect* fx = makeEffect();
  ASSERT_TRUE(layer.addActor(fx, KivWString("fx")));
  fx->setPosition(Vector2(300, 200));
  GxParticleSystem* system = fx->getEffectActor()->getParticles()->getSystem();
  ASSERT_NE(system, nullptr);
  system->setBoxUpdate(true);
  for (int i = 0; i < 10; ++i) layer.update(0.05f);
  // Guards the division below and makes sure there is more than one point to average.
  ASSERT_GT(system->liveCount(), 1);
  // Averages the positions of the live particles. The mean of points lies inside any rectangle
  // that encloses them, so it makes a hit point that does not depend on where single particles
  // flew.
  float x = 0, y = 0;
  for (int32_t i = 0; i < system->liveCount(); ++i) x += system->particle(i).x, y += system->particle(i).y;
  x /= float(system->liveCount());
  y /= float(system->liveCount());
  // No border: the actor base would never hit.
  EXPECT_TRUE(fx->hitTest(x, y));
  fx->setVisible(false);
  // Hiding the actor hides its drawable too, yet the point still hits, unlike a hidden button.
  EXPECT_FALSE(fx->getEffectActor()->isVisible());
  EXPECT_TRUE(fx->hitTest(x, y));
  EXPECT_FALSE(fx->hitTest(x + 5000, y));
}

TEST_F(UIActorEffectTest, WritesItsInputsAfterTheActorBase) {
  UIActorEffect* fx = makeEffect();
  MemorySerializer w;
  fx->serialize(w);
  const std::string xml = w.xml();
  // The start and the end of the text are compared separately, which leaves the base attributes in
  // between open.
  EXPECT_EQ(xml.rfind("<UIActor> class=\"UIActorEffect\" id=\"fx\" position=", 0), 0u) << xml;
  const std::string tail =
      " enabled=\"true\" resource=\"Effects/Spark.psi\" texture=\"Gfx/Cells.png\" rows=\"4\""
      " cols=\"2\" fps=\"12\"</>";
  // Without this check a shorter text would make the subtraction wrap round and substr throw.
  ASSERT_GE(xml.size(), tail.size());
  EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail);
  // With no inputs set, their names must be left out altogether, not written with empty or zero
  // values.
  UIActorEffect bare;
  MemorySerializer w2;
  bare.writeAttributes(w2);
  EXPECT_EQ(w2.xml().find("resource"), std::string::npos);
  EXPECT_EQ(w2.xml().find("rows"), std::string::npos);
  // This actor never joined a layer, so the test has to delete it.
  delete fx;
}

}  // namespace
