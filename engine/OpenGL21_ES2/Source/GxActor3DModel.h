// The engine's part of an animated 3D model: named animations, the switch
// between them with its cross-fade rule, the transform and bone look-up the
// scene actors call. How a cross-fade or a chosen transition plays out over
// time is the model's update's business; no part of the engine evaluates
// rigs, so getBoneMatrix answers false. Main thread only.
#pragma once
#include <cstdint>

#include "GxActor.h"
#include "GxAnim.h"
#include "KivArray.h"
#include "KivMap.h"
#include "KivWString.h"
#include "Matrix3D.h"

// A model animation: a frame clock with one more value, nonzero when a switch
// to it happens at once (no fade, no transition, no restart).
class GxModelAnim : public GxAnim {
 public:
  explicit GxModelAnim(float frameCount = 0.0f, uint32_t switchAtOnce = 0)
      : m_frameCount(frameCount), m_switchAtOnce(switchAtOnce) {}
  float getFrameCount() const override { return m_frameCount; }
  void showFrame(float frame) override { m_shown = frame; }
  float getFrame() const override { return m_shown; }
  uint32_t getSwitchAtOnce() const { return m_switchAtOnce; }

 private:
  float m_frameCount;
  float m_shown = 0.0f;
  uint32_t m_switchAtOnce;
};

class GxActor3DModel : public GxActor {
 public:
  static constexpr float kCrossFade = 0.3f;

  struct Transition {
    KivWString from;
    KivWString to;
  };

  GxActor3DModel() = default;
  ~GxActor3DModel() override;
  GxActor3DModel(const GxActor3DModel&) = delete;
  GxActor3DModel& operator=(const GxActor3DModel&) = delete;

  // Takes the animation; false (the caller keeps it) when the name is taken.
  bool addAnimation(const KivWString& name, GxModelAnim* animation);
  // Transitions are searched in the order they were added.
  void addTransition(const KivWString& from, const KivWString& to);

  // Switches to the named animation: one whose switch-at-once value is
  // nonzero becomes current at once; otherwise a different animation
  // becomes current with a cross-fade of 0.3 s when it may be faded into
  // (blend bit "to"), the current one may be faded out of (bit "from") and
  // no listed transition leads from the current to it (a listed one is
  // chosen instead and the switch is left to it: nothing else changes), else
  // 0 s. The current animation is then restarted, so an unknown name or the
  // current name restarts the current animation.
  void setAnimation(const KivWString& name);
  // The current animation, or null.
  GxAnim* getAnimation() const { return m_current ? m_current->value : nullptr; }
  GxAnim* getNextAnimation() const { return m_next ? m_next->value : nullptr; }
  const Transition* getChosenTransition() const { return m_chosen; }
  float getCrossFadeTime() const { return m_crossFade; }
  uint32_t getFadeClock() const { return m_fadeClock; }

  virtual void getTransform(Matrix3D& out) const { out = m_transform; }
  virtual void setTransform(const Matrix3D& transform) { m_transform = transform; }
  // The matrix of a bone by its identifier; false while nothing evaluates
  // rigs (always here).
  virtual bool getBoneMatrix(uint32_t boneId, Matrix3D& out) const { return false; }

 private:
  using AnimMap = KivMap<GxAnim*, KivWString>;

  AnimMap m_animations;
  AnimMap::Node* m_current = nullptr;
  AnimMap::Node* m_next = nullptr;
  KivArray<Transition*> m_transitions;
  const Transition* m_chosen = nullptr;
  float m_crossFade = 0.0f;
  uint32_t m_fadeClock = 0;
  Matrix3D m_transform;
};
