// BlotchText: the ink-blot transition of a screen's texts and pictures. It
// takes the drawables of a UI layer (those of its UI actors, unrotated, and
// with a "bg" actor only those above it) into its effect layer, which is
// drawn through a BlotchPostEffect over the blotch map
// "UI_FrontendCommon/blotchmap.png" at a random offset (from gameRandom):
// a reveal blots them into view, a hide blots them away. Taken actors get
// alpha 0 while hidden and their resting alpha while shown, so a reveal
// hands them back shown and a hide hands them back with alpha 0.
//
// The progress runs at 0.5 per second (two seconds) unless the creator sets
// another speed right after construction. Without the blotch map (logged
// once per program run) the post effect only selects "Blotch"; the effect
// still runs and ends. Main thread only.
#pragma once
#include <cstdint>

#include "BufferedEffect.h"
#include "GameDataNames.h"

class BlotchPostEffect;

class BlotchText : public BufferedEffect {
 public:
  static constexpr const char* kBlotchMap = kBlotchMapFile;

  // Buffers uiLayer's actors from source at once and sets the starting
  // alpha (0 for a reveal, 2 for a hide).
  BlotchText(int width, int height, GxLayer2D* source, UILayer* uiLayer, bool reveal);
  // The post effect leaves the effect layer and is deleted.
  ~BlotchText() override;

  // progress + speed * dt (at most 1); alpha = 2.01 * (progress, or 1 -
  // progress for a hide), within 0 to 2; true while progress < 1.
  bool update(float dt) override;
  // The blotch's choice (see the top) and alphas: shown (resting alpha)
  // unless a hide has ended or a reveal has not begun (alpha 0). The
  // base's finish hands back through it.
  void bufferLayer(UILayer* uiLayer, GxLayer2D* from, GxLayer2D* to) override;

  float getAlpha() const;
  bool isReveal() const { return m_reveal != 0; }
  BlotchPostEffect* getBlotch() const { return m_pBlotch; }

 private:
  class BlotchSelection;

  BlotchPostEffect* m_pBlotch = nullptr;
  uint8_t m_reveal;
};
