// Shader files as resources: the DefaultShaders package, unloading, the
// first-name rule, damaged files and the rebuild after a lost context.
#include "ShaderResource.h"

#include <cstring>

#include "DemoArchive.h"
#include "FactoryManager.h"
#include "FakeClock.h"
#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "GraphicsRegistration.h"
#include "GraphicsWiring.h"
#include "LogCapture.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "ShaderGLSL.h"
#include "ShaderMap.h"

namespace {

// Runs the real resource and graphics registrations on top of the headless GL, with demo/ as the
// data root. The shaders therefore arrive as resources and not through the test loader.
class ShaderResourceTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    ShaderMap::destroy();  // the registrations make their own
    wireGraphics();
    registerGraphicsClasses();
    // Package ids such as DefaultShaders/Blotch.shader are resolved against this path.
    ResourceManager::getInstance()->setDataPath(KivWString(KIV_SOURCE_ROOT) + "/demo/");
  }
  // The resources and the graphics manager go while their classes are still registered, then the
  // factories, and the base fixture comes last.
  void TearDown() override {
    ResourceManager::deleteInstance();
    GraphicsManager::deleteInstance();
    unregisterGraphicsClasses();
    FactoryManager::deleteInstance();
    GfxTest::TearDown();
  }
  static KivResource* assign(const char* id, const std::string& text) {
    // The buffer comes from Memory because it is handed to assignData(), and it is not freed here.
    // The extra byte is the terminating zero, which is counted in the size passed on.
    void* data = Memory::allocate(text.size() + 1);
    std::memcpy(data, text.c_str(), text.size() + 1);
    return ResourceManager::getInstance()->assignData(id, data, uint32_t(text.size() + 1));
  }
  static std::string demoShader(const char* name) {
    return readTextFile(std::string(KIV_SOURCE_ROOT) + "/demo/DefaultShaders/" + name + ".shader");
  }
};

}  // namespace

TEST_F(ShaderResourceTest, TheDefaultShadersPackageRegistersEveryProgram) {
  // Starts before the package loads, so that messages from compiling are caught.
  LogCapture log;
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->loadDefaultShaders();
  for (const char* name :
       {"Default", "DefaultFont", "ETC1A_Default", "ETC1A_DefaultFont", "Blotch", "Page"}) {
    ShaderGLSL* s = ShaderResource::findShader(name);
    ASSERT_NE(s, nullptr) << name;
    EXPECT_NE(s->getProgram(), 0u) << name;
  }
  EXPECT_EQ(gm->getCurrentShader(), ShaderResource::findShader("Default"));
  EXPECT_FALSE(log.containsFragment("Shader \""));  // no compile or link log
}

TEST_F(ShaderResourceTest, UnloadingTheCurrentShaderMakesDefaultCurrent) {
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->loadDefaultShaders();
  gm->setShader("Blotch");
  // One file of the package can be unloaded by its own id. The manager must let go of the shader
  // at that moment, or its current pointer would refer to one that is gone.
  ResourceManager::getInstance()->unloadPackage("DefaultShaders/Blotch.shader");
  EXPECT_EQ(ShaderResource::findShader("Blotch"), nullptr);
  EXPECT_EQ(gm->getCurrentShader(), ShaderResource::findShader("Default"));
}

TEST_F(ShaderResourceTest, TheFirstFileOfANameWinsAndDamagedFilesAreLogged) {
  // Two ids with the same text, so both files declare the name Default.
  auto* first = dynamic_cast<ShaderResource*>(assign("a/First.shader", demoShader("Default")));
  auto* second = dynamic_cast<ShaderResource*>(assign("a/Second.shader", demoShader("Default")));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(ShaderResource::findShader("Default"), first->getShader());
  // Losing the name does not stop the second file from building. It keeps a shader of its own that
  // a search by name does not return.
  EXPECT_NE(second->getShader(), nullptr);
  // Unloading the unregistered one leaves the registered one alone.
  ResourceManager::getInstance()->unloadPackage("a/Second.shader");
  EXPECT_EQ(ShaderResource::findShader("Default"), first->getShader());

  LogCapture log;
  // The text fails in the parser, before any GLSL is compiled. The resource exists but has no
  // shader.
  auto* bad = dynamic_cast<ShaderResource*>(assign("a/Bad.shader", "#name Bad\n"));
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(bad->getShader(), nullptr);
  EXPECT_TRUE(log.contains("Shader must be a GLSL shader with a #glsl tag: a/Bad.shader"));
  // This text parses and fails only in the compiler, so here there is a shader, with program 0.
  // Code using a resource has to expect both results.
  auto* broken = dynamic_cast<ShaderResource*>(
      assign("a/Broken.shader", readTextFile(std::string(KIV_TEST_FIXTURES) + "/shaders/Broken.shader")));
  ASSERT_NE(broken->getShader(), nullptr);
  EXPECT_EQ(broken->getShader()->getProgram(), 0u);
  EXPECT_TRUE(log.containsFragment("Shader \"Broken\": fragment stage compile failed"));
}

TEST_F(ShaderResourceTest, RebuildAfterALostContextGivesWorkingPrograms) {
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->loadDefaultShaders();
  gl.destroy();
  ASSERT_TRUE(gl.create());
  // Runs only once a new context is current, since it creates GL objects again.
  GxContextObject::rebuildAll();
  // Looked up after the rebuild, not kept from before, because the rebuild may replace the shader
  // object.
  ShaderGLSL* def = ShaderResource::findShader("Default");
  ASSERT_NE(def, nullptr);
  // Asks the new context, where a program number left over from the old one would not count as
  // proof.
  EXPECT_TRUE(glIsProgram(def->getProgram()));
  gm->setShader("Default");
  GLint program = 0;
  glGetIntegerv(GL_CURRENT_PROGRAM, &program);
  // Shows that selecting the shader by name puts the rebuilt program in use in GL.
  EXPECT_EQ(GLuint(program), def->getProgram());
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(ShaderResourceTest, AfterALostContextTheFirstFileOfANameStillWins) {
  // Loaded in the other order than their ids sort: the rebuild goes by load
  // order, so the program that had the name keeps it.
  auto* first = dynamic_cast<ShaderResource*>(assign("b/First.shader", demoShader("Default")));
  auto* second = dynamic_cast<ShaderResource*>(assign("a/Second.shader", demoShader("Default")));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_EQ(ShaderResource::findShader("Default"), first->getShader());
  gl.destroy();
  ASSERT_TRUE(gl.create());
  GxContextObject::rebuildAll();
  // Both sides are fetched again, so the check holds even if the rebuild made new shader objects.
  EXPECT_EQ(ShaderResource::findShader("Default"), first->getShader());
  EXPECT_TRUE(glIsProgram(first->getShader()->getProgram()));
}

TEST_F(ShaderResourceTest, LoadingRendersFramesThroughTheHook) {
  FakeClock clock(1000);
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->loadDefaultShaders();
  // Counted after the shaders are loaded, so frames shown during that load do not disturb the
  // difference.
  const int before = gl.swapCount();
  // Time has to pass before the hook is called, and the fake clock supplies it without a real
  // wait.
  clock.advance(100);
  ASSERT_NE(ResourceManager::getGraphicsHooks().renderWhileLoading, nullptr);
  ResourceManager::getGraphicsHooks().renderWhileLoading();
  // One call presents exactly one frame.
  EXPECT_EQ(gl.swapCount(), before + 1);
}

TEST_F(ShaderResourceTest, TheDefaultShadersLoadFromThePackedDemoArchive) {
  // As the game starts: demo/ packed into default.efs, a data root without
  // loose files, the archive mounted.
  std::string error;
  // An empty result means that the archive could not be mounted, and the reason is then in error.
  ASSERT_NE(mountPackedDemoArchive("shader-archive", error), "") << error;
  GraphicsManager::getInstance()->loadDefaultShaders();
  ASSERT_NE(ShaderResource::findShader("Default"), nullptr);
  EXPECT_NE(ShaderResource::findShader("Default")->getProgram(), 0u);
  EXPECT_NE(ShaderResource::findShader("Blotch"), nullptr);
  EXPECT_EQ(GraphicsManager::getInstance()->getCurrentShader(), ShaderResource::findShader("Default"));
}

// Uses no fixture: the wiring only installs function pointers, which can be compared without a GL
// context.
TEST(GraphicsRegistration, IsInstalledByTheGraphicsWiring) {
  wireGraphics();
  EXPECT_EQ(getRegistrationHooks().registerGraphics, &registerGraphicsClasses);
  EXPECT_EQ(getRegistrationHooks().unregisterGraphics, &unregisterGraphicsClasses);
  EXPECT_NE(ResourceManager::getGraphicsHooks().renderWhileLoading, nullptr);
}
