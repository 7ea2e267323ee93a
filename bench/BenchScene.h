// The movie and particle benchmarks' GL: the benchmarks' pbuffer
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

struct BenchScene {
  Pbuffer pbuffer;
  std::unique_ptr<ShaderGLSL> shader;
  bool ok = false;

  BenchScene() {
    if (!pbuffer.open()) {
      std::fprintf(stderr, "no surfaceless EGL pbuffer\n");
      return;
    }
    Thread::setMainThread();
    wireData();
    wireGraphics();
    setPresenter(&pbuffer);
    ShaderMap::create();
    std::ifstream in(std::string(KIV_SOURCE_ROOT) + "/demo/DefaultShaders/Default.shader", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    shader.reset(buildShaderFromText(text.str(), "Default"));
    if (!shader || !shader->getProgram()) return;
    ShaderMap::add(shader.get());
    GraphicsManager::getInstance()->setShader("Default");
    ok = true;
  }
  static BenchScene& get() {
    static BenchScene scene;
    return scene;
  }
};
