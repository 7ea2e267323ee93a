// The 2D actor that shows a particle effect, and the holder of its particle
// system and sprite. The effect is set up from a 128-byte definition and a
// texture cut into a grid of equal cells. Main thread only.
#pragma once
#include <cstdint>

#include "GxActor2D.h"

class GxParticleSprite;
class GxParticleSystem;
class GxTexture;

class GxParticleHolder {
 public:
  static constexpr int32_t kDefinitionSize = 128;

  GxParticleHolder() = default;
  ~GxParticleHolder();
  GxParticleHolder(const GxParticleHolder&) = delete;
  GxParticleHolder& operator=(const GxParticleHolder&) = delete;

  // Replaces the system and sprite: the texture's cell grid (columns x rows),
  // the definition's parameters (null: a zeroed block, no emission), then
  // emission restarted. False, logged, and the previous effect kept, for no
  // texture, a definition of a size other than 128 bytes, or a grid of no
  // cells or of cells under a pixel.
  bool load(const uint8_t* definition, int32_t size, GxTexture* texture, uint32_t columns, uint32_t rows,
            float fps);
  // Deletes system and sprite.
  void clear();

  GxParticleSystem* getSystem() const { return m_pSystem; }
  GxParticleSprite* getSprite() const { return m_pSprite; }

 private:
  GxParticleSystem* m_pSystem = nullptr;
  GxParticleSprite* m_pSprite = nullptr;
};

class GxActor2DEffect : public GxActor2D {
 public:
  GxActor2DEffect();
  ~GxActor2DEffect() override;

  KIV_CLASS_ID(GxActor2DEffect)

  GxParticleHolder* getParticles() const { return m_pHolder; }
  // The actor's rotation becomes the definition's direction.
  void syncRotation();
  // The system's direction and the actor's rotation both become the angle.
  void setRotation(float radians) override;
  void restart();
  // Deletes the system and sprite, then the 2D actor reset.
  void reset() override;
  // Moves the emitter to the actor's position (over its scale x; a scale of
  // 0 leaves it), takes the scale, and advances the system.
  void update(float seconds) override;
  // Draws the live particles in layer coordinates with the actor's colour.
  void render(const Matrix3D& viewProjection) override;
  // Within the system's last bounding box times its scale; false without a
  // system.
  virtual bool hitTest(float x, float y);

 private:
  GxParticleHolder* m_pHolder;
};
