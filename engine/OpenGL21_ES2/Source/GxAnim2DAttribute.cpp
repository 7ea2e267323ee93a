/*
 * Plays a list of key frames on the GxAnim clock. Each update first advances the base clock, then
 * finds the two keys around the shown frame and blends every channel into m_current, which the
 * colour getters read. Channels run in a straight line when both keys' coefficients are 0 and
 * along a Hermite curve otherwise, with tangents taken from the neighbouring keys. Adding or
 * copying key frames does not evaluate them, so m_current holds default values until an update has
 * run. serialize writes the settings, keys and events, and does nothing on a reader.
 */
#include "GxAnim2DAttribute.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "SaturatingCast.h"
#include "Serializer.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kTurn = 2.0f * kPi;
constexpr float kDegreesPerRadian = 57.29578f;
// Whole turns wrapAngle takes one by one before the rest are taken at once.
constexpr int kSteppedTurns = 4;

// The channel helpers run 16 times per actor and frame: inlined, the
// neighbour checks fold into one branch per key-frame pair.
#define KIV_CHANNEL_INLINE inline __attribute__((always_inline))

// Cubic Hermite weights for one t, computed once and shared by all channels. h00 and h01 weigh the
// end values, h10 and h11 the tangents; at t = 0.5 they are 0.5, 0.5, 0.125 and -0.125.
struct HermiteBasis {
  explicit HermiteBasis(float t) {
    const float t2 = t * t, t3 = t2 * t;
    h00 = 2.0f * t3 - 3.0f * t2 + 1.0f;
    h01 = 3.0f * t2 - 2.0f * t3;
    h10 = t3 - 2.0f * t2 + t;
    h11 = t3 - t2;
  }
  float h00, h01, h10, h11;
};

// One float channel; before and after are the neighbours' values or null.
KIV_CHANNEL_INLINE float interpolate(float a, float b, float ca, float cb, const float* before,
                                     const float* after, float t, const HermiteBasis& h) {
  if (ca == 0.0f && cb == 0.0f) return a + (b - a) * t;
  // The tangent spans two key intervals (from before to b), so without a neighbour the single
  // difference is doubled to match. A coefficient of 0.5 at both ends then gives tangents of b -
  // a, which is the straight line again.
  const float m0 = before ? b - *before : 2.0f * (b - a);
  const float m1 = after ? *after - a : 2.0f * (b - a);
  return h.h00 * a + h.h01 * b + h.h10 * (ca * m0) + h.h11 * (cb * m1);
}

KIV_CHANNEL_INLINE float blendCoefficient(float ca, float cb, float t) {
  return ca == 0.0f && cb == 0.0f ? 0.0f : ca + (cb - ca) * t;
}

KIV_CHANNEL_INLINE void interpolatePair(Vector2& out, const Vector2& a, const Vector2& b, float ca, float cb,
                                        const Vector2* before, const Vector2* after, float t,
                                        const HermiteBasis& h) {
  out.x = interpolate(a.x, b.x, ca, cb, before ? &before->x : nullptr, after ? &after->x : nullptr, t, h);
  out.y = interpolate(a.y, b.y, ca, cb, before ? &before->y : nullptr, after ? &after->y : nullptr, t, h);
}

// Four colour bytes; before and after are the neighbours' bytes or null.
KIV_CHANNEL_INLINE void interpolateBytes(uint8_t out[4], const uint8_t a[4], const uint8_t b[4], float ca,
                                         float cb, const uint8_t* before, const uint8_t* after, float t,
                                         const HermiteBasis& h) {
  for (int i = 0; i < 4; ++i) {
    // Widened to int so that differences between bytes can be negative.
    const int x = a[i], y = b[i];
    if (ca == 0.0f && cb == 0.0f) {
      out[i] = saturatingCast<uint8_t>(x + (y - x) * t);
      continue;
    }
    const int m0 = before ? y - before[i] : 2 * (y - x);
    const int m1 = after ? after[i] - x : 2 * (y - x);
    const float v = h.h00 * x + h.h01 * y + h.h10 * m0 * ca + h.h11 * m1 * cb;
    // The curve can overshoot its end values, so it is clamped to 0 to 255 before rounding; the
    // straight path stays between a and b and needs no clamp.
    out[i] = v <= 0.0f ? 0 : (v >= 255.0f ? 255 : saturatingCast<uint8_t>(v + 0.5f));
  }
}

void writeFormatted(Serializer& w, const char* name, const char* format, float value) {
  // The largest finite float, the default maxFrame, prints as 39 digits plus two decimals, which
  // fits. writePair's 128 bytes hold two of these with signs and the comma.
  char text[64];
  std::snprintf(text, sizeof text, format, static_cast<double>(value));
  w.attribute(name, text);
}

void writePair(Serializer& w, const char* name, const Vector2& v) {
  char text[128];
  std::snprintf(text, sizeof text, "%4.2f,%4.2f", static_cast<double>(v.x), static_cast<double>(v.y));
  w.attribute(name, text);
}

void writeBytes(Serializer& w, const char* name, const uint8_t c[4]) {
  char text[32];
  std::snprintf(text, sizeof text, "%d,%d,%d,%d", c[0], c[1], c[2], c[3]);
  w.attribute(name, text);
}

void writeInt(Serializer& w, const char* name, int32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  w.attribute(name, text);
}

}  // namespace

GxAnim2DAttribute::~GxAnim2DAttribute() { clearKeyFrames(); }

void GxAnim2DAttribute::reset() {
  GxAnim::reset();
  clearKeyFrames();
}

// Nothing is sorted here: update stops its search at the first key beyond the shown frame, so keys
// must be added in ascending order.
void GxAnim2DAttribute::addKeyFrame(const KeyFrameData& keyFrame) { m_keyFrames.add(keyFrame); }

void GxAnim2DAttribute::clearKeyFrames() {
  m_keyFrames.clear();
  m_current = KeyFrameData();
  m_shownFrame = 0.0f;
}

void GxAnim2DAttribute::copyFrom(const GxAnim2DAttribute& other) {
  if (this == &other) return;
  // Emptied first because GxAnim::copyFrom keeps an event already present under the same id, and
  // addKeyFrame only appends.
  reset();
  GxAnim::copyFrom(other);
  m_id = other.m_id;
  for (const KeyFrameData& k : other.m_keyFrames) addKeyFrame(k);
}

GxActorAnimation* GxAnim2DAttribute::clone() const {
  // The copy is a new object the caller must delete. It starts without the original's delay and
  // with default channel values until its first update.
  auto* copy = new GxAnim2DAttribute();
  copy->copyFrom(*this);
  return copy;
}

GxColour GxAnim2DAttribute::getColour() const {
  const uint8_t* c = m_current.color;
  return GxColour(c[0], c[1], c[2], c[3]);
}

GxColour GxAnim2DAttribute::getColourMask() const {
  const uint8_t* c = m_current.colorMask;
  return GxColour(c[0], c[1], c[2], c[3]);
}

void GxAnim2DAttribute::update(float dt) {
  GxAnim::update(dt);
  const float s = m_shownFrame;
  // Outside the range, paused or without keys, m_current keeps the values of the last evaluation.
  if (s < getMinFrame() || s > getMaxFrame() || isPaused() || m_keyFrames.isEmpty()) return;

  // Forwards: prev is the last key at or below s, next the first above it.
  // Reversed the same from the last key down, with the comparisons mirrored.
  const int count = static_cast<int>(m_keyFrames.count());
  const KeyFrameData* keys = m_keyFrames.data();
  // With keys 0, 10 and 20 and s = 10, playing forwards gives prev = 10 and next = 20, reversed
  // gives prev = 10 and next = 0. A key hit exactly is therefore prev, and t is 0.
  int prev = -1, next = -1;
  if (!isReversed()) {
    for (int i = 0; i < count; ++i) {
      if (static_cast<float>(keys[i].key) <= s) {
        prev = i;
      } else {
        next = i;
        break;
      }
    }
  } else {
    for (int i = count - 1; i >= 0; --i) {
      if (static_cast<float>(keys[i].key) >= s) {
        prev = i;
      } else {
        next = i;
        break;
      }
    }
  }
  // The shown frame has not reached the first key in the playing direction, so that key's values
  // are held without blending.
  if (prev < 0) {
    if (next >= 0) m_current = keys[next];
    return;
  }
  // Past the last key in the playing direction its values are held.
  if (next < 0) {
    m_current = keys[prev];
    return;
  }
  const KeyFrameData& a = keys[prev];
  const KeyFrameData& b = keys[next];
  // Subtracted in 64 bits because the difference of two distant keys can overflow 32. It is never
  // 0, since s separates the two keys.
  const float span = static_cast<float>(static_cast<int64_t>(b.key) - static_cast<int64_t>(a.key));
  // The absolute values serve both directions: reversed from key 20 to key 10, s = 17 gives 3 / 10
  // = 0.3.
  const float t = std::fabs(s - static_cast<float>(a.key)) / std::fabs(span);
  // Tangent neighbours; across the ends of the list only while repeats remain.
  const bool repeats = getRepeat() > getRepeatCount();
  // Both prev and next exist here, so there are at least two keys and the indexes count - 2 and 1
  // are valid. Across a repeat the last key counts as the same moment as the first and is skipped:
  // with four keys, the one before keys[0] is keys[2].
  const KeyFrameData* before = prev >= 1 ? &keys[prev - 1] : (repeats ? &keys[count - 2] : nullptr);
  const KeyFrameData* after = next < count - 1 ? &keys[next + 1] : (repeats ? &keys[1] : nullptr);
  applyKeyFrames(m_current, a, b, t, before, after);
}

// Brings an angle difference into the range from -pi up to but not including pi, so that rotation
// takes the shorter way: 270 degrees becomes -90.
float GxAnim2DAttribute::wrapAngle(float d) {
  for (int turn = 0; turn < kSteppedTurns; ++turn) {
    if (d >= kPi)
      d = d - kTurn;
    else if (d < -kPi)
      d = d + kTurn;
    else
      return d;
  }
  // Far out (a rotation of 2e9 degrees would take millions of turns).
  d = d - std::floor((d + kPi) / kTurn) * kTurn;
  if (d >= kPi || d < -kPi) d = -kPi;  // rounding missed the range; -pi is the same angle as pi
  return d;
}

// Every channel also blends its coefficient, so out is a complete key frame. before and after may
// each be null, and the helpers then fall back to the doubled difference.
void GxAnim2DAttribute::applyKeyFrames(KeyFrameData& out, const KeyFrameData& a, const KeyFrameData& b,
                                       float t, const KeyFrameData* before, const KeyFrameData* after) {
  const HermiteBasis h(t);
  interpolatePair(out.translate, a.translate, b.translate, a.translatecoeff, b.translatecoeff,
                  before ? &before->translate : nullptr, after ? &after->translate : nullptr, t, h);
  out.translatecoeff = blendCoefficient(a.translatecoeff, b.translatecoeff, t);
  interpolatePair(out.scale, a.scale, b.scale, a.scalecoeff, b.scalecoeff, before ? &before->scale : nullptr,
                  after ? &after->scale : nullptr, t, h);
  out.scalecoeff = blendCoefficient(a.scalecoeff, b.scalecoeff, t);
  interpolatePair(out.skew, a.skew, b.skew, a.skewcoeff, b.skewcoeff, before ? &before->skew : nullptr,
                  after ? &after->skew : nullptr, t, h);
  out.skewcoeff = blendCoefficient(a.skewcoeff, b.skewcoeff, t);

  // Rotation turns the short way: every difference goes through wrapAngle.
  const float ca = a.rotatecoeff, cb = b.rotatecoeff;
  // From 170 to -170 degrees the raw difference is -340, which wraps to 20; halfway the result is
  // 180. The result itself is not wrapped and may pass pi.
  const float e = wrapAngle(b.rotate - a.rotate);
  if (ca == 0.0f && cb == 0.0f) {
    out.rotate = a.rotate + t * e;
  } else {
    // The end angle is moved to within half a turn of a.rotate, because blending towards the raw
    // b.rotate could turn the long way round.
    const float b2 = a.rotate + e;
    const float m0 = before ? wrapAngle(b.rotate - before->rotate) : 2.0f * (b2 - a.rotate);
    const float m1 = after ? wrapAngle(after->rotate - a.rotate) : 2.0f * (b2 - a.rotate);
    out.rotate = h.h00 * a.rotate + h.h01 * b2 + h.h10 * (ca * m0) + h.h11 * (cb * m1);
  }
  out.rotatecoeff = blendCoefficient(ca, cb, t);

  interpolateBytes(out.color, a.color, b.color, a.colorcoeff, b.colorcoeff, before ? before->color : nullptr,
                   after ? after->color : nullptr, t, h);
  out.colorcoeff = blendCoefficient(a.colorcoeff, b.colorcoeff, t);
  interpolateBytes(out.colorMask, a.colorMask, b.colorMask, a.colormaskcoeff, b.colormaskcoeff,
                   before ? before->colorMask : nullptr, after ? after->colorMask : nullptr, t, h);
  out.colormaskcoeff = blendCoefficient(a.colormaskcoeff, b.colormaskcoeff, t);
}

// "Animation" with "id", "repeat" ("inf" or a whole number), "minFrame",
// "maxFrame", "updateRate" ("%4.2f"), "paused", "reversed", "discrete", the
// key frames, the events. Blend mode, start frame and delay are not written.
void GxAnim2DAttribute::serialize(Serializer& w) {
  if (!w.isWriting()) return;
  w.beginElement("Animation");
  // The converted string is a temporary that lives until the end of the statement, so its c_str()
  // must be used within the call.
  w.attribute("id", KivWStringToChar(m_id).c_str());
  // An endless repeat has its own word because its float value lies far beyond the int32_t range
  // the other branch writes.
  if (getRepeat() >= kForever)
    w.attribute("repeat", "inf");
  else
    writeInt(w, "repeat", saturatingCast<int32_t>(getRepeat()));
  writeFormatted(w, "minFrame", "%4.2f", getMinFrame());
  writeFormatted(w, "maxFrame", "%4.2f", getMaxFrame());
  writeFormatted(w, "updateRate", "%4.2f", getUpdateRate());
  w.attribute("paused", isPaused() ? "true" : "false");
  w.attribute("reversed", isReversed() ? "true" : "false");
  w.attribute("discrete", isDiscrete() ? "true" : "false");
  writeKeyFrames(w);
  writeAnimEvents(w);
  w.endElement();
}

void GxAnim2DAttribute::writeKeyFrames(Serializer& w) const {
  for (const KeyFrameData& k : m_keyFrames) {
    w.beginElement("KeyFrames");
    writeInt(w, "key", k.key);
    writePair(w, "translate", k.translate);
    writeFormatted(w, "translatecoeff", "%0.4f", k.translatecoeff);
    // Rotation is kept in radians and written in degrees: 1.5707964 comes out as 90.00.
    writeFormatted(w, "rotate", "%4.2f", k.rotate * kDegreesPerRadian);
    writeFormatted(w, "rotatecoeff", "%0.4f", k.rotatecoeff);
    writePair(w, "scale", k.scale);
    writeFormatted(w, "scalecoeff", "%0.4f", k.scalecoeff);
    writePair(w, "skew", k.skew);
    writeFormatted(w, "skewcoeff", "%0.4f", k.skewcoeff);
    writeBytes(w, "color", k.color);
    writeFormatted(w, "colorcoeff", "%0.4f", k.colorcoeff);
    writeBytes(w, "colorMask", k.colorMask);
    writeFormatted(w, "colormaskcoeff", "%0.4f", k.colormaskcoeff);
    w.endElement();
  }
}
