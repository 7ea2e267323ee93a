// The frame, the layer lists, textures and shaders as the manager drives
// them, the vertex pool and the shared quad indices.
#include "GraphicsManager.h"

#include <memory>
#include <string>
#include <vector>

#include "EventManager.h"
#include "FakeClock.h"
#include "Kernel.h"
#include "GfxTestSupport.h"
#include "GxLayer.h"
#include "GxPostEffect.h"
#include "GxRenderedTexture.h"
#include "GxTexture.h"
#include "KivAssert.h"
#include "Memory.h"
#include "ShaderGLSL.h"
#include "ShaderMap.h"
#include "TestAssert.h"

namespace {

// Records its hooks, updates and renders, and the framebuffer it drew into.
class RecordingLayer : public GxLayer {
 public:
  RecordingLayer(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  // Unlists itself here and not just in the base destructor, because by then the hook overrides
  // above would no longer be reached and the log would lack onRemoving and onRemoved.
  ~RecordingLayer() override { GraphicsManager::getInstance()->removeLayer(this); }
  void update(float seconds) override {
    lastStep = seconds;
    m_log.push_back(m_name + ".update");
  }
  void renderContent() override {
    GLint fbo = 0;
    // A framebuffer other than 0 means the layer is being drawn into an effect's target instead of
    // straight to the screen.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    m_log.push_back(m_name + (fbo ? ".render(target)" : ".render"));
  }
  void onAdding(GraphicsManager*) override { m_log.push_back(m_name + ".onAdding"); }
  void onAdded(GraphicsManager*) override { m_log.push_back(m_name + ".onAdded"); }
  void onRemoving(GraphicsManager*) override { m_log.push_back(m_name + ".onRemoving"); }
  void onRemoved(GraphicsManager*) override { m_log.push_back(m_name + ".onRemoved"); }
  void onParking(GraphicsManager*) override { m_log.push_back(m_name + ".onParking"); }
  void onParked(GraphicsManager*) override { m_log.push_back(m_name + ".onParked"); }
  void onUnparking(GraphicsManager*) override { m_log.push_back(m_name + ".onUnparking"); }
  void onUnparked(GraphicsManager*) override { m_log.push_back(m_name + ".onUnparked"); }
  float lastStep = -1.0f;

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

// Logs its call in place of drawing. The entry reads ".apply" only if a target was passed and
// framebuffer 0 is bound again, so a pass that is still aimed at its own target shows up as a
// different string.
class CountingEffect : public GxPostEffect {
 public:
  CountingEffect(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
  void draw(GxRenderedTexture* target) override {
    GLint fbo = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    m_log.push_back(m_name + (target && fbo == 0 ? ".apply" : ".apply(wrong target)"));
  }

 private:
  std::vector<std::string>& m_log;
  std::string m_name;
};

class GraphicsManagerTest : public GfxTest {
 protected:
  GraphicsManager* gm() { return GraphicsManager::getInstance(); }
  // The projection of the virtual screen: x right, y down, 1024 x 768.
  static Matrix3D screenProjection() {
    Matrix3D vp;
    // Bottom is given as 768 and top as 0, which turns the y axis downwards.
    vp.ortho(0, 1024, 768, 0, -1000, 1000);
    return vp;
  }
  // An opaque white texture of side x side texels, uploaded.
  static std::unique_ptr<GxTexture> whiteTexture(uint32_t side) {
    auto texture = std::make_unique<GxTexture>(side, side, false, true);
    const uint8_t w[4] = {255, 255, 255, 255};
    texture->fill(w);
    texture->upload();
    return texture;
  }
  // Layers and effects write into this one list, so the order between them can be compared too. It
  // belongs to the fixture and therefore outlives the layers a test keeps on its stack, whose
  // destructors may still write to it.
  std::vector<std::string> log;
};

// Copies the manager's list into a vector, which can be compared with an expected order in one
// step.
std::vector<GxLayer*> renderList() {
  std::vector<GxLayer*> out;
  for (GxLayer* l : GraphicsManager::getInstance()->getRenderList()) out.push_back(l);
  return out;
}

}  // namespace

TEST_F(GraphicsManagerTest, AnEmptyFramePresentsAndKeepsTheColour) {
  GLTestContext::clear({12, 34, 56, 255});
  gm()->update(16);
  // Two frames, two presents, and the colour is still there: a frame without layers must not clear
  // the screen.
  gm()->update(16);
  EXPECT_EQ(gl.swapCount(), 2);
  EXPECT_EQ(gl.pixel(10, 10), (Rgba{12, 34, 56, 255}));
  EXPECT_EQ(gl.pixel(1000, 700), (Rgba{12, 34, 56, 255}));
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
  EXPECT_NE(gm()->getScreenTarget(), nullptr);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GraphicsManagerTest, LayersSharingAnEffectShareOnePass) {
  CountingEffect a(log, "A"), b(log, "B");
  RecordingLayer l1(log, "1"), l2(log, "2"), l3(log, "3"), l4(log, "4"), l5(log, "5");
  l1.m_pPostEffect = &a;
  l2.m_pPostEffect = &a;
  l4.m_pPostEffect = &a;
  l5.m_pPostEffect = &b;
  for (GxLayer* l : {&l1, &l2, &l3, &l4, &l5}) gm()->addLayer(l);
  log.clear();
  gm()->update(20);
  // All updates run before the first render. Layers 1 and 2 are neighbours with the same effect
  // and share one target and one apply. Layer 3 has no effect, goes to the screen and ends that
  // run, so layer 4 needs a second pass of A although A was used before. Layer 5 changes the
  // effect and gets a pass of its own.
  const std::vector<std::string> expected = {
      "1.update",         "2.update",         "3.update", "4.update", "5.update",
      "1.render(target)", "2.render(target)", "A.apply",  "3.render", "4.render(target)",
      "A.apply",          "5.render(target)", "B.apply"};
  EXPECT_EQ(log, expected);
  // The frame time is given in milliseconds and reaches the layers in seconds: 20 becomes 0.02.
  EXPECT_FLOAT_EQ(l1.lastStep, 0.02f);
}

TEST_F(GraphicsManagerTest, LayerListHooksAndMoves) {
  RecordingLayer a(log, "a"), b(log, "b"), c(log, "c");
  gm()->addLayer(&a);
  gm()->addLayer(&b);
  gm()->addLayer(&c);
  // A null layer is ignored, as the list of three below shows.
  gm()->addLayer(nullptr);
  EXPECT_EQ(renderList(), (std::vector<GxLayer*>{&a, &b, &c}));
  gm()->bringLayerToFront(&a);
  EXPECT_EQ(renderList(), (std::vector<GxLayer*>{&b, &c, &a}));
  gm()->sendLayerToBack(&a);
  EXPECT_EQ(renderList(), (std::vector<GxLayer*>{&a, &b, &c}));
  gm()->moveLayerBefore(&c, &b);
  EXPECT_EQ(renderList(), (std::vector<GxLayer*>{&a, &c, &b}));
  log.clear();

  gm()->unparkLayer(&b);  // not parked: hooks only
  EXPECT_EQ(log, (std::vector<std::string>{"b.onUnparking", "b.onUnparked"}));
  EXPECT_EQ(renderList().size(), 3u);
  log.clear();
  gm()->parkLayer(&b);
  // Parking takes the layer off the render list without the removal hooks, so a layer can tell
  // being parked from being removed.
  EXPECT_EQ(log, (std::vector<std::string>{"b.onParking", "b.onParked"}));
  EXPECT_EQ(renderList(), (std::vector<GxLayer*>{&a, &c}));
  log.clear();
  gm()->update(10);  // parked layers are neither updated nor drawn
  EXPECT_EQ(log, (std::vector<std::string>{"a.update", "c.update", "a.render", "c.render"}));
  log.clear();
  gm()->unparkLayer(&b);
  // For a layer that really was parked, the adding hooks run between the two unparking hooks. The
  // call on an unparked layer further up had only the outer pair.
  EXPECT_EQ(log, (std::vector<std::string>{"b.onUnparking", "b.onAdding", "b.onAdded", "b.onUnparked"}));
  EXPECT_EQ(renderList(), (std::vector<GxLayer*>{&a, &c, &b}));
  gm()->parkLayer(&c);
  log.clear();
  gm()->removeLayer(&c);  // from the parked list
  EXPECT_EQ(log, (std::vector<std::string>{"c.onRemoving", "c.onRemoved"}));
  EXPECT_TRUE(gm()->getParkedList().isEmpty());
}

TEST_F(GraphicsManagerTest, ADestroyedLayerIsUnlisted) {
  auto* layer = new GxLayer;
  gm()->addLayer(layer);
  gm()->addLayer(layer);  // listed twice: no check
  EXPECT_EQ(renderList().size(), 2u);
  // The list holds plain pointers and the test owns the layer, so it is the layer's destructor
  // that has to take it off the list.
  delete layer;
  EXPECT_TRUE(renderList().empty());  // both entries, or one would dangle
  auto* parked = new GxLayer;
  gm()->addLayer(parked);
  gm()->parkLayer(parked);
  delete parked;
  EXPECT_TRUE(gm()->getParkedList().isEmpty());
}

TEST_F(GraphicsManagerTest, PoolReusesBySizeAndFreesAtTheSecondFrameStart) {
  GraphicsManager::DynaVertexBuffer* a = gm()->getDynaVertexBuffer(100);
  GraphicsManager::DynaVertexBuffer* held = gm()->getDynaVertexBuffer(100);
  // The extra reference is the only difference between the two buffers. It keeps this one out of
  // the free list across frames until releaseRef.
  held->addRef();
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, held);
  gm()->update(16);  // frame N+1: a is free, held stays in use
  EXPECT_EQ(gm()->freeBufferCount(), 1u);
  // A free buffer is reused only for its own size: a request for 64 does not get the free one of
  // 100, the next request for 100 does.
  EXPECT_EQ(gm()->getDynaVertexBuffer(64) == a, false);
  EXPECT_EQ(gm()->getDynaVertexBuffer(100), a);
  // Both buffers taken above go back to the free list at this frame start, and the next one
  // destroys them.
  gm()->update(16);
  gm()->update(16);  // nobody took them again: destroyed
  EXPECT_EQ(gm()->freeBufferCount(), 0u);
  EXPECT_EQ(gm()->inUseBufferCount(), 1u);  // the held one
  // With the reference gone the buffer is freed at the next frame start like any other, and is not
  // destroyed at once.
  held->releaseRef();
  gm()->update(16);
  EXPECT_EQ(gm()->freeBufferCount(), 1u);
  EXPECT_EQ(gm()->inUseBufferCount(), 0u);
}

TEST_F(GraphicsManagerTest, QuadIndicesRoundUpToSixteenAndSurviveFrames) {
  const uint16_t* idx = gm()->getQuadIndices(17);
  // 17 quads are rounded up to the next multiple of 16, which is 32.
  EXPECT_EQ(gm()->getQuadCapacity(), 32);
  ASSERT_NE(idx, nullptr);
  // Quad n uses the vertices 4n to 4n + 3 as the triangles 0 1 2 and 0 2 3. For the last of the 32
  // quads, n = 31, that starts at 124.
  const uint16_t quad31[6] = {124, 125, 126, 124, 126, 127};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(idx[31 * 6 + i], quad31[i]);
  gm()->update(16);
  gm()->update(16);
  gm()->update(16);
  // Three frame starts would have destroyed an unused pool buffer. The indices must not follow
  // that rule, since callers keep using the pointer; 20 quads fit in the capacity of 32, so the
  // same memory is returned.
  EXPECT_EQ(gm()->quadIndicesFor(20), idx);  // still the same memory
  gm()->getQuadIndices(16);
  // A smaller request through getQuadIndices lowers the capacity again, so it is not a maximum of
  // all requests so far.
  EXPECT_EQ(gm()->getQuadCapacity(), 16);
  gm()->getQuadIndices(0);
  EXPECT_EQ(gm()->getQuadCapacity(), 16);
  // The limit comes from the 16-bit indices: 16384 quads have 65536 vertices, and the last one is
  // number 65535, the largest value a uint16_t holds. One more quad would wrap around to the first
  // vertices.
  EXPECT_EQ(gm()->getQuadIndices(16384) != nullptr, true);
  EXPECT_EQ(assertMessageOf([&] { gm()->getQuadIndices(16385); }),
            "A quad index buffer of 16385 quads exceeds 16384");
}

TEST_F(GraphicsManagerTest, BindTextureOnOtherUnitsLeavesUnitZeroAlone) {
  loadDefaultShaders();
  GxTexture t0(4, 4, false, true), t1(4, 4, false, true);
  gm()->bindTexture(&t0, 0);
  gm()->bindTexture(&t1, 1);
  GLint active = 0, bound = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
  EXPECT_EQ(active, GL_TEXTURE1);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), t1.getTextureName());
  // bindTexture left unit 1 active, and GL_TEXTURE_BINDING_2D reports the active unit only, so the
  // test has to switch before it can read unit 0.
  glActiveTexture(GL_TEXTURE0);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(GLuint(bound), t0.getTextureName());
  // The current texture is the one of unit 0; the bind on unit 1 did not replace it.
  EXPECT_EQ(gm()->getCurrentTexture(), &t0);

  ShaderGLSL* s = gm()->getCurrentShader();
  auto textureOn = [&] {
    GLint v = -1;
    // Reads the value back from the program, which proves that the switch reached GL and not just
    // the manager's own state.
    glGetUniformiv(s->getProgram(), s->getBuiltinLocation(ShaderGLSL::ENABLE_TEXTURE), &v);
    return v;
  };
  gm()->bindTexture(nullptr, 0);
  EXPECT_EQ(textureOn(), 0);
  EXPECT_EQ(gm()->getCurrentTexture(), nullptr);
  // t1 was bound before, but on unit 1. Binding it on unit 0 must still turn texturing on again.
  gm()->bindTexture(&t1, 0);
  EXPECT_EQ(textureOn(), 1);
}

TEST_F(GraphicsManagerTest, SetShaderSkipsTheCurrentOneAndClearsOnUnknownNames) {
  loadDefaultShaders();
  ShaderGLSL* def = gm()->getCurrentShader();
  ASSERT_NE(def, nullptr);
  // Changed behind the manager's back, so that any glUseProgram made by setShader would become
  // visible in the query below.
  glUseProgram(0);
  gm()->setShader("Default");  // already current: no GL call
  GLint program = -1;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(program, 0);
  gm()->setShader("NoSuchShader");
  EXPECT_EQ(gm()->getCurrentShader(), nullptr);
  gm()->setColour(0xFFFFFFFF);  // nothing current: nothing happens
  gm()->setShader("Blotch");
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  EXPECT_EQ(GLuint(program), ShaderMap::find("Blotch")->getProgram());
  ShaderMap::remove(ShaderMap::find("Blotch"));
  // Removing a shader from the map must also clear it as the current one, or the manager would
  // keep a pointer to a shader that is no longer registered.
  EXPECT_EQ(gm()->getCurrentShader(), nullptr);
}

TEST_F(GraphicsManagerTest, DisplayScaleTable) {
  struct Case {
    uint32_t w, h;
    float scale;
  };
  // The scale is the smaller of width / 1024 and height / 768. For 1920 x 1080 these are 1.875 and
  // 1.40625, so the height decides; for 1280 x 1024 they are 1.25 and about 1.33, so the width
  // does. A height of 0 gives 1 instead of a scale of 0.
  const Case cases[] = {{1440, 1080, 1.40625f}, {1920, 1080, 1.40625f}, {1280, 1024, 1.25f},
                        {1024, 768, 1.0f},      {800, 0, 1.0f},         {512, 768, 0.5f}};
  for (const Case& c : cases) {
    gm()->setWindowWidth(c.w);
    gm()->setWindowHeight(c.h);
    EXPECT_FLOAT_EQ(gm()->getDisplayScale(), c.scale) << c.w << "x" << c.h;
  }
}

TEST_F(GraphicsManagerTest, RenderWhileLoadingWaitsForMoreThan66Ms) {
  FakeClock clock(5000);
  RecordingLayer layer(log, "l");
  gm()->addLayer(&layer);
  gm()->renderWhileLoading();  // no shader registered yet
  clock.advance(500);
  gm()->renderWhileLoading();
  EXPECT_EQ(gl.swapCount(), 0);
  loadDefaultShaders();
  gm()->update(16);
  EXPECT_EQ(gl.swapCount(), 1);
  // Exactly 66 ms after the last frame is still too early; the limit itself does not count as
  // passed.
  clock.advance(66);
  gm()->renderWhileLoading();
  EXPECT_EQ(gl.swapCount(), 1);
  clock.advance(1);
  gm()->renderWhileLoading();
  EXPECT_EQ(gl.swapCount(), 2);
  // The step is 67 ms, the whole time since the last drawn frame. The call refused at 66 ms must
  // not have restarted the measurement, or the step would be 1 ms.
  EXPECT_FLOAT_EQ(layer.lastStep, 0.067f);
}

TEST_F(GraphicsManagerTest, TheAssertionScreenIsPlainBlueAndStopsFrames) {
  GLTestContext::clear({0, 0, 0, 255});
  gm();  // the graphics wiring (GfxTest) plugged it into the assertion screen hook
  const AssertScreenHooks hooks = getAssertScreenHooks();
  ASSERT_NE(hooks.drawAssertionScreen, nullptr);
  // The hook presents by itself, as no frame will follow to do it.
  hooks.drawAssertionScreen("message", "file", 1);
  EXPECT_EQ(gl.swapCount(), 1);
  // The pbuffer keeps what was presented.
  EXPECT_EQ(gl.pixel(512, 384), (Rgba{0, 0, 255, 255}));
  {
    AssertRecorder recorder;
    KIV_ASSERT(false, "shown");
    gm()->update(16);  // while an assertion is shown no frame is drawn
    EXPECT_EQ(gl.swapCount(), 1);
  }
}

TEST_F(GraphicsManagerTest, IsTheKernelsLastTaskAndDrawsInItsFrame) {
  EventManager* events = EventManager::getInstance();
  GraphicsManager* manager = gm();
  EXPECT_TRUE(events->hasTask(manager));
  EXPECT_EQ(Kernel::lastTask(), manager);
  EXPECT_EQ(manager->getRefCount(), 1);  // held by the task list alone
  Kernel::getInstance()->update(16);
  EXPECT_EQ(gl.swapCount(), 1);
  GraphicsManager::deleteInstance();
  EXPECT_EQ(GraphicsManager::existingInstance(), nullptr);
  // The pointer is used only as a value to look up here; the object must not be reached through it
  // after deleteInstance. A task or hook left behind would make the kernel or the next assertion
  // call into the deleted manager.
  EXPECT_FALSE(events->hasTask(manager));
  EXPECT_EQ(Kernel::lastTask(), nullptr);
  EXPECT_EQ(getAssertScreenHooks().drawAssertionScreen, nullptr);
}

TEST_F(GraphicsManagerTest, GlyphBatchFlushesWhenFullAndDrawsEveryQuad) {
  loadDefaultShaders();
  const auto white = whiteTexture(1);
  GLTestContext::clear({0, 0, 0, 255});
  const Matrix3D vp = screenProjection();
  // Matrix, colour and texture are set before the batch begins, because addQuad and flush take
  // none of them as arguments.
  gm()->setMVPMatrix(vp);
  gm()->setColour(0xFF00FF00);  // opaque green
  gm()->bindTexture(white.get(), 0);
  // Without blending the pixels show the colour unchanged.
  glDisable(GL_BLEND);
  GxGlyphBatch& batch = gm()->getGlyphBatch();
  batch.begin(2);
  const float* firstBuffer = batch.data;
  // The quads cover x 0 to 50, 100 to 150 and 200 to 250. The batch holds two, so the third one
  // has the first two drawn and lands alone in a fresh buffer.
  for (int i = 0; i < 3; ++i) batch.addQuad(100.0f * i, 10, 100.0f * i + 50, 60, 0, 0, 1, 1);
  EXPECT_EQ(batch.count, 1);  // the third quad started a new buffer
  EXPECT_NE(batch.data, firstBuffer);
  batch.flush();
  EXPECT_EQ(batch.count, 0);
  for (int i = 0; i < 3; ++i) {
    // x 25, 125 and 225 lie inside the quads, x 75, 175 and 275 in the gaps. The first two quads
    // prove that the automatic flush drew them, the third that the explicit one did.
    EXPECT_EQ(gl.pixel(100 * i + 25, 35), (Rgba{0, 255, 0, 255})) << i;
    EXPECT_EQ(gl.pixel(100 * i + 75, 35), (Rgba{0, 0, 0, 255})) << i;
  }
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GraphicsManagerTest, LayersThatLeaveDuringTheFrameAreSkipped) {
  // The first layer's update destroys the second and unlists itself.
  struct Killer : GxLayer {
    GxLayer* victim = nullptr;
    int updates = 0;
    void update(float) override {
      ++updates;
      // The victim is next in the list the manager is walking, so the walk has to cope with
      // entries that vanish ahead of it as well as with the current one.
      delete victim;
      victim = nullptr;
      GraphicsManager::getInstance()->removeLayer(this);
    }
  };
  Killer killer;
  auto* victim = new RecordingLayer(log, "victim");
  killer.victim = victim;
  gm()->addLayer(&killer);
  gm()->addLayer(victim);
  log.clear();
  gm()->update(16);
  EXPECT_EQ(killer.updates, 1);
  EXPECT_TRUE(renderList().empty());
  // Only the removal hooks are logged: the victim was neither updated nor rendered after its
  // deletion.
  EXPECT_EQ(log, (std::vector<std::string>{"victim.onRemoving", "victim.onRemoved"}));
}

TEST_F(GraphicsManagerTest, ModelViewProjectionWidensTheWorldMatrixAndFlips) {
  loadDefaultShaders();
  ShaderGLSL* s = gm()->getCurrentShader();
  auto mvp = [&] {
    std::vector<float> m(16);
    glGetUniformfv(s->getProgram(), s->getBuiltinLocation(ShaderGLSL::MVP_MATRIX), m.data());
    return m;
  };
  Matrix2D world;
  // Translate comes before scale, so a point is scaled first: x becomes 2x + 10 and y becomes 3y +
  // 20.
  world.translate(10, 20);
  world.scale(2, 3);
  Matrix3D viewProjection;
  viewProjection.m[0] = 0.5f;  // halves x after the world transform
  gm()->setModelViewProjection(world, viewProjection, false);
  // The matrix is stored by columns. Halving x turns the scale 2 into 1 and the offset 10 into 5,
  // while y keeps 3 and 20. The third column is all zero, so z does not count.
  EXPECT_EQ(mvp(), (std::vector<float>{1, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 5, 20, 0, 1}));
  gm()->setModelViewProjection(world, viewProjection, true);
  // The flip negates the y scale but leaves the offset at 20, so the object is mirrored about its
  // own origin and stays in place.
  EXPECT_EQ(mvp(), (std::vector<float>{1, 0, 0, 0, 0, -3, 0, 0, 0, 0, 0, 0, 5, 20, 0, 1}));
}

TEST_F(GraphicsManagerTest, MeshDrawBindsEachMaterialAndDrawsItsTriangles) {
  loadDefaultShaders();
  // Logs the calls but sets no program, so the default shader loaded above stays current and does
  // the drawing.
  struct Material : Shader {
    Material(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}
    void bind() override { log.push_back(name + ".bind"); }
    void unbind() override { log.push_back(name + ".unbind"); }
    std::vector<std::string>& log;
    std::string name;
  };
  Material a(log, "a"), b(log, "b");
  // Two quads side by side: (100..200, 100..200) and (300..400, 100..200).
  const float positions[8][3] = {{100, 100, 0}, {200, 100, 0}, {200, 200, 0}, {100, 200, 0},
                                 {300, 100, 0}, {400, 100, 0}, {400, 200, 0}, {300, 200, 0}};
  const uint16_t indices[12] = {0, 1, 2, 0, 2, 3, 4, 5, 6, 4, 6, 7};
  const GxMeshView::Element elements[2] = {{0, 0, 12, positions},
                                           {9, 0, 12, positions}};  // the second: no such type
  // Each entry is a material, its first index and a number of triangles: b starts at index 6,
  // after the 2 * 3 indices of a. The last entry has no triangles, yet its material is still bound
  // and unbound.
  const GxMeshView::SubMesh subMeshes[3] = {{&a, 0, 2}, {&b, 6, 2}, {&b, 0, 0}};
  GxMeshView mesh;
  mesh.elements = elements;
  mesh.elementCount = 2;
  mesh.indices = indices;
  mesh.subMeshes = subMeshes;
  mesh.subMeshCount = 3;
  GLTestContext::clear({0, 0, 0, 255});
  // With no texture the pixels take the plain green passed to drawMesh.
  gm()->bindTexture(nullptr, 0);
  const Matrix3D vp = screenProjection();
  Matrix2D world;
  world.translate(10, 0);
  const uint32_t green = 0xFF00FF00;
  glDisable(GL_BLEND);
  gm()->drawMesh(mesh, world, vp, &green);
  EXPECT_EQ(log,
            (std::vector<std::string>{"a.bind", "a.unbind", "b.bind", "b.unbind", "b.bind", "b.unbind"}));
  EXPECT_EQ(gl.pixel(105, 150), (Rgba{0, 0, 0, 255}));  // moved right by 10: (110..210)
  EXPECT_EQ(gl.pixel(115, 150), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(gl.pixel(395, 150), (Rgba{0, 255, 0, 255}));
  EXPECT_EQ(gl.pixel(250, 150), (Rgba{0, 0, 0, 255}));
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GraphicsManagerTest, APoolThatCannotAllocateGivesNullAndNothingIsDrawn) {
  loadDefaultShaders();
  const auto white = whiteTexture(4);
  GLTestContext::clear({0, 0, 0, 255});
  const Matrix3D vp = screenProjection();
  gm()->setMVPMatrix(vp);
  glDisable(GL_BLEND);
  SetHeap heap(Memory::HEAP_GRAPHICS);
  {
    AssertRecorder recorder;  // the heap asserts; under a test it returns
    // The buffer record is made, its memory is refused.
    Memory::injectFailures(Memory::HEAP_GRAPHICS, 1, 1);
    EXPECT_EQ(gm()->getDynaVertexBuffer(100), nullptr);
    // The first injection is used up by the call above and has to be set again for this one.
    Memory::injectFailures(Memory::HEAP_GRAPHICS, 1, 1);
    gm()->drawTexturedQuad(white.get(), 0, 0, -1, -1, 10, 10, 50, 50, nullptr, 255, 255, 255, 255);
    // Turns the injection off, so the later draw can get its memory.
    Memory::injectFailures(Memory::HEAP_GRAPHICS, 0, 0);
    // One assertion for each refused allocation.
    EXPECT_EQ(recorder.count(), 2u);
  }
  // The refused quad must not have been left pending, or this flush would draw it or read a
  // missing buffer.
  gm()->flushQuads();
  EXPECT_EQ(gl.pixel(30, 30), (Rgba{0, 0, 0, 255}));
  // A buffer whose memory was refused must not stay in the list of used ones.
  EXPECT_EQ(gm()->inUseBufferCount(), 0u);
  // The same call with memory available does draw, which shows that the black pixel before came
  // from the failure and that the manager recovered from it.
  gm()->drawTexturedQuad(white.get(), 0, 0, -1, -1, 10, 10, 50, 50, nullptr, 255, 255, 255, 255);
  gm()->flushQuads();
  EXPECT_EQ(gl.pixel(30, 30), (Rgba{255, 255, 255, 255}));
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}
