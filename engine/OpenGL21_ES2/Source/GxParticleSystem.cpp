/*
 * Simulates particles in a fixed array whose first m_live entries are alive, and draws them
 * through one shared sprite. Each update() ages the emitter, moves or removes the living
 * particles, then emits new ones along the emitter's path since the last update. Births draw their
 * values from one process-wide generator, so the number and order of the draws affect every
 * system's later particles. render() changes nothing in the simulation and gives the sprite its
 * colour back.
 */
#include "GxParticleSystem.h"

#include <cmath>
#include <cstring>

#include "GxParticleSprite.h"
#include "KivMath.h"
#include "SaturatingCast.h"

namespace {

uint32_t g_seed = 0;
constexpr float kHalfPi = 1.57079632679489661923f;

template <class T>
T readAt(const uint8_t* bytes, size_t offset) {
  // Little-endian on every target this engine builds for.
  T value;
  // Copied rather than cast, since the bytes need not be aligned for T.
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// A colour product as a byte: the channel times the actor's byte.
uint32_t channelByte(float channel, uint8_t actor) {
  // Interpolated channels can leave 0 to 1, so the product is clamped: 1.2 times 255 is 306 and
  // gives 255.
  const float v = channel * float(actor);
  return uint32_t(saturatingCast<int32_t>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v)));
}

}  // namespace

GxParticleRecord readParticleRecord(const uint8_t* bytes) {
  GxParticleRecord r{};
#define KIV_READ(field) r.field = readAt<decltype(r.field)>(bytes, offsetof(GxParticleRecord, field))
  KIV_READ(frame);
  KIV_READ(blend);
  KIV_READ(emission);
  KIV_READ(lifetime);
  KIV_READ(lifeMin);
  KIV_READ(lifeMax);
  KIV_READ(direction);
  KIV_READ(spread);
  KIV_READ(relative);
  KIV_READ(speedMin);
  KIV_READ(speedMax);
  KIV_READ(gravityMin);
  KIV_READ(gravityMax);
  KIV_READ(radialMin);
  KIV_READ(radialMax);
  KIV_READ(tangentialMin);
  KIV_READ(tangentialMax);
  KIV_READ(sizeStart);
  KIV_READ(sizeEnd);
  KIV_READ(sizeVariation);
  KIV_READ(spinStart);
  KIV_READ(spinEnd);
  KIV_READ(spinVariation);
  KIV_READ(colourVariation);
  KIV_READ(alphaVariation);
#undef KIV_READ
  // Arrays cannot be returned by readAt, so they go element by element: colourStart[2] is read at
  // 88 + 8 = 96.
  for (int i = 0; i < 4; ++i) {
    r.colourStart[i] = readAt<float>(bytes, offsetof(GxParticleRecord, colourStart) + 4 * i);
    r.colourEnd[i] = readAt<float>(bytes, offsetof(GxParticleRecord, colourEnd) + 4 * i);
  }
  return r;
}

// The record's frame and blend are not carried over; they concern the sprite, which the caller
// sets up.
void applyParticleRecord(const GxParticleRecord& r, GxParticleInfo& info) {
  info.emission = r.emission;
  info.lifetime = r.lifetime;
  info.lifeMin = r.lifeMin, info.lifeMax = r.lifeMax;
  info.direction = r.direction, info.spread = r.spread;
  info.relative = r.relative;
  info.speedMin = r.speedMin, info.speedMax = r.speedMax;
  info.gravityMin = r.gravityMin, info.gravityMax = r.gravityMax;
  info.radialMin = r.radialMin, info.radialMax = r.radialMax;
  info.tangentialMin = r.tangentialMin, info.tangentialMax = r.tangentialMax;
  info.sizeStart = r.sizeStart, info.sizeEnd = r.sizeEnd, info.sizeVariation = r.sizeVariation;
  info.spinStart = r.spinStart, info.spinEnd = r.spinEnd, info.spinVariation = r.spinVariation;
  for (int i = 0; i < 4; ++i) info.colourStart[i] = r.colourStart[i], info.colourEnd[i] = r.colourEnd[i];
  info.colourVariation = r.colourVariation;
  info.alphaVariation = r.alphaVariation;
}

float randomRange(float min, float max) {
  // The multiplication wraps modulo 2^32 by design, and bits 16 to 31 give the value. From seed 0
  // the first state is 2531011, whose upper half is 38, so a range of 0 to 1 yields about 0.00058.
  g_seed = g_seed * 214013u + 2531011u;
  return min + float((g_seed >> 16) & 0xFFFFu) * (1.0f / 65535.0f) * (max - min);
}

uint32_t particleRandomSeed() { return g_seed; }

GxParticleSystem::GxParticleSystem(const GxParticleInfo& info) : m_info(info) {}

// Living particles and the emission residue are kept; only the emitter's clock starts over.
void GxParticleSystem::restart() { m_age = m_info.lifetime >= 0.0f ? 0.0f : kEndless; }

void GxParticleSystem::moveEmitter(float x, float y) {
  if (m_age == kStopped) {
    // While stopped there is no path to emit along; without this, a restart would strew particles
    // between the old place and the new one. When running, two moves before one update keep only
    // the last leg.
    m_prevX = x, m_prevY = y;
  } else {
    m_prevX = m_x, m_prevY = m_y;
  }
  m_x = x, m_y = y;
}

void GxParticleSystem::includeInBox(float x, float y) {
  // The first point after a reset becomes the whole box, otherwise the old bounds would remain in
  // it.
  if (m_boxClean) {
    m_box[0] = m_box[2] = x;
    m_box[1] = m_box[3] = y;
    m_boxClean = 0;
    return;
  }
  if (x < m_box[0]) m_box[0] = x;
  if (y < m_box[1]) m_box[1] = y;
  if (x > m_box[2]) m_box[2] = x;
  if (y > m_box[3]) m_box[3] = y;
}

void GxParticleSystem::update(float dt) {
  if (m_age >= 0.0f) {
    m_age += dt;
    // Stopping comes before emit(), so the step that reaches the lifetime releases nothing.
    // Endless systems hold a negative age and skip this block.
    if (m_age >= m_info.lifetime) m_age = kStopped;
  }
  if (m_updateBox) m_boxClean = 1;
  for (int32_t i = 0; i < m_live;) {
    GxParticle& p = m_particles[i];
    p.age += dt;
    if (p.age >= p.terminalAge) {
      // The last living particle fills the gap and i stays put, so the moved one is still updated
      // in this pass. Drawing order therefore changes when particles die.
      p = m_particles[--m_live];
      continue;
    }
    float dx = p.x - m_x, dy = p.y - m_y;
    const float inv = fastInvSqrt(dx * dx + dy * dy);
    dx *= inv, dy *= inv;
    // (dx, dy) points from the emitter to the particle. For one straight to the right, (1, 0),
    // radial acceleration goes into vx and tangential into vy.
    p.vx += dt * (p.radial * dx - p.tangential * dy);
    p.vy += dt * (p.radial * dy + p.tangential * dx);
    p.vy += p.gravity * dt;
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    p.spin += p.spinDelta * dt;
    p.size += p.sizeDelta * dt;
    for (int c = 0; c < 4; ++c) p.colour[c] += p.colourDelta[c] * dt;
    if (m_updateBox) includeInBox(p.x, p.y);
    ++i;
  }
  // Emission follows the movement loop, so newborn particles are not advanced in their first step.
  if (m_age != kStopped) emit(dt);
  m_prevX = m_x, m_prevY = m_y;
}

void GxParticleSystem::emit(float dt) {
  const float needed = dt * float(m_info.emission) + m_residue;
  // Whole particles wanted this step, bounded before the conversion; the
  // fraction carries over whatever the surplus.
  const float whole = std::isfinite(needed) ? std::trunc(needed) : 0.0f;
  // The fraction is kept so that low rates still emit evenly: 30 a second at 0.05 s wants 1.5,
  // creating 1 and carrying 0.5, and the next step creates 2. Particles beyond the limit of 100
  // are dropped, not owed.
  m_residue = std::isfinite(needed) ? needed - whole : 0.0f;
  const int32_t created = saturatingCast<int32_t>(whole < 0.0f ? 0.0f : (whole > 100.0f ? 100.0f : whole));
  const GxParticleInfo& in = m_info;
  for (int32_t n = 0; n < created && m_live < kMaxParticles; ++n) {
    GxParticle& p = m_particles[m_live];
    p.age = 0.0f;
    p.terminalAge = randomRange(in.lifeMin, in.lifeMax);
    const float r = randomRange(0.0f, 1.0f);
    // A random point on the emitter's last leg, so a fast emitter leaves a trail instead of
    // clumps.
    p.x = m_prevX + r * (m_x - m_prevX);
    p.y = m_prevY + r * (m_y - m_prevY);
    p.x += randomRange(-2.0f, 2.0f);
    p.y += randomRange(-2.0f, 2.0f);
    // The spread is centred on the direction, and direction 0 means negative y: the angle is
    // -pi/2, giving velocity (0, -speed).
    float angle = randomRange(0.0f, in.spread) + in.direction - kHalfPi - in.spread * 0.5f;
    // The added half pi cancels the one above, so direction 0 now points back along the path the
    // emitter came from.
    if (in.relative) angle += std::atan2(m_prevY - m_y, m_prevX - m_x) + kHalfPi;
    const float speed = randomRange(in.speedMin, in.speedMax);
    p.vx = std::cos(angle) * speed;
    p.vy = std::sin(angle) * speed;
    p.gravity = randomRange(in.gravityMin, in.gravityMax);
    p.radial = randomRange(in.radialMin, in.radialMax);
    p.tangential = randomRange(in.tangentialMin, in.tangentialMax);
    // A particle of no life gets no change over it.
    const float life = p.terminalAge;
    auto perSecond = [life](float change) { return life > 0.0f ? change / life : 0.0f; };
    // Variation sets how far towards the end value a particle may start, and the rate then brings
    // it to the end value as its life runs out. From 1 to 3 with variation 0.5, sizes start
    // between 1 and 2; one born at 2 with 4 seconds to live grows 0.25 a second. Spin and colour
    // work alike.
    p.size = randomRange(in.sizeStart, in.sizeStart + (in.sizeEnd - in.sizeStart) * in.sizeVariation);
    p.sizeDelta = perSecond(in.sizeEnd - p.size);
    p.spin = randomRange(in.spinStart, in.spinStart + (in.spinEnd - in.spinStart) * in.spinVariation);
    p.spinDelta = perSecond(in.spinEnd - p.spin);
    for (int c = 0; c < 4; ++c) {
      const float variation = c < 3 ? in.colourVariation : in.alphaVariation;
      p.colour[c] = randomRange(in.colourStart[c],
                                in.colourStart[c] + (in.colourEnd[c] - in.colourStart[c]) * variation);
      p.colourDelta[c] = perSecond(in.colourEnd[c] - p.colour[c]);
    }
    if (m_updateBox) includeInBox(p.x, p.y);
    ++m_live;
  }
}

bool GxParticleSystem::hitTest(float x, float y) const {
  // The box spans particle centres, not their drawn size, and is refreshed only while box updating
  // is on. Before that it is all zero, and the half-open test hits nothing.
  return m_box[0] * m_scale <= x && x < m_box[2] * m_scale && m_box[1] * m_scale <= y &&
         y < m_box[3] * m_scale;
}

void GxParticleSystem::render(const uint8_t colour[4]) {
  GxParticleSprite* sprite = m_info.sprite;
  if (!sprite) return;
  // Flushes quads queued earlier, so they are drawn before these particles.
  GxQuadBatch::addQuad(nullptr);
  const uint32_t remembered = sprite->getColour();
  for (int32_t i = 0; i < m_live; ++i) {
    const GxParticle& p = m_particles[i];
    // A negative first start channel is a switch: the sprite keeps its own red, green and blue,
    // takes the particle's alpha and ignores the actor's colour.
    if (m_info.colourStart[0] >= 0.0f) {
      sprite->setColour(channelByte(p.colour[3], colour[3]) << 24 |
                        channelByte(p.colour[0], colour[0]) << 16 | channelByte(p.colour[1], colour[1]) << 8 |
                        channelByte(p.colour[2], colour[2]));
    } else {
      sprite->setColour((remembered & 0x00FFFFFFu) | channelByte(p.colour[3], 255) << 24);
    }
    // Spin is a rate, so the angle is the current rate times the age: 2 at age 1.5 gives 3
    // radians.
    sprite->render(p.x * m_scale, p.y * m_scale, p.spin * p.age, p.size * m_scale);
  }
  GxQuadBatch::addQuad(nullptr);
  sprite->setColour(remembered);
}
