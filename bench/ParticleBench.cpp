// 10,000 live particles (100 effects of 100) updated and drawn per frame:
// through GxActor2DEffect (update, then draw submission through the quad
// batch, no glFinish: the CPU cost) beside a raw loop doing the same update
// arithmetic and one batched draw; and both again with glFinish, for the
// frame times. Every run checks the live count.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchScene.h"
#include "GxActor2DEffect.h"
#include "GxLayer2D.h"
#include "GxParticleSystem.h"
#include "GxQuadBatch.h"
#include "GxTexture.h"
#include "Matrix3D.h"

namespace {

// Measures the cost of one frame of particles along two paths. BM_EngineParticles puts the shared
// Effects set into a layer and runs engineFrame(), while BM_RawParticles lets
// RawParticles::frame() move plain structs, write their quads and issue a single draw. Both need
// BenchScene::get() to have succeeded first, since building Effects already creates and uploads a
// texture. The Effects set lives on between runs and keeps ageing, whereas RawParticles is
// rebuilt, untimed, for each run. The raw path sets GL state directly, so the engine's shader
// state has to be reset after its loop.
constexpr int kEffects = 100;
constexpr float kStep = 1.0f / 60.0f;

// Fields not assigned here stay zero through the value-initialisation. The emission and life
// figures must keep every system at kMaxParticles, because full() is checked both before and after
// the timed loop.
GxParticleRecord record() {
  GxParticleRecord r{};
  r.blend = 0;
  r.emission = 6000;
  r.lifetime = -1.0f;
  r.lifeMin = r.lifeMax = 1000.0f;
  r.spread = 6.28f;
  r.speedMin = 5.0f, r.speedMax = 20.0f;
  r.radialMin = -2.0f, r.radialMax = 2.0f;
  r.tangentialMin = 1.0f, r.tangentialMax = 3.0f;
  r.sizeStart = 0.5f, r.sizeEnd = 0.25f;
  r.spinStart = 1.0f, r.spinEnd = 2.0f;
  for (int i = 0; i < 4; ++i) r.colourStart[i] = 1.0f, r.colourEnd[i] = 0.5f;
  return r;
}

Matrix3D screenProjection() {
  Matrix3D m;
  m.ortho(0, 1024, 768, 0, -1, 1);
  return m;
}

struct Effects {
  std::unique_ptr<GxTexture> texture;
  std::vector<std::unique_ptr<GxActor2DEffect>> effects;
  Effects() {
    texture = std::make_unique<GxTexture>(16, 16, false, true);
    const uint8_t white[4] = {255, 255, 255, 255};
    texture->fill(white);
    texture->createTexture();
    texture->upload();
    const GxParticleRecord r = record();
    uint8_t bytes[128];
    // load() is given raw bytes, so the record is copied out first. The 128 here, in the buffer
    // and in the load() call must agree and must not exceed the size of the record.
    std::memcpy(bytes, &r, 128);
    for (int i = 0; i < kEffects; ++i) {
      effects.push_back(std::make_unique<GxActor2DEffect>());
      effects.back()->getParticles()->load(bytes, 128, texture.get(), 1, 1, 30.0f);
      // Lays the effects out in a grid of ten columns: i = 37 gives x = 50 + 7 * 90 = 680 and y =
      // 50 + 3 * 65 = 245. The last one, i = 99, sits at 860, 635. RawParticles repeats this
      // formula for its emitters, so change them together.
      effects.back()->setPosition({float(50 + (i % 10) * 90), float(50 + (i / 10) * 65)});
      effects.back()->update(0.1f);
    }
  }
  // One set for the program: the texture outlives every benchmark.
  static Effects& get() {
    // Built on the first call, so that call needs a working GL context; the benchmarks test
    // scene.ok before they come here.
    static Effects fx;
    return fx;
  }
  bool full() const {
    for (const auto& e : effects)
      if (e->getParticles()->getSystem()->liveCount() != GxParticleSystem::kMaxParticles) return false;
    return true;
  }
};

// One frame as the game draws it: the frame start (which recycles the
// per-frame vertex memory), the effects' updates and their layer's render.
void engineFrame(Effects& fx, GxLayer2D& layer, bool finish) {
  GraphicsManager::getInstance()->renderFrame(0);
  for (auto& e : fx.effects) e->update(kStep);
  layer.render();
  if (finish) glFinish();
}

void BM_EngineParticles(benchmark::State& state) {
  BenchScene& scene = BenchScene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  Effects& fx = Effects::get();
  if (!fx.full()) return state.SkipWithError("not 10,000 particles");
  GxLayer2D layer;
  for (auto& e : fx.effects) layer.addActor(e.get());
  const bool finish = state.range(0) != 0;
  // The counter runs on across benchmarks, so only its difference counts. With 100 effects, 250
  // iterations must add exactly 25,000 draws; the unsigned subtraction stays right even if the
  // counter wraps.
  const uint32_t drawsBefore = GxQuadBatch::drawCount();
  for (auto _ : state) engineFrame(fx, layer, finish);
  // The layer is local but the effects are shared with later runs, so they are detached before the
  // layer is destroyed.
  for (auto& e : fx.effects) layer.removeActor(e.get());
  if (!fx.full()) state.SkipWithError("particles died");
  if (GxQuadBatch::drawCount() - drawsBefore != uint32_t(kEffects) * uint32_t(state.iterations()))
    state.SkipWithError("not one draw per effect and frame");
  state.counters["particles"] = double(kEffects * GxParticleSystem::kMaxParticles);
}
BENCHMARK(BM_EngineParticles)->Arg(0)->Arg(1)->ArgName("finish")->Unit(benchmark::kMicrosecond);

// The same particle arithmetic on plain arrays and one draw of all quads.
struct RawParticles {
  struct P {
    float x, y, vx, vy, radial, tangential, spin, spinDelta, size, sizeDelta, colour[4], colourDelta[4], age;
  };
  std::vector<P> particles;
  std::vector<float> emitters;
  std::vector<uint8_t> vertices;
  std::vector<uint16_t> indices;
  GLuint program = 0;

  RawParticles() {
    const int n = kEffects * GxParticleSystem::kMaxParticles;
    particles.resize(n);
    for (int i = 0; i < n; ++i) {
      P& p = particles[i];
      const int e = i / GxParticleSystem::kMaxParticles;
      // Each particle starts exactly on its emitter with a small velocity taken from its index, so
      // the quads spread out instead of staying stacked.
      p = {float(50 + (e % 10) * 90),
           float(50 + (e / 10) * 65),
           float(i % 7),
           float(i % 5),
           1,
           2,
           1,
           0.001f,
           0.5f,
           -0.0001f,
           {1, 1, 1, 1},
           {-0.0005f, -0.0005f, -0.0005f, -0.0005f},
           0};
    }
    // Four vertices of 24 bytes for each quad: 12 bytes of position, 8 of texture coordinates, 4
    // of colour.
    vertices.resize(size_t(n) * 4 * 24);
    indices.resize(size_t(n) * 6);
    for (int q = 0; q < n; ++q) {
      // Indices are 16 bits wide, which limits one draw to 16,384 quads. With 10,000 quads the
      // highest index is 39,999. Quad 2 has b = 8 and yields the triangles 8, 9, 10 and 8, 10, 11.
      const uint16_t b = uint16_t(q * 4);
      const uint16_t six[6] = {b, uint16_t(b + 1), uint16_t(b + 2), b, uint16_t(b + 2), uint16_t(b + 3)};
      std::memcpy(&indices[size_t(q) * 6], six, sizeof six);
    }
  }
  void frame(GxTexture* texture, const Matrix3D& vp, bool finish) {
    const int n = int(particles.size());
    for (int i = 0; i < n; ++i) {
      P& p = particles[i];
      const int e = i / GxParticleSystem::kMaxParticles;
      const float ex = float(50 + (e % 10) * 90), ey = float(50 + (e / 10) * 65);
      float dx = p.x - ex, dy = p.y - ey;
      // The small term prevents a division by zero while a particle is on its emitter, as all are
      // in the first frame. There dx and dy are 0 and stay 0 after scaling, so no acceleration is
      // added.
      const float inv = 1.0f / std::sqrt(dx * dx + dy * dy + 1e-12f);
      dx *= inv, dy *= inv;
      p.age += kStep;
      // The unit vector (dx, dy) points away from the emitter and (-dy, dx) is perpendicular to
      // it. Velocity is updated before position, so the position step already uses the new
      // velocity.
      p.vx += kStep * (p.radial * dx - p.tangential * dy);
      p.vy += kStep * (p.radial * dy + p.tangential * dx);
      p.x += p.vx * kStep, p.y += p.vy * kStep;
      p.spin += p.spinDelta * kStep, p.size += p.sizeDelta * kStep;
      for (int c = 0; c < 4; ++c) p.colour[c] += p.colourDelta[c] * kStep;
      // h is half the side of the quad: 8 is half of the 16-texel texture, so a size of 0.5 gives
      // h = 4 and a quad 8 units wide.
      const float rot = p.spin * p.age, c = std::cos(rot), s = std::sin(rot), h = 8.0f * p.size;
      const float corners[4][2] = {{-h, -h}, {h, -h}, {h, h}, {-h, h}};
      const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      uint8_t rgba[4];
      // The conversion truncates: 1.0 becomes 255 and 0.5 becomes 127.
      for (int k = 0; k < 4; ++k) rgba[k] = uint8_t(p.colour[k] * 255.0f);
      for (int k = 0; k < 4; ++k) {
        uint8_t* out = &vertices[(size_t(i) * 4 + k) * 24];
        const float f[5] = {corners[k][0] * c - corners[k][1] * s + p.x,
                            corners[k][0] * s + corners[k][1] * c + p.y, 0.5f, uv[k][0], uv[k][1]};
        // Position and texture coordinates fill bytes 0 to 19 and the colour bytes 20 to 23. The
        // offsets 0, 12 and 20 in the attribute pointers below depend on this order.
        std::memcpy(out, f, 20);
        std::memcpy(out + 20, rgba, 4);
      }
    }
    // The engine's "Default" program, used directly.
    const ShaderGLSL* shader = BenchScene::get().shader.get();
    glUseProgram(shader->getProgram());
    glUniformMatrix4fv(shader->getBuiltinLocation(ShaderGLSL::MVP_MATRIX), 1, GL_FALSE, vp.m);
    glUniform4f(shader->getBuiltinLocation(ShaderGLSL::COLOUR), 1, 1, 1, 1);
    glUniform1i(shader->getBuiltinLocation(ShaderGLSL::ENABLE_VERTEX_COLOUR), 1);
    glUniform1i(shader->getBuiltinLocation(ShaderGLSL::ENABLE_TEXTURE), 1);
    glUniform1i(shader->getBuiltinLocation(ShaderGLSL::TX_SAMPLE_UNIT), 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture->getTextureName());
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    // These pointers are addresses in client memory, which GL accepts as such only while no buffer
    // object is bound to GL_ARRAY_BUFFER. The data is read during the draw call, so the next frame
    // may overwrite it.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 24, vertices.data());
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, 24, vertices.data() + 20);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 24, vertices.data() + 12);
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_SHORT, indices.data());
    if (finish) glFinish();
  }
};

void BM_RawParticles(benchmark::State& state) {
  BenchScene& scene = BenchScene::get();
  if (!scene.ok) return state.SkipWithError("no GL");
  Effects& fx = Effects::get();  // for its texture
  RawParticles raw;
  const Matrix3D vp = screenProjection();
  const bool finish = state.range(0) != 0;
  // Each glGetError call returns and clears one flag, and several may be set, hence the loop.
  while (glGetError() != GL_NO_ERROR) {
  }  // errors of set-up or of other benchmarks are not the raw loop's
  for (auto _ : state) {
    glClear(GL_COLOR_BUFFER_BIT);
    raw.frame(fx.texture.get(), vp, finish);
  }
  // The engine's shader state was changed behind its back.
  GraphicsManager::getInstance()->getCurrentShader()->resetState();
  // GL keeps an error flag until it is read, so one check after the loop covers all iterations
  // without adding a query to the timed part.
  if (const GLenum error = glGetError(); error != GL_NO_ERROR) {
    std::fprintf(stderr, "raw particle loop: GL error 0x%04X\n", error);
    state.SkipWithError("GL error in the raw loop");
  }
  state.counters["particles"] = double(raw.particles.size());
}
BENCHMARK(BM_RawParticles)->Arg(0)->Arg(1)->ArgName("finish")->Unit(benchmark::kMicrosecond);

}  // namespace
