/*
 * Works out hand positions, timer limits, text flies, click timing, glow colour and fades from
 * plain numbers. Nothing is remembered between calls: the cooldown, the last flown second and the
 * fade values belong to the caller, who passes the same variables back each time. Conversions from
 * floating point go through wholePart, because casting a NaN or an out-of-range value straight to
 * int is undefined.
 */
#include "HudRules.h"

#include <cmath>
#include <limits>

#include "Random.h"

namespace HudRules {

namespace {

// The remainder keeps the sign of value, so 60 is added and the remainder taken again: -5 gives
// 55.
int step60(int value) { return ((value % 60) + 60) % 60; }

}  // namespace

int wholePart(double value) {
  if (!(value == value)) return 0;
  if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

HandFrames stopwatchFrames(bool hard, float timeLeft, int hour, int minute) {
  if (hard) {
    // With 3475 seconds left, 125 have elapsed: the long hand shows second 5 (frame 150), the
    // short hand minute 2 (frame 60).
    const float elapsed = 3600.0f - timeLeft;
    const int seconds = wholePart(elapsed);
    const int minutes = wholePart(elapsed / 60.0f);
    return {float(step60(seconds) * kFramesPerStep), float(step60(minutes) * kFramesPerStep)};
  }
  const int m = step60(minute);
  const int h = ((hour % 12) + 12) % 12;
  // floor((minute + hour * 60) / 720 * 60) in whole numbers: 12 minutes a step.
  const int shortStep = (m + h * 60) / 12;
  // At 3:24 the long hand stands at 24 * 30 = 720 and the short one at step 204 / 12 = 17, frame
  // 510.
  return {float(m * kFramesPerStep), float(shortStep * kFramesPerStep)};
}

void normaliseTimer(bool hard, float& timeLimit, float& timeLeft) {
  if (hard) {
    if (timeLeft > 3599.999f) timeLeft = timeLimit = kHardLimit;
  } else if (timeLeft <= 3600.0f) {
    timeLeft = timeLimit = kNoLimit;
  }
}

int roundSeconds(float timeLeft) { return wholePart(std::floor(double(timeLeft) + 0.5)); }

bool onInterval(int s, int interval) {
  if (interval == -1) return true;
  return interval > 0 && s % interval == 0;
}

Fly timeRemainingFly(int s, int showInterval, int redStart, int redInterval, int& lastFlown) {
  if (s <= 0) return Fly::None;
  Fly fly = Fly::None;
  if (onInterval(s, showInterval) && s != lastFlown) {
    lastFlown = s;
    fly = Fly::Normal;
  }
  // lastFlown may just have been set above, which keeps a second that suits both intervals from
  // turning red.
  if (s <= redStart && onInterval(s, redInterval) && s != lastFlown) {
    lastFlown = s;
    fly = Fly::Red;
  }
  return fly;
}

int pickClick(Random& random) {
  uint32_t bits = random.next() & 7u;
  while (bits >= 5u) bits = random.next() & 7u;
  return static_cast<int>(bits);
}

int pickNegativeClick(Random& random) {
  uint32_t bits = random.next() & 3u;
  while (bits == 3u) bits = random.next() & 3u;
  return static_cast<int>(bits);
}

bool clickStep(float& cooldown, float dt, bool pressPending, bool suppressed) {
  if (suppressed) {
    cooldown = 0.0f;
    return false;
  }
  bool due = false;
  if (cooldown > 0.0f) {
    cooldown -= dt;
    due = cooldown <= 0.0f;
  }
  // Tested after the countdown, so a press in the frame where a click falls due starts the next
  // delay at once, with none of this dt taken off it.
  if (pressPending && cooldown <= 0.0f) cooldown = kClickDelay;
  return due;
}

void glowColour(float flicker, float intensity, uint8_t out[4]) {
  const int base[3] = {wholePart(228.0f - 36.0f * flicker), wholePart(207.0f - 61.0f * flicker),
                       wholePart(109.0f - 13.0f * flicker)};
  for (int i = 0; i < 3; ++i) {
    // At flicker 0 and intensity 1 the three channels come to 57, 51 and 27.
    const int channel = wholePart(float(base[i]) * intensity * 0.25f);
    out[i] = static_cast<uint8_t>(channel < 0 ? 0 : channel > 255 ? 255 : channel);
  }
  out[3] = 255;
}

bool effectFadeStep(float& opacity, float& target, float& rate, float quality, float dt) {
  if (quality < 0.75f) {
    opacity = opacity - 2.0f * dt > 0.0f ? opacity - 2.0f * dt : 0.0f;
    // target is left alone, so the layers fade back to it once quality recovers; a rate still at 0
    // would make the branch below adopt the dimmed opacity as the target.
    if (rate == 0.0f) rate = 2.0f;
    return true;
  }
  if (opacity == target) return false;
  if (rate == 0.0f) {
    target = opacity;
    return true;
  }
  // A negative rate moves the same way as its size: towards the target.
  const float move = std::fabs(rate * dt);
  // Stopping exactly on target is what lets the equality test above end the fade.
  if (opacity < target)
    opacity = opacity + move < target ? opacity + move : target;
  else
    opacity = opacity - move > target ? opacity - move : target;
  return true;
}

}  // namespace HudRules
