// The arithmetic of the screen furniture (stopwatch, time-remaining text,
// click sounds, cursor glow, pause ribbon, shared effect-layer fade), kept
// free of layers and actors so that each rule can be checked on its own.
// Pure functions apart from the draws from the generator handed in; main
// thread only (the engine's generator is).
#pragma once
#include <cstdint>

class Random;

namespace HudRules {

// The frames of one stopwatch hand: 60 steps per turn, 30 frames per step.
constexpr int kFramesPerStep = 30;
// The seconds the timer is set to: a hard game's limit and, otherwise, one
// long enough to be no limit.
constexpr float kHardLimit = 600.0f;
constexpr float kNoLimit = 432000.0f;
// Seconds between a press and its click, and the least gap between clicks.
constexpr float kClickDelay = 0.2f;

struct HandFrames {
  float longHand;
  float shortHand;
};

// Hard: the elapsed part of an hour (3600 - timeLeft) in minutes and
// seconds; otherwise the wall-clock time given (hour 0..23, minute 0..59).
HandFrames stopwatchFrames(bool hard, float timeLeft, int hour, int minute);

// Puts the timer at 600 s (hard, when more than an hour is left) or at
// 432,000 s (otherwise, when an hour or less is left); limit follows left.
void normaliseTimer(bool hard, float& timeLimit, float& timeLeft);

// The whole part of value, clamped to the int range (NaN gives 0).
int wholePart(double value);

// floor(timeLeft + 0.5) as a whole number of seconds, clamped to the int
// range (NaN gives 0).
int roundSeconds(float timeLeft);

// Whether the seconds count s falls on an interval: -1 every second, an
// interval of 0 or below (other than -1) never.
bool onInterval(int s, int interval);

enum class Fly { None, Normal, Red };
// The fly the time-remaining text plays at s seconds left: the normal one
// at a multiple of showInterval, tested first; the red one at a multiple of
// redInterval once s <= redStart; neither for a second already flown or
// for s <= 0. lastFlown is set to s when one is chosen.
Fly timeRemainingFly(int s, int showInterval, int redStart, int redInterval, int& lastFlown);

// A random value's low bits, redrawn while out of range: one of the five
// click sounds (three bits, redrawn while 5 or more) and one of the three
// negative ones (two bits, redrawn while 3).
int pickClick(Random& random);
int pickNegativeClick(Random& random);

// One frame of the delayed click: true when a click is to sound now (the
// caller picks which). A suppressed press clears the cooldown (a click still
// waiting is dropped); a press while the cooldown runs is ignored.
bool clickStep(float& cooldown, float dt, bool pressPending, bool suppressed);

// The glow's colour (alpha 255) from the smoothed colour flicker and the
// glow intensity.
void glowColour(float flicker, float intensity, uint8_t out[4]);

// The shared effect layers' fade for one frame at the given render quality:
// true when the layers are to be set from the new opacity, false when
// nothing changes this frame.
bool effectFadeStep(float& opacity, float& target, float& rate, float quality, float dt);

}  // namespace HudRules
