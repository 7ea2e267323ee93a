// The frame clock of one animation of a sprite resource, played by its
// sprite actor: its frame count is the resource animation's, and showing a
// frame only stores it for the actor to draw. Main thread only.
#pragma once
#include "GxAnim.h"
#include "GxSpriteResource.h"

class GxActor2DSprite;

class GxAnim2DSprite : public GxAnim {
 public:
  // A null owner asserts "NULL Actor2DSprite specified".
  explicit GxAnim2DSprite(GxActor2DSprite* owner);
  ~GxAnim2DSprite() override = default;

  float getFrameCount() const override { return m_pResAnim ? float(m_pResAnim->getTotalFrames()) : 0.0f; }
  void showFrame(float frame) override { m_shownFrame = frame; }
  float getFrame() const override { return m_shownFrame; }
  void update(float dt) override { GxAnim::update(dt); }

  GxActor2DSprite* getOwner() const { return m_pOwner; }
  GxSpriteResource::ResAnim* getResAnim() const { return m_pResAnim; }
  void setResAnim(GxSpriteResource::ResAnim* resAnim) { m_pResAnim = resAnim; }

 private:
  GxActor2DSprite* m_pOwner;
  float m_shownFrame = 0.0f;
  GxSpriteResource::ResAnim* m_pResAnim = nullptr;
};
