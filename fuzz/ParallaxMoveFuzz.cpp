// Parallax move scripts from outside bytes: three planes in one layer (the
// first primary) get their sizes and flags from the first bytes, then each
// following 5-byte step moves one plane (moveBy, moveTo, follow), resizes it
// or switches its shear or reversed flag. After every step each plane's
// position must be finite, and a plane whose position lay within its range
// (each axis with a negative range between the range and 0) must still lie
// there, unless the step resized it.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "UIActorParallax.h"
#include "UILayer.h"
#include "UINames.h"

namespace {

constexpr int kPlanes = 3;
// Rounding of the followers' shares, well below a pixel.
constexpr float kSlack = 1e-3f;

struct Reader {
  const uint8_t* p;
  size_t left;
  uint8_t byte() {
    if (!left) return 0;
    --left;
    return *p++;
  }
  int16_t i16() { return static_cast<int16_t>(byte() | (byte() << 8)); }
};

bool axisInRange(float v, float range) { return range >= 0.0f || (v >= range - kSlack && v <= kSlack); }

bool inRange(const UIActorParallax& plane) {
  const Vector2 p = plane.getPosition(), r = plane.getRange();
  return axisInRange(p.x, r.x) && axisInRange(p.y, r.y);
}

void fail(const char* what, int plane, int step) {
  std::fprintf(stderr, "parallax plane %d: %s after step %d\n", plane, what, step);
  std::abort();
}

void run(Reader in) {
  UILayer layer;
  UIActorParallax* planes[kPlanes];
  for (int i = 0; i < kPlanes; ++i) {
    auto* plane = new UIActorParallax;
    // Sizes 0 to 4095 on each axis.
    plane->setSize(float(in.i16() & 0xFFF), float(in.i16() & 0xFFF));
    const uint8_t flags = in.byte();
    plane->setParallaxPrimary(i == 0);
    plane->setReversed(flags & 1);
    plane->setShear(flags & 2);
    planes[i] = plane;
    layer.addActor(plane, KivWString::fromInt(i));
  }
  for (int step = 0; in.left; ++step) {
    bool before[kPlanes];
    for (int i = 0; i < kPlanes; ++i) before[i] = inRange(*planes[i]);
    const uint8_t op = in.byte();
    const float a = float(in.i16()), b = float(in.i16());
    UIActorParallax* plane = planes[(op >> 4) % kPlanes];
    bool resized = false;
    switch (op & 7) {
      case 0:
      case 1:
        plane->moveBy(a, b);
        break;
      case 2:
        plane->moveTo(a, b);
        break;
      case 3:
        plane->follow(a / 32768.0f, b / 32768.0f);
        break;
      case 4:
        plane->setSize(float(int(a) & 0xFFF), float(int(b) & 0xFFF));
        resized = true;
        break;
      case 5:
        plane->setShear(!plane->isShear());
        break;
      default:
        plane->setReversed(!plane->isReversed());
        break;
    }
    for (int i = 0; i < kPlanes; ++i) {
      const Vector2 p = planes[i]->getPosition();
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) fail("position not finite", i, step);
      if (before[i] && !(resized && planes[i] == plane) && !inRange(*planes[i]))
        fail("left its range", i, step);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    UINames::get();
    return true;
  }();
  (void)ready;
  if (size > 4096) return 0;
  run(Reader{data, size});
  return 0;
}
