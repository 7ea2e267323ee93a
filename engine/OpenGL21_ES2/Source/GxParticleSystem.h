// Particle systems: the effect definition (a 128-byte little-endian record),
// up to 100 particles emitted from a moving point, each with its own life,
// velocity, accelerations, spin, size and colour interpolated over its life,
// drawn as sprites through the quad batch; and the process-wide random
// generator every system shares. Main thread only; nothing here locks.
#pragma once
#include <cstddef>
#include <cstdint>

class GxParticleSprite;

// The effect definition as stored: exactly 128 bytes, little-endian.
struct GxParticleRecord {
  uint16_t frame;
  int16_t blend;
  int32_t emission;
  float lifetime;
  float lifeMin, lifeMax;
  float direction, spread;
  uint8_t relative;
  uint8_t padding[3];
  float speedMin, speedMax;
  float gravityMin, gravityMax;
  float radialMin, radialMax;
  float tangentialMin, tangentialMax;
  float sizeStart, sizeEnd, sizeVariation;
  float spinStart, spinEnd, spinVariation;
  float colourStart[4];
  float colourEnd[4];
  float colourVariation, alphaVariation;
};
static_assert(sizeof(GxParticleRecord) == 128, "the effect definition is 128 bytes");
static_assert(offsetof(GxParticleRecord, emission) == 4 && offsetof(GxParticleRecord, relative) == 28 &&
                  offsetof(GxParticleRecord, speedMin) == 32 && offsetof(GxParticleRecord, sizeStart) == 64 &&
                  offsetof(GxParticleRecord, spinStart) == 76 &&
                  offsetof(GxParticleRecord, colourStart) == 88 &&
                  offsetof(GxParticleRecord, colourEnd) == 104 &&
                  offsetof(GxParticleRecord, alphaVariation) == 124,
              "the effect definition's fields sit at their stored offsets");

// The parameter block of a system: the definition's fields from emission on,
// in memory, with the sprite beside them.
struct GxParticleInfo {
  GxParticleSprite* sprite = nullptr;
  int32_t emission = 0;
  float lifetime = 0, lifeMin = 0, lifeMax = 0, direction = 0, spread = 0;
  uint8_t relative = 0;
  float speedMin = 0, speedMax = 0, gravityMin = 0, gravityMax = 0;
  float radialMin = 0, radialMax = 0, tangentialMin = 0, tangentialMax = 0;
  float sizeStart = 0, sizeEnd = 0, sizeVariation = 0;
  float spinStart = 0, spinEnd = 0, spinVariation = 0;
  float colourStart[4] = {}, colourEnd[4] = {};
  float colourVariation = 0, alphaVariation = 0;
};

// Reads bytes 0 to 127 field by field at their stored offsets.
GxParticleRecord readParticleRecord(const uint8_t* bytes);
// The record's fields from emission on into the block (the sprite stays).
void applyParticleRecord(const GxParticleRecord& record, GxParticleInfo& info);

struct GxParticle {
  float x, y;
  float vx, vy;
  float gravity, radial, tangential;
  float spin, spinDelta;
  float size, sizeDelta;
  float colour[4], colourDelta[4];
  float age, terminalAge;
};

// min + the next value of the shared generator scaled into [min, max]. The
// seed starts at 0 and is never seeded again.
float randomRange(float min, float max);
// The shared seed now (tests).
uint32_t particleRandomSeed();

class GxParticleSystem {
 public:
  static constexpr int32_t kMaxParticles = 100;
  static constexpr float kStopped = -2.0f;
  static constexpr float kEndless = -1.0f;

  explicit GxParticleSystem(const GxParticleInfo& info);

  GxParticleInfo& info() { return m_info; }
  const GxParticleInfo& info() const { return m_info; }
  // Starts emission again: age 0, or endless with a negative lifetime.
  void restart();
  // The emitter goes to (x, y); released particles stay where they are.
  void moveEmitter(float x, float y);
  void update(float dt);
  // Draws the live particles with the actor's colour bytes (R, G, B, A).
  void render(const uint8_t colour[4]);

  void setScale(float scale) { m_scale = scale; }
  float getScale() const { return m_scale; }
  float getAge() const { return m_age; }
  int32_t liveCount() const { return m_live; }
  const GxParticle& particle(int32_t i) const { return m_particles[i]; }
  void setBoxUpdate(bool on) { m_updateBox = on ? 1 : 0; }
  // x1 * scale <= x < x2 * scale and the same for y, over the last box.
  bool hitTest(float x, float y) const;

 private:
  void emit(float dt);
  void includeInBox(float x, float y);

  GxParticleInfo m_info;
  float m_age = kStopped;
  float m_residue = 0.0f;
  float m_prevX = 0.0f, m_prevY = 0.0f;
  float m_x = 0.0f, m_y = 0.0f;
  float m_scale = 1.0f;
  int32_t m_live = 0;
  float m_box[4] = {0, 0, 0, 0};
  uint8_t m_boxClean = 1;
  uint8_t m_updateBox = 0;
  GxParticle m_particles[kMaxParticles] = {};
};
