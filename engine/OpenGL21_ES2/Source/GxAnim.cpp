/*
 * Keeps a fractional frame position and moves it through a playable range, handing each new
 * position to the subclass through showFrame. update waits out the delay, takes a step and lets
 * wrapIntoRange fold it back while repeats remain. It also stores where the step began, and the
 * event queries compare that with the present position, so they describe the last step and should
 * be asked after update and before the next one.
 */
#include "GxAnim.h"

#include <algorithm>
#include <cmath>

#include "Random.h"
#include "SaturatingCast.h"
#include "Serializer.h"

namespace {

// Whole passes made one by one before the rest are counted out at once; up to
// here the position equals repeated addition or subtraction exactly.
constexpr int kSteppedPasses = 16;

}  // namespace

GxAnim::~GxAnim() { clearAnimEvents(); }

void GxAnim::reset() { clearAnimEvents(); }

void GxAnim::setMinFrame(float f) {
  m_minFrame = f;
  if (f > getFrame()) setFrame(f);
}

void GxAnim::setMaxFrame(float f) {
  m_maxFrame = f;
  if (f < getFrame()) setFrame(f);
}

float GxAnim::shown(float f) const {
  if (!isDiscrete()) return f;
  // Adding a half before the cast picks the nearest whole frame: 2.4 shows 2 and 2.5 shows 3.
  return static_cast<float>(saturatingCast<int32_t>(f + 0.5f));
}

void GxAnim::setFrame(float f) {
  m_frame = f;
  showFrame(shown(f));
}

void GxAnim::setRandomFrame() {
  m_frame = Random::getInstance()->nextFloat() * getFrameCount();
  showFrame(shown(m_frame));
}

void GxAnim::restart() {
  m_repeatCount = 0.0f;
  const float start = isReversed() ? getLastFrame() : m_minFrame;
  m_frame = start;
  showFrame(shown(start));
  // With both positions equal, no step is pending and isFrameCrossed answers true only for the
  // start frame.
  m_prevFrame = start;
}

// The outer max keeps an animation without frames at 0 instead of -1.
float GxAnim::getLastFrame() const { return std::max(0.0f, std::min(m_maxFrame, getFrameCount() - 1.0f)); }

float GxAnim::getDuration() const {
  const float perSecond = m_updateRate * 30.0f;
  // A range from 0 to 30 at rate 1 lasts 30 / 30 = 1 second.
  return (getLastFrame() - std::max(0.0f, m_minFrame)) / perSecond;
}

bool GxAnim::isPastEnd() const {
  if (m_repeat > m_repeatCount) return false;
  if (isReversed()) return m_frame < std::max(0.0f, m_minFrame);
  return m_frame > getLastFrame();
}

void GxAnim::update(float dt) {
  if (isPaused()) return;
  if (m_delay > 0.0f) {
    m_delay = m_delay - dt;
    if (m_delay >= 0.0f) return;
    // The overshoot is played in the same call: a delay of 0.2 with a dt of 0.5 leaves -0.3, so
    // 0.3 seconds are played.
    dt = -m_delay;
    m_delay = 0.0f;
  }
  if (isReversed()) dt = -dt;
  const float last = getLastFrame(), first = std::max(0.0f, m_minFrame);
  // A range of one frame or none rests on its last frame. It must not reach wrapIntoRange, where a
  // span of 0 would make no progress and be divided by.
  if (first >= last) {
    m_frame = last;
    showFrame(shown(last));
    return;
  }
  // Only the lower end is clamped here; a position above the last frame is folded back or stopped
  // by wrapIntoRange.
  const float p = std::max(first, m_frame);
  m_prevFrame = p;
  const float perSecond = m_updateRate * 30.0f;
  const float n = wrapIntoRange(p + perSecond * dt, first, last);
  // An unmoved position is not shown again, so a resting animation makes no showFrame calls.
  if (n != p) setFrame(n);
}

float GxAnim::wrapIntoRange(float n, float m, float last) {
  const float span = last - m;
  const bool below = n < m;
  // The ends belong to the range and are not wrapped. In a range of 0 to 10, 13 becomes 3 and uses
  // up one repeat, or stops at 10 when none is left.
  if (!below && !(n > last)) return n;
  for (int pass = 0; below ? n < m : n > last; ++pass) {
    if (!(m_repeat > m_repeatCount)) return below ? m : last;
    if (pass == kSteppedPasses) {
      // Count the passes still needed at once, limited by the repeats left;
      // a range shorter than one step of n's precision, or a huge dt, would
      // otherwise loop for ever or for millions of passes.
      const float needed = std::ceil((below ? m - n : n - last) / span);
      // Rounded up to agree with the single steps, which take a whole pass for a fraction of a
      // repeat: 1.5 left allows 2 passes.
      const float left = std::ceil(m_repeat - m_repeatCount);
      const float passes = std::min(needed, left);
      // With 45 in a range of 0 to 10, needed is ceil(35 / 10) = 4 and n becomes 5; with only 2
      // repeats left it would rest on 10.
      n = below ? n + passes * span : n - passes * span;
      m_repeatCount = m_repeatCount + passes;
      if (passes < needed) return below ? m : last;
      if (!(n >= m)) n = m;  // rounding missed the range (or nothing was left of n)
      if (n > last) n = last;
      return n;
    }
    n = below ? n + span : n - span;
    m_repeatCount = m_repeatCount + 1.0f;
  }
  return n;
}

bool GxAnim::addAnimEvent(const KivWString& id, GxAnimEvent* event) {
  return event && m_events.insert(event, id) != nullptr;
}

void GxAnim::clearAnimEvents() {
  for (auto* n = m_events.first(); n; n = m_events.next(n)) delete n->value;
  m_events.clear();
}

bool GxAnim::isFrameCrossed(float x) const {
  // Swapping the ends makes a reversed step read as a forward one, so b < a below means that the
  // step wrapped.
  const float a = isReversed() ? m_frame : m_prevFrame;
  const float b = isReversed() ? m_prevFrame : m_frame;
  if (a < x && x <= b) return true;
  // A forward step from 8 to 2 in a range of 0 to 10 crosses what lies above 8 up to 10, and 0 up
  // to 2.
  if (b < a) return (a < x && x <= getLastFrame()) || (std::max(0.0f, m_minFrame) <= x && x <= b);
  return b == x;
}

bool GxAnim::isEventTriggered(const GxAnimEvent* event) const {
  if (!event) return false;
  for (float f : event->getFrames())
    if (isFrameCrossed(f)) return true;
  return false;
}

bool GxAnim::collectTriggeredEvents(KivList<TriggeredEvent>& out, uint8_t mask) const {
  bool any = false;
  for (auto* n = m_events.first(); n; n = m_events.next(n)) {
    if (!(n->value->getType() & mask)) continue;
    if (isEventTriggered(n->value)) {
      out.pushBack(TriggeredEvent{n->value, n});
      any = true;
    }
  }
  return any;
}

// The frame state is copied without calling showFrame, so a subclass must bring its own shown
// frame into line. Events are duplicated because each animation deletes its own.
void GxAnim::copyFrom(const GxAnim& other) {
  if (this == &other) return;
  m_repeat = other.m_repeat;
  m_repeatCount = other.m_repeatCount;
  m_frame = other.m_frame;
  m_prevFrame = other.m_prevFrame;
  m_minFrame = other.m_minFrame;
  m_maxFrame = other.m_maxFrame;
  m_updateRate = other.m_updateRate;
  m_blendMode = other.m_blendMode;
  m_flags = other.m_flags & (kPaused | kReversed | kDiscrete);
  for (auto* n = other.m_events.first(); n; n = other.m_events.next(n)) {
    auto* event = new GxAnimEvent();
    event->assign(*n->value);
    event->setId(n->value->getId());
    // A refused event still belongs to this function and would leak if it were not deleted.
    if (!addAnimEvent(n->key, event)) delete event;
  }
}

void GxAnim::writeAnimEvents(Serializer& w) const {
  for (auto* n = m_events.first(); n; n = m_events.next(n)) {
    const GxAnimEvent& e = *n->value;
    w.beginElement("AnimEvent");
    w.attribute("id", KivWStringToChar(e.getId()).c_str());
    w.attribute("type", KivWStringToChar(e.getTypeName()).c_str());
    if (!e.getFrames().isEmpty()) {
      KivWString text;
      for (unsigned i = 0; i < e.getFrames().count(); ++i) {
        if (i) text += ",";
        text += KivWString::fromFloat(e.getFrames()[i], 2);
      }
      w.attribute("frames", KivWStringToChar(text).c_str());
    }
    if (!e.getParams().isEmpty()) {
      KivWString text;
      for (unsigned i = 0; i < e.getParams().count(); ++i) {
        if (i) text += ",";
        text += e.getParams()[i];
      }
      w.attribute("params", KivWStringToChar(text).c_str());
    }
    w.endElement();
  }
}
