// Particle systems without drawing: the shared random generator, emission
// with its residue, death, the system lifetime and restart, a moving
// emitter, the sprite's frame grid, hit tests and damaged definitions.
#include "GxParticleSystem.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "GxActor2DEffect.h"
#include "GxParticleSprite.h"
#include "GxTexture.h"
#include "LogCapture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// An unreadable file gives an empty vector rather than a failure, so check the size before handing
// the data to code that takes a bare pointer.
Bytes readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes demoEffect(const char* name) {
  return readFile(std::string(KIV_SOURCE_ROOT) + "/demo/Common/Effects/" + name);
}

// A definition with every field 0 but those a case sets.
struct Definition {
  GxParticleRecord r{};
  // Equal life bounds take the random generator out of the result, and 100 s outlasts the steps in
  // these tests, so particles die only where a case shortens their life. A lifetime of -1 sets no
  // end to emission. Emission stays 0 until a case sets it.
  Definition() {
    r.blend = 2;
    r.lifetime = -1.0f;
    r.lifeMin = r.lifeMax = 100.0f;
    r.sizeStart = r.sizeEnd = 1.0f;
    for (float& c : r.colourStart) c = 1.0f;
    for (float& c : r.colourEnd) c = 1.0f;
  }
  // Copies the struct as it lies in memory, so GxParticleRecord must have exactly the layout of
  // the 128-byte definition, without padding that shifts a field.
  Bytes bytes() const {
    Bytes b(sizeof r);
    std::memcpy(b.data(), &r, sizeof r);
    return b;
  }
};

// The texture of the demo's Particle.png: 32 by 32 (no GL needed here).
class ParticleTest : public ::testing::Test {
 protected:
  // Declared before the effect and therefore destroyed after it, so the effect does not outlive
  // the texture it was given.
  GxTexture texture{32, 32, false, true};
  GxActor2DEffect effect;

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The holder owns
  // the returned system; take the pointer afresh after another successful load.
  GxParticleSystem* load(const Bytes& definition, uint32_t columns = 1, uint32_t rows = 1) {
    EXPECT_TRUE(effect.getParticles()->load(definition.data(), int32_t(definition.size()), &texture, columns,
                                            rows, 30.0f));
    return effect.getParticles()->getSystem();
  }
  // Makes n separate updates instead of one of n * dt, because the fraction carried between steps
  // is part of what is tested.
  void steps(int n, float dt) {
    for (int i = 0; i < n; ++i) effect.update(dt);
  }
};

// The seed is shared by the whole process and moves on with each draw, so this test holds only if
// nothing has drawn before it. Keep it ahead of the particle tests.
TEST(ParticleRandom, TheSharedSeedStartsAtZero) {
  EXPECT_EQ(particleRandomSeed(), 0u);
  // The value is the upper half of the new seed over 65535: 2531011 / 65536 is 38 when cut to a
  // whole number.
  EXPECT_FLOAT_EQ(randomRange(0.0f, 1.0f), 38.0f / 65535.0f);
  EXPECT_EQ(particleRandomSeed(), 2531011u);
  EXPECT_FLOAT_EQ(randomRange(0.0f, 1.0f), 7719.0f / 65535.0f);
  EXPECT_FLOAT_EQ(randomRange(10.0f, 20.0f), 10.0f + 54006.0f / 65535.0f * 10.0f);
  // A reversed range is allowed: the width is then -10 and the result runs down from 5.
  EXPECT_FLOAT_EQ(randomRange(5.0f, -5.0f), 5.0f - 2437.0f / 65535.0f * 10.0f);
}

TEST(ParticleRecord, FieldsAreReadAtTheirStoredOffsets) {
  const Bytes spark = demoEffect("Spark.psi");
  // readParticleRecord gets a bare pointer and no length, so the size must be right before the
  // read.
  ASSERT_EQ(spark.size(), 128u);
  const GxParticleRecord r = readParticleRecord(spark.data());
  EXPECT_EQ(r.frame, 0);
  EXPECT_EQ(r.blend, 2);
  EXPECT_EQ(r.emission, 10);
  EXPECT_FLOAT_EQ(r.lifetime, -1.0f);
  EXPECT_FLOAT_EQ(r.gravityMin, 20.0f);
  EXPECT_FLOAT_EQ(r.gravityMax, 40.0f);
  EXPECT_FLOAT_EQ(r.spinVariation, 0.5f);
  EXPECT_FLOAT_EQ(r.colourStart[1], 0.8f);
  EXPECT_FLOAT_EQ(r.colourEnd[3], 0.0f);
  const GxParticleRecord fade = readParticleRecord(demoEffect("Fade.psi").data());
  // Reading keeps the stored value as it is; a negative colour is not clamped at this stage.
  EXPECT_FLOAT_EQ(fade.colourStart[0], -1.0f);
  EXPECT_EQ(readParticleRecord(demoEffect("Glow.psi").data()).blend, 0);
  EXPECT_FLOAT_EQ(readParticleRecord(demoEffect("Burst.psi").data()).lifetime, 2.0f);
}

TEST_F(ParticleTest, TenPerSecondAtFiftyMillisecondStepsEmitsEverySecondStep) {
  Definition d;
  d.r.emission = 10;
  load(d.bytes());
  // A step adds 10 * 0.05 = 0.5 particle. The half left over is carried on, so the second step
  // reaches 1 and the eighth 4; dropping it would emit nothing at all.
  const int expected[] = {0, 1, 1, 2, 2, 3, 3, 4};
  for (int want : expected) {
    effect.update(0.05f);
    EXPECT_EQ(effect.getParticles()->getSystem()->liveCount(), want);
  }
}

TEST_F(ParticleTest, AParticlePastItsTerminalAgeDiesInTheNextUpdate) {
  Definition d;
  d.r.emission = 10;
  d.r.lifeMin = d.r.lifeMax = 0.05f;
  GxParticleSystem* system = load(d.bytes());
  // One particle is emitted (10 * 0.1) and is still counted, although the step is longer than its
  // life of 0.05 s; its death is left to the next update.
  effect.update(0.1f);
  EXPECT_EQ(system->liveCount(), 1);
  // Emission is switched off so that a newly released particle cannot take the place of the dead
  // one and keep the count at 1.
  system->info().emission = 0;
  effect.update(0.1f);
  EXPECT_EQ(system->liveCount(), 0);
}

TEST_F(ParticleTest, ALifetimeStopsEmissionAndRestartResumesIt) {
  Definition d;
  d.r.emission = 10;
  d.r.lifetime = 2.0f;
  GxParticleSystem* system = load(d.bytes());
  steps(40, 0.05f);  // 40 float steps of 0.05 fall just short of 2 s
  EXPECT_GT(system->getAge(), 1.99f);
  steps(1, 0.05f);
  EXPECT_EQ(system->getAge(), GxParticleSystem::kStopped);
  const int32_t atEnd = system->liveCount();
  // Two seconds at 10 per second make 20; one fewer is accepted because the summed float steps may
  // fall just short of a whole particle.
  EXPECT_GE(atEnd, 19);
  steps(20, 0.05f);
  EXPECT_EQ(system->liveCount(), atEnd);  // no new ones, the old ones live on
  // Restarting keeps the old particles, which live 100 s, and emits again: 4 * 0.05 * 10 = 2 more.
  effect.restart();
  steps(4, 0.05f);
  EXPECT_EQ(system->liveCount(), atEnd + 2);
}

TEST_F(ParticleTest, AMovingActorLeavesReleasedParticlesInPlace) {
  Definition d;
  d.r.emission = 20;
  GxParticleSystem* system = load(d.bytes());
  effect.setPosition({100.0f, 100.0f});
  steps(3, 0.05f);
  ASSERT_GE(system->liveCount(), 1);
  // The position is copied, not referenced, so the comparison is with the place before the move.
  // The speeds in the definition are 0, which allows an exact match.
  const float x = system->particle(0).x, y = system->particle(0).y;
  effect.setPosition({600.0f, 400.0f});
  steps(2, 0.05f);
  EXPECT_EQ(system->particle(0).x, x);
  EXPECT_EQ(system->particle(0).y, y);
  // The newest ones come from the path towards the new place.
  EXPECT_GT(system->particle(system->liveCount() - 1).x, 150.0f);
}

TEST_F(ParticleTest, AScaleOfZeroLeavesTheEmitterWhereItWas) {
  Definition d;
  d.r.emission = 20;
  GxParticleSystem* system = load(d.bytes());
  effect.setPosition({100.0f, 100.0f});
  steps(2, 0.05f);
  // A zero scale has no inverse. Dividing by it would give infinite or NaN positions, which
  // isfinite catches, and the bound of 110 shows that the emitter stayed at 100 instead of going
  // to 900.
  effect.setScale({0.0f, 0.0f});
  effect.setPosition({900.0f, 900.0f});
  steps(2, 0.05f);
  for (int32_t i = 0; i < system->liveCount(); ++i) {
    EXPECT_TRUE(std::isfinite(system->particle(i).x));
    EXPECT_LT(system->particle(i).x, 110.0f);
  }
}

TEST_F(ParticleTest, FrameIndicesWrapAroundTheGrid) {
  GxTexture grid(64, 32, false, true);
  struct Case {
    int32_t frame, selected;
    float u1, v1, u2, v2;
  };
  const Case cases[] = {
      {0, 0, 0.0f, 0.0f, 0.25f, 0.5f}, {3, 3, 0.75f, 0.0f, 1.0f, 0.5f},  {5, 5, 0.25f, 0.5f, 0.5f, 1.0f},
      {9, 1, 0.25f, 0.0f, 0.5f, 0.5f}, {-1, 7, 0.75f, 0.5f, 1.0f, 1.0f}, {16, 0, 0.0f, 0.0f, 0.25f, 0.5f},
  };
  // 64 by 32 split into 16 by 16 cells gives 4 columns and 2 rows. Frame 5 is column 1, row 1, so
  // u starts at 16 / 64 = 0.25 and v at 16 / 32 = 0.5. Frame 9 wraps to 1 and -1 to 7, where a
  // bare C++ remainder would stay at -1.
  GxParticleSprite sprite(&grid, 0, 0, 16, 16, 8, 30.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame);
    sprite.setFrame(c.frame);
    EXPECT_EQ(sprite.getFrame(), c.selected);
    const GxParticleQuad& q = sprite.getQuad();
    EXPECT_FLOAT_EQ(q.v[0].u, c.u1);
    EXPECT_FLOAT_EQ(q.v[0].v, c.v1);
    EXPECT_FLOAT_EQ(q.v[2].u, c.u2);
    EXPECT_FLOAT_EQ(q.v[2].v, c.v2);
  }
  // A definition's frame beyond the grid wraps the same way.
  Definition d;
  d.r.frame = 10;
  ASSERT_TRUE(effect.getParticles()->load(d.bytes().data(), 128, &grid, 4, 2, 30.0f));
  EXPECT_EQ(effect.getParticles()->getSprite()->getFrame(), 2);
}

TEST_F(ParticleTest, HitTestsAreFalseWithoutParticlesAndFollowTheBox) {
  EXPECT_FALSE(effect.hitTest(0.0f, 0.0f));
  Definition d;
  GxParticleSystem* system = load(d.bytes());
  // The system exists but has emitted nothing, so there is no box yet, not even one at the origin.
  for (float p : {-1.0f, 0.0f, 1.0f}) EXPECT_FALSE(effect.hitTest(p, p));
  system->info().emission = 20;
  effect.setPosition({200.0f, 200.0f});
  steps(1, 0.05f);
  ASSERT_EQ(system->liveCount(), 1);
  const GxParticle& p = system->particle(0);
  EXPECT_FALSE(effect.hitTest(p.x, p.y));  // one point: an empty box
  steps(4, 0.05f);
  // The particle may lie on the edge of the box, so a point 0.001 up and to the left is accepted
  // as well.
  EXPECT_TRUE(effect.hitTest(p.x, p.y) || effect.hitTest(p.x - 0.001f, p.y - 0.001f));
  EXPECT_FALSE(effect.hitTest(10.0f, 10.0f));
}

TEST_F(ParticleTest, DamagedDefinitionsAreRefusedOrClamped) {
  LogCapture log;
  const Bytes spark = demoEffect("Spark.psi");
  const Bytes shortOne = readFile(std::string(KIV_TEST_FIXTURES) + "/effects/Short.psi");
  ASSERT_EQ(shortOne.size(), 127u);
  GxParticleHolder* holder = effect.getParticles();
  ASSERT_TRUE(holder->load(spark.data(), 128, &texture, 1, 1, 30.0f));
  // Kept to show that a refused load leaves the running system alone: the checks must come before
  // the old one is replaced.
  GxParticleSystem* kept = holder->getSystem();

  struct Refusal {
    const Bytes* definition;
    GxTexture* texture;
    uint32_t columns, rows;
    const char* line;
  };
  // Each row has one fault. 33 columns on 32 pixels would make cells narrower than a pixel, and a
  // count of 0 would leave no cell size to compute.
  const Refusal refusals[] = {
      {&shortOne, &texture, 1, 1, "ERROR: Invalid resource size for GxActor2DEffect."},
      {&spark, nullptr, 1, 1, "ERROR: No valid texture specified for GxActor2DEffect."},
      {&spark, &texture, 33, 1, "ERROR: Invalid particle grid 33x1 for a 32x32 texture in GxActor2DEffect."},
      {&spark, &texture, 0, 1, "ERROR: Invalid particle grid 0x1 for a 32x32 texture in GxActor2DEffect."},
      {&spark, &texture, 1, 0, "ERROR: Invalid particle grid 1x0 for a 32x32 texture in GxActor2DEffect."},
  };
  for (const Refusal& c : refusals) {
    SCOPED_TRACE(c.line);
    log.clear();
    EXPECT_FALSE(holder->load(c.definition->data(), int32_t(c.definition->size()), c.texture, c.columns,
                              c.rows, 30.0f));
    EXPECT_TRUE(log.contains(c.line));
    EXPECT_EQ(holder->getSystem(), kept);
  }

  // Clamped: no life, a huge emission, colour beyond 1, a negative emission.
  Definition lifeless;
  lifeless.r.emission = 40;
  // With no life, the change in size per second would be (3 - 1) / 0. The deltas must come out as
  // 0 instead of infinity or NaN.
  lifeless.r.lifeMin = lifeless.r.lifeMax = 0.0f;
  lifeless.r.sizeEnd = 3.0f;
  GxParticleSystem* system = load(lifeless.bytes());
  effect.update(0.05f);
  ASSERT_EQ(system->liveCount(), 2);
  EXPECT_EQ(system->particle(0).sizeDelta, 0.0f);
  EXPECT_EQ(system->particle(0).colourDelta[3], 0.0f);

  Definition flood;
  // One step would ask for 50 million particles. The count must stop at the limit and stay there
  // through the following updates.
  flood.r.emission = 1000000000;
  system = load(flood.bytes());
  for (int i = 0; i < 5; ++i) {
    effect.update(0.05f);
    EXPECT_EQ(system->liveCount(), GxParticleSystem::kMaxParticles);
  }
  Definition negative;
  // The smallest 32-bit value cannot even be negated without overflow; it has to act as no
  // emission.
  negative.r.emission = INT32_MIN;
  system = load(negative.bytes());
  steps(3, 0.05f);
  EXPECT_EQ(system->liveCount(), 0);
}

}  // namespace
