// Key-frame animation XML on outside bytes: loaded as an XML resource, its
// first "GxAnim2DAttribute" element read into a library and written back; then
// every animation is copied as an actor would and played over a fixed step
// sequence, forwards and reversed, with its events collected. A wrap that
// does not end shows as a timeout. This also covers the animation attributes
// and "AnimEvent" reading that sprite resources share.
#include <cstdint>
#include <cstring>

#include "GxAnim2DAttribute.h"
#include "GxAnim2DAttributeLib.h"
#include "Memory.h"
#include "Random.h"
#include "ResourceManager.h"
#include "Serializer.h"
#include "XmlResource.h"
#include "support/FuzzWriters.h"
#include "support/XmlFuzzSetup.h"

namespace {

void play(GxAnim2DAttribute& anim) {
  static const float kSteps[] = {0.0f, 1.0f / 60.0f, 0.1f, 0.5f, 1.0f, 1000.0f, 1e9f, 1e30f, 1.0f / 30.0f};
  for (float dt : kSteps) {
    anim.update(dt);
    KivList<GxAnim::TriggeredEvent> triggered;
    anim.collectTriggeredEvents(triggered, 0xFF);
    (void)anim.isPastEnd();
    (void)anim.getDuration();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  setUpXmlResourcesOnce();
  if (size > (1u << 20)) return 0;
  Random::getInstance()->seed(1);  // "start" "random" draws from it
  void* bytes = Memory::allocate(size + 1, Memory::HEAP_CURRENT, 4);
  if (size) std::memcpy(bytes, data, size);
  ResourceManager* manager = ResourceManager::getInstance();
  auto* xml = dynamic_cast<XmlResource*>(
      manager->assignData(KivWString("Anims/fuzz.xml"), bytes, static_cast<uint32_t>(size)));
  if (xml) {
    GxAnim2DAttributeLib lib;
    lib.load(xml->findElement(KivWString("GxAnim2DAttribute"), KivWString("")));
    CountingWriter w;
    lib.serialize(w);
    for (auto* n = lib.getAnimations().first(); n; n = lib.getAnimations().next(n)) {
      GxAnim2DAttribute copy;
      copy.copyFrom(*n->value);
      copy.restart();
      play(copy);
      copy.setReversed(!copy.isReversed());
      copy.restart();
      play(copy);
      copy.serialize(w);
    }
  }
  manager->unloadLevel(0);
  return 0;
}
