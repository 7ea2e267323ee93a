// Updates per second of 1000 key-frame animations, each a private copy of one
// looping 4-key cubic animation (every channel Hermite, neighbours wrapping),
// beside a plain-struct loop in the same program that runs the same clock,
// key search and interpolation on the same data. Also: the same 1000 copies
// driven through their actors (colour merge, pose, local matrix), and the
// cost of the copy each actor makes when it starts playing (copyFrom).
//
// Before timing, 600 steps of both sides are compared pose by pose; the
// benchmarks refuse to run when they differ. Goal: the animations at least
// 0.8x the plain loop's updates per second (compare the items_per_second
// medians of BM_KeyFrameAnimations and BM_PlainLoop).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "GxActor2DAttribute.h"
#include "GxAnim2DAttribute.h"
#include "GxAnimEvent.h"

namespace {

constexpr int kActors = 1000;
constexpr float kStep = 1.0f / 60.0f;
constexpr float kLast = 30.0f;  // maxFrame; keys at 0, 10, 20, 30

KeyFrameData demoKey(int i) {
  KeyFrameData k;
  k.key = 10 * i;
  const float f = static_cast<float>(i);
  k.translate = Vector2(100.0f * f, 50.0f * (i % 2));
  k.rotate = 0.5f * f;
  k.scale = Vector2(1.0f + 0.25f * f, 1.0f);
  k.skew = Vector2(0.1f * (i % 2), 0.0f);
  for (int c = 0; c < 4; ++c) k.color[c] = static_cast<uint8_t>(60 * i + 10 * c), k.colorMask[c] = 255;
  k.translatecoeff = k.rotatecoeff = k.scalecoeff = k.skewcoeff = k.colorcoeff = k.colormaskcoeff = 0.5f;
  return k;
}

const GxAnim2DAttribute& source() {
  static GxAnim2DAttribute anim;
  static bool made = false;
  if (!made) {
    made = true;
    anim.setId(KivWString("Demo"));
    anim.setMaxFrame(kLast);
    anim.setRepeat(GxAnim::kForever);
    for (int i = 0; i < 4; ++i) anim.addKeyFrame(demoKey(i));
    for (const char* id : {"Step", "Mark"}) {
      auto* e = new GxAnimEvent();
      e->setTypeName("event");
      e->setFrames(KivWString("3,15"));
      anim.addAnimEvent(KivWString(id), e);
    }
  }
  return anim;
}

// ---- The plain loop: the same arithmetic on plain structs. ----

struct PlainKey {
  int key;
  float v[7];   // translate x, y, rotate, scale x, y, skew x, y
  float c[4];   // coefficients: translate, rotate, scale, skew
  int col[8];   // colour and mask bytes
  float cc[2];  // colour and mask coefficients
};

struct PlainAnim {
  float frame = 0, repeatCount = 0;
  PlainKey keys[4];
  float pose[7] = {};
  float coeff[6] = {};  // the pose's own coefficients, as the key-frame pose keeps them
  uint8_t colour[8] = {};
};

float plainWrap(float d) {
  const float pi = 3.1415927f;
  while (d >= pi) d -= 2.0f * pi;
  while (d < -pi) d += 2.0f * pi;
  return d;
}

void plainUpdate(PlainAnim& a, float dt) {
  float n = std::max(0.0f, a.frame) + 30.0f * dt;
  while (n > kLast) n -= kLast, a.repeatCount += 1.0f;
  a.frame = n;
  int prev = -1, next = -1;
  for (int i = 0; i < 4; ++i) {
    if (static_cast<float>(a.keys[i].key) <= n) {
      prev = i;
    } else {
      next = i;
      break;
    }
  }
  if (next < 0) {
    for (int i = 0; i < 7; ++i) a.pose[i] = a.keys[prev].v[i];
    for (int i = 0; i < 8; ++i) a.colour[i] = static_cast<uint8_t>(a.keys[prev].col[i]);
    for (int i = 0; i < 4; ++i) a.coeff[i] = a.keys[prev].c[i];
    for (int i = 0; i < 2; ++i) a.coeff[4 + i] = a.keys[prev].cc[i];
    return;
  }
  const PlainKey &A = a.keys[prev], &B = a.keys[next];
  const PlainKey& before = a.keys[prev >= 1 ? prev - 1 : 2];
  const PlainKey& after = a.keys[next < 3 ? next + 1 : 1];
  const float t = std::fabs(n - static_cast<float>(A.key)) / std::fabs(static_cast<float>(B.key - A.key));
  const float t2 = t * t, t3 = t2 * t;
  const float h00 = 2.0f * t3 - 3.0f * t2 + 1.0f, h01 = 3.0f * t2 - 2.0f * t3, h10 = t3 - 2.0f * t2 + t,
              h11 = t3 - t2;
  static const int kCoeffOf[7] = {0, 0, 1, 2, 2, 3, 3};
  for (int i = 0; i < 7; ++i) {
    const float ca = A.c[kCoeffOf[i]], cb = B.c[kCoeffOf[i]], x = A.v[i];
    if (ca == 0.0f && cb == 0.0f) {
      a.pose[i] = i == 2 ? x + t * plainWrap(B.v[i] - x) : x + (B.v[i] - x) * t;
    } else if (i == 2) {
      const float b2 = x + plainWrap(B.v[i] - x);
      const float m0 = plainWrap(B.v[i] - before.v[i]), m1 = plainWrap(after.v[i] - x);
      a.pose[i] = h00 * x + h01 * b2 + h10 * (ca * m0) + h11 * (cb * m1);
    } else {
      const float m0 = B.v[i] - before.v[i], m1 = after.v[i] - x;
      a.pose[i] = h00 * x + h01 * B.v[i] + h10 * (ca * m0) + h11 * (cb * m1);
    }
  }
  for (int i = 0; i < 4; ++i) {
    const float ca = A.c[i], cb = B.c[i];
    a.coeff[i] = ca == 0.0f && cb == 0.0f ? 0.0f : ca + (cb - ca) * t;
  }
  for (int i = 0; i < 2; ++i) {
    const float ca = A.cc[i], cb = B.cc[i];
    a.coeff[4 + i] = ca == 0.0f && cb == 0.0f ? 0.0f : ca + (cb - ca) * t;
  }
  for (int i = 0; i < 8; ++i) {
    const float ca = A.cc[i / 4], cb = B.cc[i / 4];
    const int x = A.col[i], y = B.col[i];
    if (ca == 0.0f && cb == 0.0f) {
      a.colour[i] = static_cast<uint8_t>(static_cast<int>(x + (y - x) * t));
      continue;
    }
    const float v = h00 * x + h01 * y + h10 * (y - before.col[i]) * ca + h11 * (after.col[i] - x) * cb;
    a.colour[i] = v <= 0.0f ? 0 : (v >= 255.0f ? 255 : static_cast<uint8_t>(static_cast<int>(v + 0.5f)));
  }
}

PlainAnim plainCopy() {
  PlainAnim a;
  for (int i = 0; i < 4; ++i) {
    const KeyFrameData k = demoKey(i);
    PlainKey& p = a.keys[i];
    p.key = k.key;
    const float v[7] = {k.translate.x, k.translate.y, k.rotate, k.scale.x, k.scale.y, k.skew.x, k.skew.y};
    for (int j = 0; j < 7; ++j) p.v[j] = v[j];
    p.c[0] = k.translatecoeff, p.c[1] = k.rotatecoeff, p.c[2] = k.scalecoeff, p.c[3] = k.skewcoeff;
    for (int j = 0; j < 4; ++j) p.col[j] = k.color[j], p.col[4 + j] = k.colorMask[j];
    p.cc[0] = k.colorcoeff, p.cc[1] = k.colormaskcoeff;
  }
  return a;
}

bool samePose(const GxAnim2DAttribute& e, const PlainAnim& p) {
  const KeyFrameData& c = e.getCurrent();
  const float v[7] = {c.translate.x, c.translate.y, c.rotate, c.scale.x, c.scale.y, c.skew.x, c.skew.y};
  for (int i = 0; i < 7; ++i)
    if (v[i] != p.pose[i]) return false;
  const float k[6] = {c.translatecoeff, c.rotatecoeff, c.scalecoeff,
                      c.skewcoeff,      c.colorcoeff,  c.colormaskcoeff};
  for (int i = 0; i < 6; ++i)
    if (k[i] != p.coeff[i]) return false;
  for (int i = 0; i < 4; ++i)
    if (c.color[i] != p.colour[i] || c.colorMask[i] != p.colour[4 + i]) return false;
  return e.getFramePosition() == p.frame;
}

// Both sides agree step by step (bitwise) over 10 loops of the animation.
bool sidesAgree() {
  static const bool agree = [] {
    GxAnim2DAttribute e;
    e.copyFrom(source());
    PlainAnim p = plainCopy();
    for (int i = 0; i < 600; ++i) {
      e.update(kStep);
      plainUpdate(p, kStep);
      if (!samePose(e, p)) return false;
    }
    return true;
  }();
  return agree;
}

void BM_KeyFrameAnimations(benchmark::State& state) {
  if (!sidesAgree()) return state.SkipWithError("the animation and the plain loop disagree");
  std::vector<std::unique_ptr<GxAnim2DAttribute>> anims;
  for (int i = 0; i < kActors; ++i) {
    anims.push_back(std::make_unique<GxAnim2DAttribute>());
    anims.back()->copyFrom(source());
  }
  for (auto& a : anims) a->update(kStep);  // warm
  for (auto _ : state) {
    for (auto& a : anims) a->update(kStep);
    benchmark::ClobberMemory();
  }
  if (!(anims[0]->getFramePosition() >= 0 && anims[0]->getFramePosition() <= kLast))
    state.SkipWithError("frame left the range");
  state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_KeyFrameAnimations);

void BM_PlainLoop(benchmark::State& state) {
  if (!sidesAgree()) return state.SkipWithError("the animation and the plain loop disagree");
  std::vector<PlainAnim> anims(kActors, plainCopy());
  for (auto& a : anims) plainUpdate(a, kStep);  // warm
  for (auto _ : state) {
    for (auto& a : anims) plainUpdate(a, kStep);
    benchmark::ClobberMemory();
  }
  if (!(anims[0].frame >= 0 && anims[0].frame <= kLast)) state.SkipWithError("frame left the range");
  state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_PlainLoop);

void BM_ActorsPlaying(benchmark::State& state) {
  std::vector<std::unique_ptr<GxActor2DAttribute>> actors;
  for (int i = 0; i < kActors; ++i) {
    actors.push_back(std::make_unique<GxActor2DAttribute>());
    actors.back()->setAnimation(&source());
  }
  for (auto& a : actors) a->update(kStep);
  for (auto _ : state) {
    for (auto& a : actors) a->update(kStep);
    benchmark::ClobberMemory();
  }
  if (!actors[0]->getKeyFrameAnimation()) state.SkipWithError("no animation attached");
  state.SetItemsProcessed(state.iterations() * kActors);
}
BENCHMARK(BM_ActorsPlaying);

// One actor's private copy (what a UI actor makes on every play).
void BM_CopyFrom(benchmark::State& state) {
  GxAnim2DAttribute copy;
  for (auto _ : state) {
    copy.copyFrom(source());
    benchmark::DoNotOptimize(copy.getKeyFrames().count());
  }
  if (copy.getKeyFrames().count() != 4 || copy.getAnimEvents().count() != 2)
    state.SkipWithError("the copy is incomplete");
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyFrom);

}  // namespace
