/*
 * Runs a particle effect as a 2D actor. GxParticleHolder owns one sprite and one particle system,
 * and load builds both after checking its input. The actor hands its position, x scale, rotation
 * and colour on to that system from update, setRotation and render. Before a successful load, and
 * again after reset, there is no system, so the methods that use it test for null first.
 */
#include "GxActor2DEffect.h"

#include "GraphicsManager.h"
#include "GxParticleSprite.h"
#include "GxParticleSystem.h"
#include "GxTexture.h"
#include "KivLog.h"

GxParticleHolder::~GxParticleHolder() { clear(); }

void GxParticleHolder::clear() {
  // The system goes before the sprite, because it was built from an info that points at that
  // sprite.
  delete m_pSystem;
  m_pSystem = nullptr;
  delete m_pSprite;
  m_pSprite = nullptr;
}

bool GxParticleHolder::load(const uint8_t* definition, int32_t size, GxTexture* texture, uint32_t columns,
                            uint32_t rows, float fps) {
  if (!texture) {
    KIV_LOG("ERROR: No valid texture specified for GxActor2DEffect.");
    return false;
  }
  if (definition && size != kDefinitionSize) {
    KIV_LOG("ERROR: Invalid resource size for GxActor2DEffect.");
    return false;
  }
  const uint32_t imageWidth = texture->getImageWidth(), imageHeight = texture->getImageHeight();
  // Zero counts are caught before the divisions. A 64-pixel-wide texture with 100 columns gives 64
  // / 100 = 0 and is refused.
  if (columns == 0 || rows == 0 || imageWidth / columns == 0 || imageHeight / rows == 0) {
    KIV_LOG("ERROR: Invalid particle grid %ux%u for a %ux%u texture in GxActor2DEffect.", columns, rows,
            imageWidth, imageHeight);
    return false;
  }
  clear();
  // The divisions are whole-number ones: 100 pixels in 3 columns give cells 33 wide, and the last
  // pixel column belongs to no cell.
  const float cellWidth = float(imageWidth / columns), cellHeight = float(imageHeight / rows);
  // The product is taken in 64 bits so that it cannot wrap before it is capped to the int32_t
  // range.
  const uint64_t frames = uint64_t(columns) * rows;
  m_pSprite = new GxParticleSprite(texture, 0.0f, 0.0f, cellWidth, cellHeight,
                                   frames > 0x7FFFFFFF ? 0x7FFFFFFF : int32_t(frames), fps);
  m_pSprite->setHotSpot(cellWidth * 0.5f, cellHeight * 0.5f);
  m_pSprite->setFrame(0);
  GxParticleInfo info;
  info.sprite = m_pSprite;
  m_pSystem = new GxParticleSystem(info);
  if (definition) {
    const GxParticleRecord record = readParticleRecord(definition);
    applyParticleRecord(record, m_pSystem->info());
    m_pSprite->setFrame(record.frame);
    m_pSprite->setBlend(record.blend);
  }
  m_pSystem->setBoxUpdate(true);
  m_pSystem->restart();
  return true;
}

GxActor2DEffect::GxActor2DEffect() : m_pHolder(new GxParticleHolder()) {}

GxActor2DEffect::~GxActor2DEffect() { delete m_pHolder; }

void GxActor2DEffect::syncRotation() {
  if (GxParticleSystem* system = m_pHolder->getSystem()) GxActor2D::setRotation(system->info().direction);
}

void GxActor2DEffect::setRotation(float radians) {
  if (GxParticleSystem* system = m_pHolder->getSystem()) system->info().direction = radians;
  GxActor2D::setRotation(radians);
}

void GxActor2DEffect::restart() {
  if (GxParticleSystem* system = m_pHolder->getSystem()) system->restart();
}

void GxActor2DEffect::reset() {
  m_pHolder->clear();
  GxActor2D::reset();
}

void GxActor2DEffect::update(float seconds) {
  GxParticleSystem* system = m_pHolder->getSystem();
  if (!system) return;
  const float scale = m_scale.x;
  // Dividing offsets the scale passed on below: x 100 at scale 2 puts the emitter at 50, and 50 *
  // 2 is 100 again.
  if (scale != 0.0f) system->moveEmitter(m_position.x / scale, m_position.y / scale);
  system->setScale(scale);
  system->update(seconds);
}

void GxActor2DEffect::render(const Matrix3D& viewProjection) {
  GxParticleSystem* system = m_pHolder->getSystem();
  if (!system || !isVisible()) return;
  GraphicsManager::getInstance()->setMVPMatrix(viewProjection);
  system->render(m_colour);
}

bool GxActor2DEffect::hitTest(float x, float y) {
  GxParticleSystem* system = m_pHolder->getSystem();
  return system && system->hitTest(x, y);
}
