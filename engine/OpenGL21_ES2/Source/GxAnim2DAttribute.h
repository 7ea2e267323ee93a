// GxAnim2DAttribute: a key-frame animation of an actor's 2D attributes
// (position, rotation, scale, skew, colour and colour mask). The frame clock,
// repeats, reversal and events are GxAnim's; this class adds the key frames,
// the search for the two around the frame shown and the interpolation, and
// writes itself back as XML. Each actor plays a private copy
// (GxActor2DAttribute::setAnimation copies by copyFrom); libraries keep the
// originals (GxAnim2DAttributeLib). Main thread only.
//
// getFrameCount() is maxFrame + 1, so L is maxFrame whenever maxFrame >= 0;
// with maxFrame left at its default the animation never wraps or ends.
#pragma once
#include <cstdint>

#include "GxActorAnimation.h"
#include "GxAnim.h"
#include "KeyFrameData.h"
#include "KivArray.h"
#include "KivWString.h"

class GxAnim2DAttribute : public GxAnim, public GxActorAnimation {
 public:
  // No key frames, shown frame 0, a default pose, empty id.
  GxAnim2DAttribute() = default;
  // Clears the key frames and events.
  ~GxAnim2DAttribute() override;

  // GxAnim slots.
  // Writes an "Animation" element (see the .cpp) when w is writing.
  void serialize(Serializer& w) override;
  // Deletes the events, then clearKeyFrames.
  void reset() override;
  float getFrameCount() const override { return getMaxFrame() + 1.0f; }
  void showFrame(float frame) override { m_shownFrame = frame; }
  float getFrame() const override { return m_shownFrame; }
  // Moves the frame (GxAnim::update); then, unless the shown frame is outside
  // [minFrame, maxFrame], the animation is paused or has no key frames, sets
  // the current pose from the key frames around the shown frame (searched
  // from the last to the first when reversed). Before the first key it is the
  // first key's pose, after the last the last's.
  void update(float dt) override;

  // Appends a copy; keys are expected in ascending order (nothing sorts them).
  void addKeyFrame(const KeyFrameData& keyFrame);
  // No key frames, a default current pose, shown frame 0.
  void clearKeyFrames();
  const KivArray<KeyFrameData>& getKeyFrames() const { return m_keyFrames; }
  void setId(const KivWString& id) { m_id = id; }
  KivWString getId() const { return m_id; }

  // reset(), then GxAnim::copyFrom (settings, frame state, events), the id
  // and a copy of each key frame in order.
  void copyFrom(const GxAnim2DAttribute& other);

  // The current pose.
  const KeyFrameData& getCurrent() const { return m_current; }
  const Vector2& getTranslate() const { return m_current.translate; }
  const uint8_t* getColor() const { return m_current.color; }
  const uint8_t* getColorMask() const { return m_current.colorMask; }

  // GxActorAnimation: what the actor takes after each update.
  GxActorAnimation* clone() const override;
  bool isPastEnd() const override { return GxAnim::isPastEnd(); }
  bool isPaused() const override { return GxAnim::isPaused(); }
  GxColour getColour() const override;
  GxColour getColourMask() const override;
  Vector2 getTranslation() const override { return m_current.translate; }
  float getRotation() const override { return m_current.rotate; }
  Vector2 getScale() const override { return m_current.scale; }
  Vector2 getSkew() const override { return m_current.skew; }

  // One "KeyFrames" element per key frame, in order.
  void writeKeyFrames(Serializer& w) const;

  // The pose between key frames a and b at t in [0, 1] (key left as out
  // had it), linear or Hermite per channel; before and after are the
  // neighbours that give the tangents, or null.
  static void applyKeyFrames(KeyFrameData& out, const KeyFrameData& a, const KeyFrameData& b, float t,
                             const KeyFrameData* before, const KeyFrameData* after);
  // d moved by whole turns into [-pi, pi) (pi as the single-precision value).
  static float wrapAngle(float d);

 private:
  KivArray<KeyFrameData> m_keyFrames;
  float m_shownFrame = 0.0f;
  KeyFrameData m_current;
  KivWString m_id;
};
