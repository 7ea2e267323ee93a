// Sprite XML on outside bytes, with a few textures loaded: the post-load
// pass, every cell looked up by frame and checked to lie inside its texture,
// an actor playing and hit-testing each animation, then the textures
// released and bound again from the same bytes written as the resource's
// file.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include "FactoryManager.h"
#include "GxActor2DSprite.h"
#include "GxAnim2DSprite.h"
#include "GxImageResource.h"
#include "GxMovieTexture.h"
#include "GxSpriteResource.h"
#include "GxTexture.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "support/ScratchFolder.h"
#include "support/XmlFuzzSetup.h"

namespace {

// An image resource with a blank texture of a chosen size, so that cells have real bounds to be
// checked against without an image file being decoded.
class FuzzImage : public GxImageResource {
 public:
  FuzzImage(uint32_t w, uint32_t h) { m_pTexture = new GxTexture(w, h, false, true); }
};

void setUpOnce() {
  static const bool ready = [] {
    setUpXmlResourcesOnce();
    registerClassFactory<GxSpriteResource>("GxSpriteResource");
    GxSpriteResource::registerExtensions();
    ResourceManager* rm = ResourceManager::getInstance();
    rm->setDataPath(KivWString(scratchFolder().c_str()));
    // The folder must exist before the first input is written into it; the result is ignored.
    mkdir((scratchFolder() + "Sprites").c_str(), 0700);
    rm->addResource(new FuzzImage(64, 32), "Gfx/Sheet.png");
    rm->addResource(new FuzzImage(100, 50), "Gfx/Wide.png");
    rm->addResource(new FuzzImage(8, 8), "Gfx/Walk/walk.0.png");
    rm->addResource(new FuzzImage(8, 8), "Gfx/Walk/walk.1.png");
    rm->addResource(new FuzzImage(16, 16), GxSpriteResource::kTextureNotFound);
    return true;
  }();
  (void)ready;
}

void checkCells(GxSpriteResource::ResAnim* anim) {
  for (unsigned i = 0; i < anim->getCellCount(); ++i) {
    const GxSpriteResource::ResCell& c = anim->cellAt(i);
    if (!c.texture) std::abort();
    // A movie cell lies outside its pixel-less movie texture by design.
    if (c.framesPerCell == -1) {
      if (!dynamic_cast<const GxMovieTexture*>(c.texture)) std::abort();
      continue;
    }
    // A cell may touch the edge but not cross it: on the 64-wide sheet, x 48 with width 16 ends at
    // 64 and passes, while x 49 ends at 65 and aborts.
    if (uint32_t(c.x) + c.width > c.texture->getImageWidth() ||
        uint32_t(c.y) + c.height > c.texture->getImageHeight())
      std::abort();
  }
  const uint32_t frames = anim->getTotalFrames();
  // The frame count comes from the input, so the cap of 4096 bounds the time spent on one
  // animation.
  for (uint32_t f = 0; f < frames && f < 4096; ++f)
    if (!anim->getCell(f)) std::abort();
  // The frame just past the end must give no cell; with no frames at all, that is frame 0.
  if (anim->getCell(frames)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUpOnce();
  if (size > (1u << 20)) return 0;
  ResourceManager* manager = ResourceManager::getInstance();
  // Written up front because loadFromFile below reads the same bytes back from disk.
  writeScratchFile("Sprites/fuzz.sprite", data, size);
  // Set before the sprite is assigned, to match the unloadLevel(1) that ends the run.
  manager->setCurrentLevel(1);
  // The extra byte keeps the request above zero for an empty input; only the real size is passed
  // on.
  void* bytes = Memory::allocate(size + 1, Memory::HEAP_CURRENT, 4);
  if (size) std::memcpy(bytes, data, size);
  auto* sprite = dynamic_cast<GxSpriteResource*>(
      manager->assignData(KivWString("Sprites/fuzz.sprite"), bytes, static_cast<uint32_t>(size)));
  // Must come before the cells are checked, as it runs the post-load pass on the sprite just
  // assigned.
  manager->initResources();
  if (sprite) {
    const GxSpriteResource::AnimMap& anims = sprite->getAnimations();
    for (auto* n = anims.first(); n; n = anims.next(n)) checkCells(n->value);
    GxActor2DSprite actor;
    actor.setSpriteResource(sprite);
    for (auto* n = anims.first(); n; n = anims.next(n)) {
      actor.setAnim(n->key);
      // A zero step, two ordinary ones and a jump of a million seconds, which takes looping or
      // ending far past the last frame.
      for (float dt : {0.0f, 0.1f, 1.0f, 1e6f}) {
        actor.update(dt);
        const Vector2 s = actor.getFrameSize();
        (void)actor.hitTest(s.x / 2, s.y / 2, 0.5f, {1, 1});
        (void)actor.hitTest(-1e30f, 1e30f, 0.1f, {0, 0});
      }
    }
    // The actor lets go of its animations before the textures behind their cells are released.
    actor.clearAnims();
    sprite->releaseCellTextures();
    sprite->loadFromFile();
    // Each cell must have a texture again and still fit inside it after the reload.
    for (auto* n = anims.first(); n; n = anims.next(n)) checkCells(n->value);
  }
  // The actor's scope has ended by now, so it never outlives the sprite it plays; level 0 is then
  // restored for the next input.
  manager->unloadLevel(1);
  manager->setCurrentLevel(0);
  return 0;
}
