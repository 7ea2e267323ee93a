/*
 * Adds the engine's wiring and a shader map on top of the GL fixture. Shaders loaded through
 * loadShaderForTest() are both registered in the map and listed in g_testShaders, which owns them
 * until TearDown.
 */
#include "GfxTestSupport.h"

#include <fstream>
#include <sstream>

#include "DataWiring.h"
#include "EventManager.h"
#include "GraphicsManager.h"
#include "GraphicsWiring.h"
#include "Kernel.h"
#include "ShaderGLSL.h"
#include "ShaderMap.h"

namespace {
std::vector<ShaderGLSL*> g_testShaders;
}

std::string readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Needs the map that GfxTest::SetUp creates. A shader that fails to build is neither listed nor
// registered.
ShaderGLSL* loadShaderForTest(const std::string& path) {
  const std::string text = readTextFile(path);
  ShaderGLSL* shader = buildShaderFromText(text, path.c_str());
  if (!shader) return nullptr;
  g_testShaders.push_back(shader);
  ShaderMap::add(shader);
  return shader;
}

void GfxTest::SetUp() {
  GLTest::SetUp();
  wireData();
  wireGraphics();
  ShaderMap::create();
}

void GfxTest::TearDown() {
  // Goes first, while the shaders and the GL context still exist. Each shader then leaves the map
  // before it is deleted, and the context is destroyed last.
  GraphicsManager::deleteInstance();
  for (ShaderGLSL* s : g_testShaders) {
    ShaderMap::remove(s);
    delete s;
  }
  g_testShaders.clear();
  ShaderMap::destroy();
  Kernel::deleteInstance();
  EventManager::deleteInstance();
  GLTest::TearDown();
}

void GfxTest::loadDefaultShaders() {
  for (const char* name : {"Default", "DefaultFont", "ETC1A_Default", "ETC1A_DefaultFont", "Blotch", "Page"})
    loadShaderForTest(std::string(KIV_SOURCE_ROOT) + "/demo/DefaultShaders/" + name + ".shader");
  GraphicsManager::getInstance()->setShader("Default");
}
