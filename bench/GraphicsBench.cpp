// Frames per second of 1,000 and 10,000 blended 64x64 textured quads on a
// surfaceless 1024x768 pbuffer: drawn through the graphics manager
// (drawTexturedQuad from a 2D layer), and as 1,000 animated sprites over
// cells of one sheet (quad batching on and off, and as nine-grids), beside a
// raw GLES 2 loop on the same quads, one draw per quad and one batched draw. Each frame clears the colour
// first and ends with glFinish so GL's work counts.
//
// Built twice: bench_GraphicsBench (the manager, and the raw loops with the
// engine's "Default" program) and bench_GraphicsBench_ref
// (KIV_BENCH_REFERENCE: the raw loops with a minimal program of their own,
// linking nothing of the engine). Every frame is checked outside the timing:
// one pixel inside a quad must be drawn, and after the last frame the whole
// frame is read back and its drawn pixels counted against the quads' union.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EglPbuffer.h"
#include "RawProgram.h"

#ifndef KIV_BENCH_REFERENCE
#include <fstream>
#include <sstream>

#include "BenchScene.h"
#include "DataWiring.h"
#include "GraphicsManager.h"
#include "GraphicsWiring.h"
#include "GxActor2DSprite.h"
#include "GxAnim2DSprite.h"
#include "GxLayer2D.h"
#include "GxSpriteResource.h"
#include "GxTexture.h"
#include "Pbuffer.h"
#include "ShaderGLSL.h"
#include "ShaderMap.h"
#include "Thread.h"
#endif

namespace {

constexpr int kSide = 64;

constexpr int kWidth = 1024, kHeight = 768;

float quadX(int i) { return float((i * 37) % (kWidth - kSide)); }
float quadY(int i) { return float((i * 53) % (kHeight - kSide)); }

// The quads' texture: x and y ramps, blue 128, alpha 160 (every drawn pixel
// has blue above 0 over the black clear).
std::vector<uint8_t> texturePixels() {
  std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4);
  uint8_t* p = pixels.data();
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x, p += 4)
      p[0] = uint8_t(x * 4), p[1] = uint8_t(y * 4), p[2] = 128, p[3] = 160;
  return pixels;
}

// Pixels the first `quads` quads cover.
long coveredPixels(int quads) {
  std::vector<uint8_t> mask(size_t(kWidth) * kHeight, 0);
  for (int i = 0; i < quads; ++i)
    for (int y = int(quadY(i)); y < int(quadY(i)) + kSide; ++y)
      for (int x = int(quadX(i)); x < int(quadX(i)) + kSide; ++x) mask[size_t(y) * kWidth + x] = 1;
  long n = 0;
  for (uint8_t m : mask) n += m;
  return n;
}

void clearFrame() {
  glClearColor(0, 0, 0, 0);
  glClear(GL_COLOR_BUFFER_BIT);
}

// Checks of the drawn frames: a pixel inside quad 0 every frame, and the
// last frame's drawn pixels against the quads' union.
struct FrameCheck {
  int quads;
  bool right = true;
  explicit FrameCheck(int quads) : quads(quads) {}
  void frame(benchmark::State& state) {
    state.PauseTiming();
    uint8_t p[4] = {};
    glReadPixels(int(quadX(0)) + kSide / 2, int(quadY(0)) + kSide / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    right = right && p[2] > 0;
    state.ResumeTiming();
  }
  void finish(benchmark::State& state) {
    std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    long drawn = 0;
    double sum = 0;
    for (size_t k = 0; k < pixels.size(); k += 4) {
      drawn += pixels[k + 2] > 0;
      sum += pixels[k] + pixels[k + 1] + pixels[k + 2];
    }
    const long expected = coveredPixels(quads);
    state.counters["drawn_px"] = double(drawn);
    state.counters["frame_sum"] = sum;
    if (!right || drawn != expected) {
      std::fprintf(stderr, "%d quads: %ld pixels drawn, %ld expected\n", quads, drawn, expected);
      state.SkipWithError("the drawn frame is wrong");
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  }
};
void writeQuad(float* v, int i) {
  const float x = quadX(i), y = quadY(i), s = float(kSide);
  const float q[16] = {x, y, 0, 0, x + s, y, 1, 0, x + s, y + s, 1, 1, x, y + s, 0, 1};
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

// The raw loops' program: either their own minimal one (texture times
// colour) or the engine's "Default" program (engine side only), so that the
// figures separate the manager's overhead from the shader's cost.
struct RawProgram {
  GLuint program = 0;
  GLint mvp = -1, colour = -1, sampler = -1;
  bool own = true;
  void compileMinimal() {
    const char* vs =
        "attribute vec2 a_position; attribute vec2 a_texCoord; uniform mat4 u_mvp; varying vec2 v_uv;\n"
        "void main() { v_uv = a_texCoord; gl_Position = u_mvp * vec4(a_position, 0.0, 1.0); }";
    const char* fs =
        "precision mediump float; uniform sampler2D s_texture; uniform vec4 u_colour; varying vec2 v_uv;\n"
        "void main() { gl_FragColor = texture2D(s_texture, v_uv) * u_colour; }";
    program = linkRawProgram(vs, fs);
    mvp = glGetUniformLocation(program, "u_mvp");
    colour = glGetUniformLocation(program, "u_colour");
    sampler = glGetUniformLocation(program, "s_texture");
  }
  ~RawProgram() {
    if (own) glDeleteProgram(program);
  }
  void begin(GLuint texture) const {
    glUseProgram(program);
    // Orthographic 0..1024 x 0..768, y down.
    const float m[16] = {2.0f / kWidth, 0, 0, 0, 0, -2.0f / kHeight, 0, 0, 0, 0, 1, 0, -1, 1, 0, 1};
    glUniformMatrix4fv(mvp, 1, GL_FALSE, m);
    glUniform1i(sampler, 0);
    glViewport(0, 0, kWidth, kHeight);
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

// Frames of the raw loop: one draw per quad, or one batched draw.
void rawFrames(benchmark::State& state, bool batched, EglPbuffer& pbuffer, const RawProgram& raw,
               GLuint texture, const std::function<void()>& reset) {
  const int quads = int(state.range(0));
  FrameCheck check(quads);
  const std::vector<uint16_t> idx = quadIndices(batched ? quads : 1);
  std::vector<float> vertices(size_t(quads) * 16);
  for (auto _ : state) {
    pbuffer.swap();
    clearFrame();
    if (reset) reset();
    raw.begin(texture);
    if (batched) {
      for (int i = 0; i < quads; ++i) writeQuad(vertices.data() + size_t(i) * 16, i);
      glUniform4f(raw.colour, 1, 1, 1, 1);
      glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, vertices.data());
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, vertices.data() + 2);
      glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, idx.data());
    } else {
      for (int i = 0; i < quads; ++i) {
        float* v = vertices.data() + size_t(i) * 16;
        writeQuad(v, i);
        glUniform4f(raw.colour, 1, 1, 1, 1);
        glBindTexture(GL_TEXTURE_2D, texture);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, v);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, v + 2);
        glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, idx.data());
      }
    }
    glFinish();
    check.frame(state);
  }
  check.finish(state);
}

#ifdef KIV_BENCH_REFERENCE

// One context, texture and minimal program for every benchmark.
struct RawScene {
  EglPbuffer pbuffer;
  GLuint texture = 0;
  RawProgram program;
  bool ok = false;
  RawScene() {
    if (!pbuffer.open()) {
      std::fprintf(stderr, "no surfaceless EGL pbuffer\n");
      return;
    }
    const std::vector<uint8_t> pixels = texturePixels();
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSide, kSide, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    program.compileMinimal();
    ok = program.program != 0;
  }
  static RawScene& get() {
    static RawScene scene;
    return scene;
  }
};

void BM_RawOneDrawEach(benchmark::State& state) {
  RawScene& scene = RawScene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  state.SetLabel("minimal program");
  rawFrames(state, false, scene.pbuffer, scene.program, scene.texture, nullptr);
}

void BM_RawBatched(benchmark::State& state) {
  RawScene& scene = RawScene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  state.SetLabel("minimal program");
  rawFrames(state, true, scene.pbuffer, scene.program, scene.texture, nullptr);
}

}  // namespace

BENCHMARK(BM_RawOneDrawEach)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawBatched)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

#else

// One GL context, texture and shader for every benchmark of the program.
struct Scene {
  Pbuffer pbuffer;
  std::unique_ptr<GxTexture> texture;
  std::unique_ptr<GxTexture> sheet;  // four 64 x 64 cells side by side
  std::unique_ptr<ShaderGLSL> shader;
  bool ok = false;

  Scene() {
    shader.reset(openBenchGL(pbuffer, "Default"));
    if (!shader) return;
    ShaderMap::add(shader.get());
    texture = std::make_unique<GxTexture>(kSide, kSide, false, true);
    const std::vector<uint8_t> pixels = texturePixels();
    std::copy(pixels.begin(), pixels.end(), texture->getPixels());
    texture->upload();
    sheet = std::make_unique<GxTexture>(4 * kSide, kSide, false, true);
    uint8_t* p = sheet->getPixels();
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
  const int quads = int(state.range(0));
  FrameCheck check(quads);
  GxLayer2D layer;
  std::vector<std::unique_ptr<QuadActor> > actors;
  for (int i = 0; i < quads; ++i) {
    actors.push_back(std::make_unique<QuadActor>(scene.texture.get()));
    actors.back()->setPosition({quadX(i), quadY(i)});
    layer.addActor(actors.back().get());
  }
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->addLayer(&layer);
  for (auto _ : state) {
    clearFrame();
    gm->update(16);
    glFinish();
    check.frame(state);
  }
  check.finish(state);
  gm->removeLayer(&layer);
}

constexpr int kSprites = 1000;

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
  std::vector<std::unique_ptr<GxActor2DSprite> > sprites;
  for (int i = 0; i < kSprites; ++i) {
    sprites.push_back(std::make_unique<GxActor2DSprite>());
    GxActor2DSprite* s = sprites.back().get();
    s->setSpriteResource(&resource);
    s->getCurrentAnim()->setFrame(float(i % 8));
    if (state.range(1)) s->setGrid9Insets(8, 8, 8, 8, kSide, kSide);
    s->setPosition({quadX(i), quadY(i)});
    layer.addActor(s);
  }
  const bool previous = gm->setQuadBatching(state.range(0) != 0);
  gm->addLayer(&layer);
  FrameCheck check(kSprites);
  uint32_t draws = 0;
  for (auto _ : state) {
    clearFrame();
    gm->resetDrawCount();
    gm->update(16);
    draws = gm->getDrawCount();
    glFinish();
    check.frame(state);
  }
  check.finish(state);
  gm->removeLayer(&layer);
  gm->setQuadBatching(previous);
  state.SetLabel(std::string(state.range(0) ? "batched" : "one draw per quad") +
                 (state.range(1) ? ", nine-grids" : ""));
  state.counters["draws"] = double(draws);
}

// The engine's "Default" program in the raw loops: texturing on, no vertex
// colour, set again every frame.
RawProgram defaultProgram() {
  RawProgram raw;
  ShaderGLSL* shader = ShaderMap::find("Default");
  raw.own = false;
  raw.program = shader->getProgram();
  raw.mvp = shader->getBuiltinLocation(ShaderGLSL::MVP_MATRIX);
  raw.colour = shader->getBuiltinLocation(ShaderGLSL::COLOUR);
  raw.sampler = shader->getBuiltinLocation(ShaderGLSL::TX_SAMPLE_UNIT);
  return raw;
}

void resetDefault() { ShaderMap::find("Default")->resetState(); }

void BM_RawOneDrawEachDefaultProgram(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  const RawProgram raw = defaultProgram();
  rawFrames(state, false, scene.pbuffer, raw, scene.texture->getTextureName(), resetDefault);
}

void BM_RawBatchedDefaultProgram(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  const RawProgram raw = defaultProgram();
  rawFrames(state, true, scene.pbuffer, raw, scene.texture->getTextureName(), resetDefault);
}

// The raw batched loop over the sprites' sheet: each quad samples the cell
// its sprite would show, the cells moving on by one every other frame.
void BM_RawBatchedSheet(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  const RawProgram raw = defaultProgram();
  const std::vector<uint16_t> idx = quadIndices(kSprites);
  std::vector<float> vertices(size_t(kSprites) * 16);
  const float cellS = float(kSide) / float(scene.sheet->getTextureWidth());
  FrameCheck check(kSprites);
  uint32_t frame = 0;
  for (auto _ : state) {
    scene.pbuffer.swapBuffers();
    clearFrame();
    resetDefault();
    raw.begin(scene.sheet->getTextureName());
    ++frame;
    for (int i = 0; i < kSprites; ++i) {
      float* v = vertices.data() + size_t(i) * 16;
      writeQuad(v, i);
      const float s0 = cellS * float((uint32_t(i % 8) / 2 + frame / 2) % 4);
      for (int k = 0; k < 4; ++k) v[k * 4 + 2] = s0 + (v[k * 4 + 2] > 0 ? cellS : 0.0f);
    }
    glUniform4f(raw.colour, 1, 1, 1, 1);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, vertices.data());
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, vertices.data() + 2);
    glDrawElements(GL_TRIANGLES, kSprites * 6, GL_UNSIGNED_SHORT, idx.data());
    glFinish();
    check.frame(state);
  }
  check.finish(state);
  state.SetLabel("Default program, the sprites' sheet");
}

}  // namespace

BENCHMARK(BM_GraphicsManager)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Sprites)->Args({1, 0})->Args({0, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawOneDrawEachDefaultProgram)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RawBatchedDefaultProgram)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawBatchedSheet)->Unit(benchmark::kMillisecond)->UseRealTime();

#endif
