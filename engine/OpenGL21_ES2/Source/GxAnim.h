// GxAnim: the one clock of everything that plays through numbered frames
// (key-frame animations, sprite frame animations, 3D model animations). It
// keeps a fractional frame position that advances at 30 frames per second
// times an update rate inside a playable range, wraps a given number of times
// (forwards or backwards), and can show whole frames only. Subclasses say how
// many frames there are (getFrameCount) and what showing a frame means
// (showFrame / getFrame). It also owns the animation events attached to it.
//
// Range: m = max(0, minFrame) is the first playable frame, L = getLastFrame()
// = max(0, min(maxFrame, getFrameCount() - 1)) the last. One pass is L - m
// frames long: the position L and the position m of the next pass coincide.
//
// All arithmetic is single precision. Main thread only.
#pragma once
#include <cstdint>

#include "GxAnimEvent.h"
#include "KivList.h"
#include "KivMap.h"
#include "KivObject.h"
#include "KivWString.h"

class GxAnim : public KivObject {
 public:
  using EventMap = KivMap<GxAnimEvent*, KivWString>;

  // The largest finite float: a repeat count "without end" ("inf" in XML),
  // and the default maxFrame.
  static constexpr float kForever = 3.4028235e38f;

  static constexpr uint8_t kBlendNever = 0;
  static constexpr uint8_t kBlendFrom = 1;  // a model may fade out of this animation
  static constexpr uint8_t kBlendTo = 2;    // a model may fade into it
  static constexpr uint8_t kBlendAlways = 3;

  // One event crossed in the last update and its node in the event map.
  // Lists of these do not own the events.
  struct TriggeredEvent {
    GxAnimEvent* event;
    EventMap::Node* entry;
  };

  // No delay, plays once (repeat 0), frame 0, range 0 to kForever, rate 1,
  // blend mode kBlendAlways, not paused, reversed or discrete, no events.
  GxAnim() = default;
  // Deletes the events.
  ~GxAnim() override;
  GxAnim(const GxAnim&) = delete;
  GxAnim& operator=(const GxAnim&) = delete;

  // Virtual slots after KivObject's, in this order; subclasses (key-frame,
  // sprite and model animations) override them.
  // Deletes every event (clearAnimEvents).
  virtual void reset();
  // How many frames the animation has; 0 in the base.
  virtual float getFrameCount() const { return 0.0f; }
  // Displays a frame (already a whole number when discrete); empty in the base.
  virtual void showFrame(float frame) {}
  // The frame last handed to showFrame; -1 in the base, which stores none.
  virtual float getFrame() const { return -1.0f; }
  // Advances by dt seconds (see the .cpp for the steps): paused does nothing;
  // a delay is waited out first (its overshoot plays); the position moves
  // rate * 30 * dt frames in the playing direction and wraps while repeats
  // remain, else rests on L (m when reversed). Any dt ends promptly: beyond a
  // few whole passes the rest are taken at once, ending inside the range.
  virtual void update(float dt);

  // Playback settings; they take effect at the next update.
  void setDelay(float seconds) { m_delay = seconds; }
  float getDelay() const { return m_delay; }
  void setRepeat(float count) { m_repeat = count; }
  float getRepeat() const { return m_repeat; }
  float getRepeatCount() const { return m_repeatCount; }
  // Also moves the frame up to f (setFrame) when f is above getFrame().
  void setMinFrame(float f);
  float getMinFrame() const { return m_minFrame; }
  // Also moves the frame down to f (setFrame) when f is below getFrame().
  void setMaxFrame(float f);
  float getMaxFrame() const { return m_maxFrame; }
  void setUpdateRate(float rate) { m_updateRate = rate; }
  float getUpdateRate() const { return m_updateRate; }
  void setPaused(bool on) { setFlag(kPaused, on); }
  bool isPaused() const { return (m_flags & kPaused) != 0; }
  void setReversed(bool on) { setFlag(kReversed, on); }
  bool isReversed() const { return (m_flags & kReversed) != 0; }
  void setDiscrete(bool on) { setFlag(kDiscrete, on); }
  bool isDiscrete() const { return (m_flags & kDiscrete) != 0; }
  void setBlendMode(uint8_t mode) { m_blendMode = mode; }
  uint8_t getBlendMode() const { return m_blendMode; }

  // Frame position. setFrame stores f and shows shown(f): f itself, or when
  // discrete the integer part of f + 0.5. The previous position stays.
  void setFrame(float f);
  // The position from the engine's shared Random (nextFloat() *
  // getFrameCount()), shown as setFrame shows it.
  void setRandomFrame();
  // A new play-through: repeat count 0; position and previous position L when
  // reversed, else minFrame; that frame shown.
  void restart();
  // The fractional position, and where the last update started from.
  float getFramePosition() const { return m_frame; }
  float getPrevFrame() const { return m_prevFrame; }
  // L as described at the top.
  float getLastFrame() const;
  // Seconds of one pass: (L - m) / (rate * 30).
  float getDuration() const;
  // False while repeats remain; then true once the position lies beyond the
  // range in the playing direction (above L forwards, below m reversed).
  // Standing exactly on L (or m) is not past the end.
  bool isPastEnd() const;

  // Events. The animation owns them. addAnimEvent takes event and answers
  // true, or answers false when id is taken (the caller keeps event).
  bool addAnimEvent(const KivWString& id, GxAnimEvent* event);
  void clearAnimEvents();
  const EventMap& getAnimEvents() const { return m_events; }
  // Whether the last update's step crossed frame x (see the .cpp): a step
  // that wrapped crosses the ends of the range on both sides; an animation
  // standing still crosses only the frame it stands on.
  bool isFrameCrossed(float x) const;
  // False for null or an event without frames; else whether any of its
  // frames was crossed.
  bool isEventTriggered(const GxAnimEvent* event) const;
  // Appends, in key order, each event whose type shares a bit with mask and
  // one of whose frames was crossed, at most once per event; true when
  // anything was appended.
  bool collectTriggeredEvents(KivList<TriggeredEvent>& out, uint8_t mask) const;

  // Copies the settings and frame state (not the delay), then adds a copy of
  // each of other's events under its id (an id already present keeps ours).
  void copyFrom(const GxAnim& other);
  // One "AnimEvent" element per event in key order: "id", "type" (the type
  // name), "frames" (2 decimals, joined by ",", only when there are frames),
  // "params" (joined by ",", only when there are params). UTF-8.
  void writeAnimEvents(Serializer& w) const;

 protected:
  static constexpr uint8_t kPaused = 1;
  static constexpr uint8_t kReversed = 2;
  static constexpr uint8_t kDiscrete = 4;

  // f as setFrame shows it.
  float shown(float f) const;
  void setFlag(uint8_t bit, bool on) { m_flags = on ? (m_flags | bit) : (m_flags & ~bit); }

 private:
  // Step 7 of update: brings n back into [m, L] by whole passes while
  // repeats remain, else onto the end it ran past.
  float wrapIntoRange(float n, float m, float last);

  float m_delay = 0.0f;
  float m_repeat = 0.0f;
  float m_repeatCount = 0.0f;
  float m_frame = 0.0f;
  float m_prevFrame = 0.0f;
  float m_minFrame = 0.0f;
  float m_maxFrame = kForever;
  float m_updateRate = 1.0f;
  uint8_t m_blendMode = kBlendAlways;
  uint8_t m_flags = 0;
  EventMap m_events;
};
