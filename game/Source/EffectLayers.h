// The screen furniture that all game states share, one set per process: the
// "Glow" and "Dust" layer records (found in the UI of the first state that
// has them, pointing into that state's UI manager), their opacity, target
// and fade rate, the hide-glow flag, whether the system cursor is shown,
// whether a ribbon sound plays and the cursor glow's two flickers.
// A UI manager that goes away forgets the records that point into it, so
// the next state's set-up finds them again. Main thread only.
#pragma once
#include <cstdint>

struct UILayerPtr;
class UIManager;

struct EffectLayers {
  UILayerPtr* glow = nullptr;
  UILayerPtr* dust = nullptr;
  UIManager* owner = nullptr;
  float opacity = 0.0f;
  float target = 0.0f;
  float rate = 0.0f;
  uint8_t hideGlow = 0;
  uint8_t systemCursorShown = 0;
  uint8_t ribbonSoundPlaying = 0;
  float glowColourFlicker = 0.5f;
  float glowScaleFlicker = 1.0f;

  static EffectLayers& get();
  // Clears both records when they point into manager.
  static void forgetManager(const UIManager* manager);
};
