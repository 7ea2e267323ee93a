// The benchmarks' GL (openBenchGL); BenchScene is the movie and particle
// benchmarks' scene: the benchmarks' pbuffer
// (support/Pbuffer.h) installed as the graphics manager's presenter, with the
// demo's "Default" shader current. One per program (get()).
#pragma once
#include <GLES2/gl2.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "DataWiring.h"
#include "GraphicsManager.h"
#include "GraphicsWiring.h"
#include "Pbuffer.h"
#include "ShaderGLSL.h"
#include "ShaderMap.h"
#include "Thread.h"

// The demo shader demo/DefaultShaders/<name>.shader built on the current
// context; null when it does not build.
inline ShaderGLSL* buildDemoShader(const char* name) {
  std::ifstream in(std::string(KIV_SOURCE_ROOT) + "/demo/DefaultShaders/" + name + ".shader",
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  std::unique_ptr<ShaderGLSL> shader(buildShaderFromText(text.str(), name));
  if (!shader || !shader->getProgram()) return nullptr;
  return shader.release();
}

// Opens the pbuffer, wires the data and graphics layers with the pbuffer as
// the presenter, and builds the demo shader demo/DefaultShaders/<name>.shader.
// Null when the pbuffer or the shader cannot be made.
inline ShaderGLSL* openBenchGL(Pbuffer& pbuffer, const char* name) {
  if (!pbuffer.open()) {
    std::fprintf(stderr, "no surfaceless EGL pbuffer\n");
    return nullptr;
  }
  Thread::setMainThread();
  wireData();
  wireGraphics();
  setPresenter(&pbuffer);
  ShaderMap::create();
  return buildDemoShader(name);
}

struct BenchScene {
  Pbuffer pbuffer;
  std::unique_ptr<ShaderGLSL> shader;
  bool ok = false;

  BenchScene() {
    shader.reset(openBenchGL(pbuffer, "Default"));
    if (!shader) return;
    ShaderMap::add(shader.get());
    GraphicsManager::getInstance()->setShader("Default");
    ok = true;
  }
  static BenchScene& get() {
    static BenchScene scene;
    return scene;
  }
};
