// Frames per second of 1000 blended 64x64 textured quads on a surfaceless
// 1024x768 pbuffer: drawn through the graphics manager (drawTexturedQuad from
// a 2D layer), as 1000 animated sprites over cells of one sheet (quad
// batching on and off, and as nine-grids), beside a raw GLES 2 loop on the
// same quads, one draw per quad and one batched draw. Each frame ends with
// glFinish so GL's work counts.
#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "DataWiring.h"
#include "GraphicsManager.h"
#include "GraphicsWiring.h"
#include "GxLayer2D.h"
#include "GxActor2DSprite.h"
#include "GxAnim2DSprite.h"
#include "GxPresenter.h"
#include "Pbuffer.h"
#include "GxSpriteResource.h"
#include "GxTexture.h"
#include "ShaderGLSL.h"
#include "ShaderMap.h"
#include "Thread.h"

namespace {

constexpr int kQuads = 1000;
constexpr int kSide = 64;

std::string sourceRoot() { return KIV_SOURCE_ROOT; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One GL context, texture and shader for every benchmark of the program.
struct Scene {
  Pbuffer pbuffer;
  std::unique_ptr<GxTexture> texture;
  std::unique_ptr<GxTexture> sheet;  // four 64 x 64 cells side by side
  std::unique_ptr<ShaderGLSL> shader;
  bool ok = false;

  Scene() {
    if (!pbuffer.open()) {
      std::fprintf(stderr, "no surfaceless EGL pbuffer\n");
      return;
    }
    Thread::setMainThread();
    wireData();
    wireGraphics();
    setPresenter(&pbuffer);
    ShaderMap::create();
    shader.reset(buildShaderFromText(readFile(sourceRoot() + "/demo/DefaultShaders/Default.shader"), "Default"));
    if (!shader || !shader->getProgram()) return;
    ShaderMap::add(shader.get());
    texture = std::make_unique<GxTexture>(kSide, kSide, false, true);
    uint8_t* p = texture->getPixels();
    for (int y = 0; y < kSide; ++y)
      for (int x = 0; x < kSide; ++x, p += 4) p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = 128, p[3] = 160;
    texture->upload();
    sheet = std::make_unique<GxTexture>(4 * kSide, kSide, false, true);
    p = sheet->getPixels();
    for (uint32_t y = 0; y < sheet->getTextureHeight(); ++y)
      for (uint32_t x = 0; x < sheet->getTextureWidth(); ++x, p += 4)
        p[0] = uint8_t(x), p[1] = uint8_t(y * 4), p[2] = 128, p[3] = 160;
    sheet->upload();
    GraphicsManager::getInstance()->setShader("Default");
    ok = true;
  }
  static Scene& get() {
    static Scene scene;
    return scene;
  }
  static float quadX(int i) { return float((i * 37) % (1024 - kSide)); }
  static float quadY(int i) { return float((i * 53) % (768 - kSide)); }
};

class QuadActor : public GxActor2D {
 public:
  explicit QuadActor(GxColourBuffer* t) : m_texture(t) {}
  void render(const Matrix3D& viewProjection) override {
    Matrix2D world;
    getWorldMatrix(world);
    GraphicsManager* gm = GraphicsManager::getInstance();
    gm->setMVPMatrix(viewProjection);
    gm->drawTexturedQuad(m_texture, 0, 0, -1, -1, 0, 0, -1, -1, &world, 255, 255, 255, 255);
  }

 private:
  GxColourBuffer* m_texture;
};

void BM_GraphicsManager(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  GxLayer2D layer;
  std::vector<std::unique_ptr<QuadActor>> actors;
  for (int i = 0; i < kQuads; ++i) {
    actors.push_back(std::make_unique<QuadActor>(scene.texture.get()));
    actors.back()->setPosition({Scene::quadX(i), Scene::quadY(i)});
    layer.addActor(actors.back().get());
  }
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->addLayer(&layer);
  for (auto _ : state) {
    gm->update(16);
    glFinish();
  }
  gm->removeLayer(&layer);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// 1000 sprites playing a four-cell animation over one 256 x 64 sheet (cells
// of 64 x 64, two frames each, endless), each from its own start frame;
// arg 0: batching on (1) or off (0); arg 1: drawn as nine-grids of the same
// size with insets 8 (1) or plain (0).
void BM_Sprites(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  GraphicsManager* gm = GraphicsManager::getInstance();
  GxSpriteResource resource;
  auto* spin = new GxSpriteResource::ResAnim;
  for (int c = 0; c < 4; ++c) {
    GxSpriteResource::ResCell cell;
    cell.texture = scene.sheet.get();
    cell.x = uint16_t(c * kSide), cell.width = kSide, cell.height = kSide;
    cell.framesPerCell = 2;
    spin->addCell(cell);
  }
  spin->computeCellStarts();
  spin->setRepeat(GxAnim::kForever);
  const_cast<GxSpriteResource::AnimMap&>(resource.getAnimations()).insert(spin, "Spin");
  GxLayer2D layer;
  std::vector<std::unique_ptr<GxActor2DSprite>> sprites;
  for (int i = 0; i < kQuads; ++i) {
    sprites.push_back(std::make_unique<GxActor2DSprite>());
    GxActor2DSprite* s = sprites.back().get();
    s->setSpriteResource(&resource);
    s->getCurrentAnim()->setFrame(float(i % 8));
    if (state.range(1)) s->setGrid9Insets(8, 8, 8, 8, kSide, kSide);
    s->setPosition({Scene::quadX(i), Scene::quadY(i)});
    layer.addActor(s);
  }
  const bool previous = gm->setQuadBatching(state.range(0) != 0);
  gm->addLayer(&layer);
  uint32_t draws = 0;
  for (auto _ : state) {
    gm->resetDrawCount();
    gm->update(16);
    draws = gm->getDrawCount();
    glFinish();
  }
  gm->removeLayer(&layer);
  gm->setQuadBatching(previous);
  state.SetLabel(std::string(state.range(0) ? "batched" : "one draw per quad") +
                 (state.range(1) ? ", nine-grids" : ""));
  state.counters["draws"] = double(draws);
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The raw loops, with the same blend and texture: either their own minimal
// program (texture times colour) or the engine's "Default" program, so that
// the figures separate the manager's overhead from the shader's cost.
struct RawProgram {
  GLuint program = 0;
  GLint mvp = -1, colour = -1, sampler = -1;
  ShaderGLSL* engineShader = nullptr;
  explicit RawProgram(bool useDefault) {
    if (useDefault) {
      engineShader = ShaderMap::find("Default");
      program = engineShader->getProgram();
      mvp = engineShader->getBuiltinLocation(ShaderGLSL::MVP_MATRIX);
      colour = engineShader->getBuiltinLocation(ShaderGLSL::COLOUR);
      sampler = engineShader->getBuiltinLocation(ShaderGLSL::TX_SAMPLE_UNIT);
      return;
    }
    const char* vs =
        "attribute vec2 a_position; attribute vec2 a_texCoord; uniform mat4 u_mvp; varying vec2 v_uv;\n"
        "void main() { v_uv = a_texCoord; gl_Position = u_mvp * vec4(a_position, 0.0, 1.0); }";
    const char* fs =
        "precision mediump float; uniform sampler2D s_texture; uniform vec4 u_colour; varying vec2 v_uv;\n"
        "void main() { gl_FragColor = texture2D(s_texture, v_uv) * u_colour; }";
    GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
    glShaderSource(v, 1, &vs, nullptr);
    glShaderSource(f, 1, &fs, nullptr);
    glCompileShader(v);
    glCompileShader(f);
    program = glCreateProgram();
    glAttachShader(program, v);
    glAttachShader(program, f);
    glBindAttribLocation(program, 0, "a_position");
    glBindAttribLocation(program, 2, "a_texCoord");
    glLinkProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    mvp = glGetUniformLocation(program, "u_mvp");
    colour = glGetUniformLocation(program, "u_colour");
    sampler = glGetUniformLocation(program, "s_texture");
  }
  ~RawProgram() {
    if (!engineShader) glDeleteProgram(program);
  }
  void begin(GLuint texture) const {
    if (engineShader) engineShader->resetState();  // texturing on, no vertex colour
    glUseProgram(program);
    // Orthographic 0..1024 x 0..768, y down.
    const float m[16] = {2.0f / 1024, 0, 0, 0, 0, -2.0f / 768, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(mvp, 1, GL_FALSE, m);
    glUniform1i(sampler, 0);
    glViewport(0, 0, 1024, 768);
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(2);
    glDisableVertexAttribArray(1);
  }
};

void writeQuad(float* v, int i) {
  const float x = Scene::quadX(i), y = Scene::quadY(i), s = float(kSide), st = float(kSide) / float(kSide);
  const float q[16] = {x, y, 0, 0, x + s, y, st, 0, x + s, y + s, st, st, x, y + s, 0, st};
  for (int k = 0; k < 16; ++k) v[k] = q[k];
}

std::vector<uint16_t> quadIndices(int quads) {
  std::vector<uint16_t> idx(size_t(quads) * 6);
  for (int i = 0; i < quads; ++i) {
    const uint16_t b = uint16_t(i * 4);
    const uint16_t q[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
    for (int k = 0; k < 6; ++k) idx[size_t(i) * 6 + k] = q[k];
  }
  return idx;
}

void BM_RawOneDrawEach(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  RawProgram raw(state.range(0) != 0);
  state.SetLabel(state.range(0) ? "Default program" : "minimal program");
  const std::vector<uint16_t> idx = quadIndices(1);
  std::vector<float> vertices(size_t(kQuads) * 16);
  for (auto _ : state) {
    scene.pbuffer.swapBuffers();
    raw.begin(scene.texture->getTextureName());
    for (int i = 0; i < kQuads; ++i) {
      float* v = vertices.data() + size_t(i) * 16;
      writeQuad(v, i);
      glUniform4f(raw.colour, 1, 1, 1, 1);
      glBindTexture(GL_TEXTURE_2D, scene.texture->getTextureName());
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, v);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, v + 2);
      glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, idx.data());
    }
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_RawBatched(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  RawProgram raw(state.range(0) != 0);
  state.SetLabel(state.range(0) ? "Default program" : "minimal program");
  const std::vector<uint16_t> idx = quadIndices(kQuads);
  std::vector<float> vertices(size_t(kQuads) * 16);
  for (auto _ : state) {
    scene.pbuffer.swapBuffers();
    raw.begin(scene.texture->getTextureName());
    for (int i = 0; i < kQuads; ++i) writeQuad(vertices.data() + size_t(i) * 16, i);
    glUniform4f(raw.colour, 1, 1, 1, 1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, vertices.data());
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, vertices.data() + 2);
    glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, idx.data());
    glFinish();
  }
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The raw batched loop over the sprites' sheet: each quad samples the cell
// its sprite would show, the cells moving on by one every other frame.
void BM_RawBatchedSheet(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  RawProgram raw(true);
  const std::vector<uint16_t> idx = quadIndices(kQuads);
  std::vector<float> vertices(size_t(kQuads) * 16);
  const float cellS = float(kSide) / float(scene.sheet->getTextureWidth());
  uint32_t frame = 0;
  for (auto _ : state) {
    scene.pbuffer.swapBuffers();
    raw.begin(scene.sheet->getTextureName());
    ++frame;
    for (int i = 0; i < kQuads; ++i) {
      float* v = vertices.data() + size_t(i) * 16;
      writeQuad(v, i);
      const float s0 = cellS * float((uint32_t(i % 8) / 2 + frame / 2) % 4);
      for (int k = 0; k < 4; ++k) v[k * 4 + 2] = s0 + (v[k * 4 + 2] > 0 ? cellS : 0.0f);
    }
    glUniform4f(raw.colour, 1, 1, 1, 1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, vertices.data());
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, vertices.data() + 2);
    glDrawElements(GL_TRIANGLES, kQuads * 6, GL_UNSIGNED_SHORT, idx.data());
    glFinish();
  }
  state.SetLabel("Default program, the sprites' sheet");
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

BENCHMARK(BM_GraphicsManager)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sprites)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawOneDrawEach)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawBatched)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawBatchedSheet)->Unit(benchmark::kMillisecond)->UseRealTime();
