// A page-curl frame on a surfaceless 1024x768 pbuffer: the page mesh's
// updateCurl of its 3,185 vertices and both drawing passes (front picture
// with back faces culled, back picture with front faces culled) through the
// graphics manager, beside a raw loop that computes the same positions and
// colours into std::vectors and draws them with the same "Page" program
// (built from demo/DefaultShaders/Page.shader) in the same two passes. The
// curl steps through 64 values from 0 to 1, one per frame. The maths alone
// is timed on both sides as well.
//
// Built twice: bench_PageCurlBench (the engine) and bench_PageCurlBench_ref
// (KIV_BENCH_REFERENCE: the raw loops alone, linking nothing of the engine,
// on the system allocator). Checks outside the timing: every frame a pixel
// of the lying page must be drawn; the engine program compares its mesh's
// arrays with the raw loop's at several curls, and one frame drawn both
// ways pixel by pixel; both programs report the frame sum of the same curl.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EglPbuffer.h"
#include "RawProgram.h"

#ifndef KIV_BENCH_REFERENCE
#include <memory>

#include "BenchScene.h"
#include "GraphicsManager.h"
#include "GxImageResource.h"
#include "GxLayer2D.h"
#include "GxTexture.h"
#include "PageMesh.h"
#include "ResourceManager.h"
#endif

namespace {

constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPictureWidth = 512, kPictureHeight = 340, kTextureSide = 512;
constexpr int kColumns = 65, kRows = 49, kVertices = kColumns * kRows;
constexpr float kCentreX = 511.0f, kCentreY = 347.0f;
constexpr int kCurlSteps = 64;

float curlOfFrame(uint32_t frame) { return float(frame % kCurlSteps) / float(kCurlSteps - 1); }

// The pictures: ramps over the image, the padding transparent.
std::vector<uint8_t> picturePixels(bool front) {
  std::vector<uint8_t> pixels(size_t(kTextureSide) * kTextureSide * 4, 0);
  for (int y = 0; y < kPictureHeight; ++y)
    for (int x = 0; x < kPictureWidth; ++x) {
      uint8_t* p = pixels.data() + (size_t(y) * kTextureSide + x) * 4;
      const uint8_t a = uint8_t(x / 2), b = uint8_t(y * 3 / 4);
      p[0] = front ? a : 200, p[1] = front ? b : a, p[2] = front ? 200 : b, p[3] = 255;
    }
  return pixels;
}

// The raw loop: positions (x, y) and colours (R, G, B, A) of every vertex of
// the right-hand page at a curl, written out in one pass.
struct RawCurl {
  std::vector<float> positions = std::vector<float>(size_t(kVertices) * 2);
  std::vector<uint8_t> colours = std::vector<uint8_t>(size_t(kVertices) * 4);
  std::vector<float> uvs = std::vector<float>(size_t(kVertices) * 2);
  std::vector<uint16_t> indices;

  RawCurl() {
    const float vS = float(kPictureHeight) / float(kTextureSide);
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        const size_t i = size_t(r * kColumns + c);
        uvs[2 * i] = c == 0 ? 0.0f : 0.75f + 0.25f * (2.0f * float(c - 1) / 63.0f - 1.0f);
        uvs[2 * i + 1] = (1.0f - (2.0f * float(r) / 48.0f - 1.0f)) * 0.5f * vS;
      }
    for (int k = 0; k < kRows - 1; ++k)
      for (int c = 0; c < kColumns - 1; ++c) {
        const uint16_t a = uint16_t(k * kColumns + c);
        for (uint16_t v : {a, uint16_t(a + 1), uint16_t(a + 66), a, uint16_t(a + 66), uint16_t(a + 65)})
          indices.push_back(v);
      }
  }

  void compute(float p) {
    const float pi = 3.14159265358979f, hw = kPictureWidth * 0.5f, hh = kPictureHeight * 0.5f;
    const float e = 0.6f * p + 0.4f * p * p;
    const float a = e <= 0.2f ? 0.0f : pi * ((e - 0.2f) / 0.8f) * ((e - 0.2f) / 0.8f);
    const float b = 0.4f * pi * std::pow(2.0f * e - 1.0f, 4.0f) + 0.1f * pi;
    const float sb = std::sin(b), cb = std::cos(b), sa = std::sin(a), ca = std::cos(a);
    const float s0 = (a - 0.4f * pi) / (0.6f * pi);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const float rx = c == 0 ? 0.0f : 2.0f * float(c - 1) / 63.0f, ry = 2.0f * float(r) / 48.0f;
        const float rr = std::sqrt(rx * rx + (ry + 1.7f) * (ry + 1.7f));
        const float beta = std::asin(rx / rr) / sb;
        const float px = rr * sb * std::sin(beta), q = rr * sb * (1.0f - std::cos(beta));
        const float py = rr - 1.7f - q * sb, pz = q * cb;
        float shade = cb > 0.00001f ? std::cos(2.0f * std::atan2(pz / cb, px + 0.001f) + a) : ca;
        float x = px * ca - pz * sa;
        const float k = 8.0f / (8.0f - (px * sa + pz * ca));
        if (c == 0) x = -2.0f, shade = s0 <= 0.0f ? 1.0f : std::max(0.0f, 0.875f - s0);
        const size_t i = size_t(r * kColumns + c);
        positions[2 * i] = 0.5f * x * k * hw;
        positions[2 * i + 1] = (1.0f - py) * k * hh;
        const float level = std::fabs(shade) + 0.125f;
        const int g = level > 1.0f ? 255 : int(255.0f * level);
        colours[4 * i] = uint8_t(g);
        colours[4 * i + 1] = uint8_t((g + g * g / 255) / 2);
        colours[4 * i + 2] = uint8_t(g * g / 255);
        colours[4 * i + 3] = 255;
      }
    }
  }
};

// The "Page" program from the demo's shader file, its attributes in the
// engine's slots (0 position, 1 colour, 2 texture coordinates).
struct RawPageProgram {
  GLuint program = 0;
  GLint mvp = -1, colour = -1, vertexColour = -1, texturing = -1, sampler = -1, combine = -1, offset = -1,
        scale = -1;

  static std::string section(const std::string& text, const std::string& tag) {
    const size_t from = text.find("#" + tag + "\n"), to = text.find("#end" + tag);
    if (from == std::string::npos || to == std::string::npos) return {};
    return text.substr(from + tag.size() + 2, to - from - tag.size() - 2);
  }
  bool build() {
    std::ifstream in(std::string(KIV_SOURCE_ROOT) + "/demo/DefaultShaders/Page.shader", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string vs = section(text.str(), "vert"), fs = section(text.str(), "frag");
    if (vs.empty() || fs.empty()) return false;
    program = linkRawProgram(vs.c_str(), fs.c_str());
    mvp = glGetUniformLocation(program, "u_mvp");
    colour = glGetUniformLocation(program, "u_colour");
    vertexColour = glGetUniformLocation(program, "u_enableVertexColour");
    texturing = glGetUniformLocation(program, "u_enableTexture");
    sampler = glGetUniformLocation(program, "s_texture");
    combine = glGetUniformLocation(program, "u_colorCombineMode");
    offset = glGetUniformLocation(program, "u_texCoordOffset");
    scale = glGetUniformLocation(program, "u_texCoordScale");
    return program != 0;
  }
  ~RawPageProgram() { glDeleteProgram(program); }
};

GLuint rawTexture(const std::vector<uint8_t>& pixels) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kTextureSide, kTextureSide, 0, GL_RGBA, GL_UNSIGNED_BYTE,
               pixels.data());
  return t;
}

// The two passes of the raw loop over arrays the caller computed.
void rawDraw(const RawPageProgram& raw, const RawCurl& curl, GLuint front, GLuint back) {
  glUseProgram(raw.program);
  // Orthographic 0..1024 x 0..768, y down, moved to the spread's centre.
  const float m[16] = {2.0f / kWidth,
                       0,
                       0,
                       0,
                       0,
                       -2.0f / kHeight,
                       0,
                       0,
                       0,
                       0,
                       1,
                       0,
                       2.0f * kCentreX / kWidth - 1.0f,
                       1.0f - 2.0f * kCentreY / kHeight,
                       0,
                       1};
  glUniformMatrix4fv(raw.mvp, 1, GL_FALSE, m);
  glUniform4f(raw.colour, 1, 1, 1, 1);
  glUniform1i(raw.vertexColour, 1);
  glUniform1i(raw.texturing, 1);
  glUniform1i(raw.sampler, 0);
  glUniform1i(raw.combine, 0);
  glUniform2f(raw.offset, 0, 0);
  glUniform2f(raw.scale, 1, 1);
  glViewport(0, 0, kWidth, kHeight);
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glEnableVertexAttribArray(0);
  glEnableVertexAttribArray(1);
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8, curl.positions.data());
  glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_FALSE, 4, curl.colours.data());
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8, curl.uvs.data());
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_CULL_FACE);
  const GLsizei count = GLsizei(curl.indices.size());
  glCullFace(GL_BACK);
  glBindTexture(GL_TEXTURE_2D, front);
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, curl.indices.data());
  glCullFace(GL_FRONT);
  glBindTexture(GL_TEXTURE_2D, back);
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_SHORT, curl.indices.data());
  glDisable(GL_CULL_FACE);
}

void clearFrame() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
}

std::vector<uint8_t> readFrame() {
  std::vector<uint8_t> pixels(size_t(kWidth) * kHeight * 4);
  glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}

double frameSum(const std::vector<uint8_t>& pixels) {
  double sum = 0;
  for (size_t k = 0; k < pixels.size(); k += 4) sum += pixels[k] + pixels[k + 1] + pixels[k + 2];
  return sum;
}

// The lying left-hand page is drawn at every curl (GL rows bottom-up).
bool lyingPageDrawn() {
  uint8_t p[4] = {};
  glReadPixels(int(kCentreX) - 128, kHeight - 1 - int(kCentreY), 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return p[0] + p[1] + p[2] > 0;
}

// The frame checks of a timed loop and the frame sum of curl 0.5 drawn by
// `draw` afterwards.
template <class Draw>
void finishFrames(benchmark::State& state, bool right, Draw draw) {
  clearFrame();
  draw(0.5f);
  glFinish();
  state.counters["frame_sum"] = frameSum(readFrame());
  state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  if (!right) state.SkipWithError("the lying page was not drawn");
}

// The raw frame and maths benchmarks over one context.
struct RawScene {
#ifdef KIV_BENCH_REFERENCE
  EglPbuffer pbuffer;
#endif
  RawPageProgram program;
  RawCurl curl;
  GLuint front = 0, back = 0;
  bool ok = false;

  void open() {
    front = rawTexture(picturePixels(true));
    back = rawTexture(picturePixels(false));
    ok = program.build();
  }
};

#ifdef KIV_BENCH_REFERENCE

void rawFrames(benchmark::State& state, RawScene& scene, void (*swap)()) {
  bool right = true;
  uint32_t frame = 0;
  for (auto _ : state) {
    swap();
    clearFrame();
    scene.curl.compute(curlOfFrame(frame++));
    rawDraw(scene.program, scene.curl, scene.front, scene.back);
    glFinish();
    state.PauseTiming();
    right = right && lyingPageDrawn();
    state.ResumeTiming();
  }
  finishFrames(state, right, [&](float c) {
    scene.curl.compute(c);
    rawDraw(scene.program, scene.curl, scene.front, scene.back);
  });
}

void rawMaths(benchmark::State& state, RawCurl& curl) {
  uint32_t frame = 0;
  for (auto _ : state) {
    curl.compute(curlOfFrame(frame++));
    benchmark::DoNotOptimize(curl.positions.data());
    benchmark::ClobberMemory();
  }
}

RawScene& rawScene() {
  static RawScene scene;
  static bool opened = false;
  if (!opened) {
    opened = true;
    if (scene.pbuffer.open()) scene.open();
  }
  return scene;
}

void swapRaw() { rawScene().pbuffer.swap(); }

void BM_RawPageCurlFrame(benchmark::State& state) {
  RawScene& scene = rawScene();
  if (!scene.ok) return state.SkipWithError("no GL");
  rawFrames(state, scene, swapRaw);
}

void BM_RawPageCurlMaths(benchmark::State& state) {
  RawCurl curl;
  rawMaths(state, curl);
}

}  // namespace

BENCHMARK(BM_RawPageCurlFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RawPageCurlMaths)->Unit(benchmark::kMicrosecond)->UseRealTime();

#else

// An image resource holding a picture made here.
class BenchPicture : public GxImageResource {
 public:
  explicit BenchPicture(bool front) {
    m_pTexture = new GxTexture(kPictureWidth, kPictureHeight, false, true);
    const std::vector<uint8_t> pixels = picturePixels(front);
    std::copy(pixels.begin(), pixels.end(), m_pTexture->getPixels());
    m_pTexture->createTexture();
    m_pTexture->upload();
  }
};

// The engine's scene: the pbuffer as presenter, the "Default" and "Page"
// shaders, the two pictures as resources, the page mesh in a listed layer;
// and the raw loop on the same context for the checks.
struct Scene {
  Pbuffer pbuffer;
  std::unique_ptr<ShaderGLSL> page, standard;
  std::unique_ptr<PageEffect::PageMesh> mesh;
  GxLayer2D layer;
  RawScene raw;
  bool ok = false;
  std::string error;

  Scene() {
    page.reset(openBenchGL(pbuffer, "Page"));
    standard.reset(buildDemoShader("Default"));
    if (!page || !standard) {
      error = "no GL or no demo shaders";
      return;
    }
    ShaderMap::add(page.get());
    ShaderMap::add(standard.get());
    ResourceManager* resources = ResourceManager::getInstance();
    resources->addResource(new BenchPicture(true), KivWString(PageEffect::PageMesh::kFrontPicture));
    resources->addResource(new BenchPicture(false), KivWString(PageEffect::PageMesh::kBackPicture));
    mesh = std::make_unique<PageEffect::PageMesh>(false, false);
    mesh->setPosition({kCentreX, kCentreY});
    layer.addActor(mesh.get());
    raw.open();
    if (!raw.ok) {
      error = "the raw Page program does not build";
      return;
    }
    ok = sameArrays() && sameFrame();
  }
  ~Scene() { layer.removeActor(mesh.get()); }

  bool sameArrays() {
    for (float c : {0.0f, 0.2f, 0.45f, 0.7f, 1.0f}) {
      mesh->setCurl(c);
      mesh->updateCurl(0);
      raw.curl.compute(c);
      for (int i = 0; i < kVertices * 2; ++i)
        if (std::fabs(mesh->getPositions()[i] - raw.curl.positions[size_t(i)]) > 0.01f)
          return fail("positions differ at curl " + std::to_string(c));
      for (int i = 0; i < kVertices * 4; ++i)
        if (std::abs(int(mesh->getColours()[i]) - int(raw.curl.colours[size_t(i)])) > 1)
          return fail("colours differ at curl " + std::to_string(c));
    }
    return true;
  }
  // Curl 0.5 through the manager and the raw loop, pixel by pixel (+-1).
  bool sameFrame() {
    GraphicsManager* gm = GraphicsManager::getInstance();
    gm->addLayer(&layer);
    mesh->setCurl(0.5f);
    clearFrame();
    gm->update(16);
    glFinish();
    const std::vector<uint8_t> engine = readFrame();
    gm->removeLayer(&layer);
    clearFrame();
    raw.curl.compute(0.5f);
    rawDraw(raw.program, raw.curl, raw.front, raw.back);
    glFinish();
    const std::vector<uint8_t> direct = readFrame();
    for (size_t i = 0; i < engine.size(); ++i)
      if (std::abs(int(engine[i]) - int(direct[i])) > 1) return fail("the two roads draw different frames");
    return frameSum(engine) > 0 || fail("nothing was drawn");
  }
  bool fail(const std::string& why) {
    error = why;
    return false;
  }
  static Scene& get() {
    static Scene scene;
    return scene;
  }
};

void BM_PageCurlFrame(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError(scene.error.c_str());
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->addLayer(&scene.layer);
  bool right = true;
  uint32_t frame = 0;
  for (auto _ : state) {
    // The layer's update runs the mesh's updateCurl inside the frame.
    scene.mesh->setCurl(curlOfFrame(frame++));
    clearFrame();
    gm->update(16);
    glFinish();
    state.PauseTiming();
    right = right && lyingPageDrawn();
    state.ResumeTiming();
  }
  finishFrames(state, right, [&](float c) {
    scene.mesh->setCurl(c);
    gm->update(16);
  });
  gm->removeLayer(&scene.layer);
}

void BM_PageCurlMaths(benchmark::State& state) {
  Scene& scene = Scene::get();
  if (!scene.ok) return state.SkipWithError(scene.error.c_str());
  uint32_t frame = 0;
  for (auto _ : state) {
    scene.mesh->setCurl(curlOfFrame(frame++));
    scene.mesh->updateCurl(0);
    benchmark::DoNotOptimize(scene.mesh->getPositions());
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(BM_PageCurlFrame)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PageCurlMaths)->Unit(benchmark::kMicrosecond)->UseRealTime();

#endif
