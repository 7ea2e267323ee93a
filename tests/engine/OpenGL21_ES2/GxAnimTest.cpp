// The frame clock (update, wrap, delay, range, direction), crossed frames and
// triggered events, event copies and writing, and the shared XML readers of
// animation attributes and "AnimEvent" children.
#include "GxAnim.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "GxAnim2DAttribute.h"
#include "LogCapture.h"
#include "MemorySerializer.h"
#include "Random.h"
#include "TestAssert.h"
#include "XMLActorLoader.h"

namespace {

// A clock over a given number of frames that remembers the frame shown.
class FrameAnim : public GxAnim {
 public:
  explicit FrameAnim(float frames) : m_frames(frames) {}
  // The last frame is one less than the count: 10 frames run from 0 to 9 unless maxFrame ends the
  // range earlier.
  float getFrameCount() const override { return m_frames; }
  // Keeps what the clock hands over for display. In discrete mode that is the rounded frame, while
  // getFramePosition still has the fraction, so the two can be checked apart.
  void showFrame(float frame) override { m_shown = frame; }
  float getFrame() const override { return m_shown; }

 private:
  float m_frames;
  float m_shown = 0.0f;
};

// The characters are copied into the returned string before the temporary that holds them is
// destroyed.
std::string u8(const KivWString& s) { return KivWStringToChar(s).c_str(); }

// The first child element of a parsed one-element document.
struct Xml {
  // The document owns root, so the pointer is good only while this object lives; it is null if the
  // text holds no element.
  explicit Xml(const std::string& text) {
    doc.Parse(text.c_str());
    root = doc.RootElement();
  }
  TiXmlDocument doc;
  TiXmlElement* root = nullptr;
};

// Since -1 switches a setting or check off, no case can use -1 as a real value.
constexpr float kNone = -1.0f;  // leave the setting alone

// The cases fill these fields by position, so a field added or moved here must be added or moved
// in every row of the table.
struct ClockCase {
  const char* name;
  float frames;
  float repeat;
  float delay;
  float minFrame, maxFrame;  // kNone: not set
  bool paused, reversed, discrete;
  bool restart;  // restart() after the settings
  std::vector<float> steps;
  float frame;       // expected position (kNone: only "inside the range")
  float shownFrame;  // expected getFrame() (kNone: not checked)
  float repeatCount;
  bool pastEnd;
  float duration;
  float delayLeft;
};

}  // namespace

// At rate 1 the clock runs 30 frames a second, so a 0.1 s step moves 3 frames and the range 0 to 9
// lasts 0.3 s. With one repeat the seven steps give 3, 6, 9, then 12 - 9 = 3, 6, 9, and the last
// step stays on 9. With a delay of 0.5 s three steps of 0.2 s overshoot it by 0.1 s, which plays
// as 3 frames. Reversed, the clock goes 6, 3, 0 and then wraps from -3 to 6.
TEST(GxAnim, ClockTable) {
  const float inf = GxAnim::kForever;
  // name, frames, repeat, delay, min, max, paused, reversed, discrete, restart, steps,
  //   frame, shown, repeatCount, pastEnd, duration, delay left
  // clang-format off
  const std::vector<ClockCase> cases = {
      {"plays once and stops on the last frame", 10, 0, 0, kNone, kNone, false, false, false, false,
       {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 9, 9, 0, false, 0.3f, 0},
      {"stops exactly after 0.3 s", 10, 0, 0, kNone, kNone, false, false, false, false, {0.1f, 0.1f, 0.1f},
       9, 9, 0, false, 0.3f, 0},
      {"inf wraps: 12 - 9 at 0.4 s", 10, inf, 0, kNone, kNone, false, false, false, false,
       {0.1f, 0.1f, 0.1f, 0.1f}, 3, 3, 1, false, 0.3f, 0},
      {"repeat 1 wraps once then stops", 10, 1, 0, kNone, kNone, false, false, false, false,
       {0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 9, 9, 1, false, 0.3f, 0},
      {"a delay holds two 0.2 s steps", 100, 0, 0.5f, kNone, kNone, false, false, false, false, {0.2f, 0.2f}, 0,
       0, 0, false, 3.3f, 0.1f},
      {"the third step plays the overshoot", 100, 0, 0.5f, kNone, kNone, false, false, false, false,
       {0.2f, 0.2f, 0.2f}, 3, 3, 0, false, 3.3f, 0},
      {"paused neither moves nor counts the delay", 100, 0, 0.5f, kNone, kNone, true, false, false, false,
       {0.2f, 0.2f, 0.2f}, 0, 0, 0, false, 3.3f, 0.5f},
      {"min = max = 4 stands on 4", 10, 0, 0, 4, 4, false, false, false, false, {0.1f}, 4, 4, 0, false, 0, 0},
      {"discrete shows whole frames", 10, 0, 0, kNone, kNone, false, false, true, false, {0.05f}, 1.5f, 2, 0,
       false, 0.3f, 0},
      {"reversed at the default maxFrame restarts from L", 10, 0, 0, kNone, kNone, false, true, false, true,
       {0.1f}, 6, 6, 0, false, 0.3f, 0},
      {"reversed stops on m", 10, 0, 0, kNone, kNone, false, true, false, true,
       {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, 0, 0, 0, false, 0.3f, 0},
      {"reversed inf wraps below m", 10, inf, 0, kNone, kNone, false, true, false, true,
       {0.1f, 0.1f, 0.1f, 0.1f}, 6, 6, 1, false, 0.3f, 0},
      {"inf over a range below one ulp ends inside it", 1e6f, inf, 0, kNone, 0.0001f, false, false, false,
       false, {1000.0f}, kNone, kNone, kNone, false, kNone, 0},
      {"inf with a huge step ends inside the range", 10, inf, 0, kNone, kNone, false, false, false, false,
       {1e9f, 1e30f}, kNone, kNone, kNone, false, 0.3f, 0},
      {"reversed inf with a huge step ends inside the range", 10, inf, 0, kNone, kNone, false, true, false, true,
       {1e9f}, kNone, kNone, kNone, false, 0.3f, 0},
      {"many repeats run out and stop on L", 10, 1000, 0, kNone, kNone, false, false, false, false, {1e6f}, 9,
       9, 1000, false, 0.3f, 0},
  };
  // clang-format on
  for (const ClockCase& c : cases) {
    SCOPED_TRACE(c.name);
    FrameAnim a(c.frames);
    a.setRepeat(c.repeat);
    a.setDelay(c.delay);
    if (c.minFrame != kNone) a.setMinFrame(c.minFrame);
    if (c.maxFrame != kNone) a.setMaxFrame(c.maxFrame);
    a.setPaused(c.paused);
    a.setReversed(c.reversed);
    a.setDiscrete(c.discrete);
    // Reversing alone does not move the clock, so without the restart a reversed case would begin
    // at 0, which is already its end.
    if (c.restart) a.restart();
    for (float dt : c.steps) a.update(dt);
    // These are the bounds that really apply: a negative minFrame counts as 0, and getLastFrame
    // takes both the frame count and maxFrame into account.
    const float m = std::max(0.0f, a.getMinFrame()), last = a.getLastFrame();
    // After a huge step, or in a tiny range, the rounding of floats decides the exact position, so
    // only staying within the bounds is required.
    if (c.frame == kNone) {
      EXPECT_GE(a.getFramePosition(), m);
      EXPECT_LE(a.getFramePosition(), last);
    } else {
      EXPECT_NEAR(a.getFramePosition(), c.frame, 1e-4);
    }
    if (c.shownFrame != kNone) {
      EXPECT_NEAR(a.getFrame(), c.shownFrame, 1e-4);
    }
    if (c.repeatCount != kNone) {
      EXPECT_FLOAT_EQ(a.getRepeatCount(), c.repeatCount);
    }
    EXPECT_EQ(a.isPastEnd(), c.pastEnd);
    if (c.duration != kNone) {
      EXPECT_NEAR(a.getDuration(), c.duration, 1e-6);
    }
    EXPECT_NEAR(a.getDelay(), c.delayLeft, 1e-6);
  }
}

// Standing exactly on the end frame is not past it, and a repeat still to come also prevents it.
// Reversed, the low end counts instead: -0.5 is past, 9.5 is not.
TEST(GxAnim, PastTheEndOnlyOnceTheRepeatsAreUsedUp) {
  struct Case {
    float frame;
    float repeat;
    bool reversed;
    bool pastEnd;
  } cases[] = {
      {9.0f, 0, false, false},  // standing on L
      {9.5f, 0, false, true},  {9.5f, 1, false, false}, {0.0f, 0, true, false},
      {-0.5f, 0, true, true},  {9.5f, 0, true, false},  // beyond L does not count when reversed
  };
  for (const Case& c : cases) {
    FrameAnim a(10);
    a.setRepeat(c.repeat);
    a.setReversed(c.reversed);
    // The clock table shows that update stops on the end frame, so a position beyond it has to be
    // set directly; setFrame does not limit it to the range.
    a.setFrame(c.frame);
    EXPECT_EQ(a.isPastEnd(), c.pastEnd) << c.frame << " repeat " << c.repeat << " reversed " << c.reversed;
  }
}

// Halves go up, 2.5 to 3, but -0.7 shows 0 and not the nearest whole frame -1. A frame too large
// for an int shows the largest int.
TEST(GxAnim, DiscreteShowsTheRoundedFrameAndKeepsTheFraction) {
  const std::pair<float, float> cases[] = {{2.5f, 3},  {2.49f, 2}, {0.0f, 0},
                                           {-0.7f, 0}, {9.5f, 10}, {1e30f, 2147483647.0f}};
  for (const auto& [frame, shown] : cases) {
    GxAnim2DAttribute a;
    a.setDiscrete(true);
    a.setFrame(frame);
    EXPECT_FLOAT_EQ(a.getFrame(), shown) << frame;
    // The fraction has to survive: if the rounded frame were stored, steps of less than half a
    // frame would be rounded away and the animation would stand still.
    EXPECT_FLOAT_EQ(a.getFramePosition(), frame);
  }
}

TEST(GxAnim, SettingTheRangeMovesTheFrameIntoIt) {
  GxAnim2DAttribute a;
  a.setFrame(5);
  // Each setter moves the frame to satisfy its own bound. The maximum of 3 pulls 5 down to 3, then
  // the minimum of 4 lifts it to 4, although the maximum is still 3.
  a.setMaxFrame(3);
  EXPECT_FLOAT_EQ(a.getFrame(), 3);
  a.setMinFrame(4);
  EXPECT_FLOAT_EQ(a.getFrame(), 4);
  a.setMinFrame(1);  // below the frame: stays
  EXPECT_FLOAT_EQ(a.getFrame(), 4);
}

TEST(GxAnim, RestartGoesBackToTheStartOfThePlayingDirection) {
  FrameAnim a(10);
  a.setMinFrame(2);
  a.setRepeat(GxAnim::kForever);
  // Five steps of 3 frames make 15, more than the 7 frames between 2 and 9, so the clock must have
  // wrapped at least once.
  for (int i = 0; i < 5; ++i) a.update(0.1f);
  // Makes sure there is a count to clear; otherwise the zero after the restart would prove
  // nothing.
  ASSERT_GT(a.getRepeatCount(), 0.0f);
  a.restart();
  EXPECT_FLOAT_EQ(a.getFramePosition(), 2);
  // The previous frame moves along too, so the jump back is not taken for frames played.
  EXPECT_FLOAT_EQ(a.getPrevFrame(), 2);
  EXPECT_FLOAT_EQ(a.getRepeatCount(), 0);
  a.setReversed(true);
  a.restart();
  // Reversed, the start is the last frame, 9, and no longer minFrame.
  EXPECT_FLOAT_EQ(a.getFrame(), 9);
}

TEST(GxAnim, RandomFrameDrawsFromTheSharedGenerator) {
  Random::getInstance()->seed(1234);
  // A second generator with the same seed predicts the draw. This holds only if setRandomFrame
  // takes the first number after seeding.
  Random expected(1234);
  FrameAnim a(10);
  a.setRandomFrame();
  // The draw is scaled by the frame count, 10, and not by the last frame, 9.
  EXPECT_FLOAT_EQ(a.getFramePosition(), expected.nextFloat() * 10.0f);
}

// Going forward the starting frame is left out and the reached one counts: from 3 to 6, frame 6 is
// crossed and 3 is not. Reversed it is the other way round, so from 6 to 3, frame 6 is crossed and
// 3 is not. A wrap joins two pieces, above 8.5 up to 9 and 0 up to 1.5. A clock resting on its
// last frame still crosses that frame.
TEST(GxAnim, CrossedFramesTable) {
  struct Step {
    const char* name;
    bool reversed;
    float repeat;
    float from;
    float rate;  // update rate: 1 moves 3 frames in the 0.1 s step
    std::vector<float> crossed, notCrossed;
  };
  // A 0.1 s step moves 3 frames at rate 1, so a rate of 2 / 3 moves 2.
  const float kInf = GxAnim::kForever, kTwoFramesPerStep = 2.0f / 3.0f;
  // clang-format off
  const std::vector<Step> steps = {
      // 8.5 + 2 = 10.5 wraps to 1.5 in the range 0..9.
      {"a wrap from 8.5 to 1.5", false, kInf, 8.5f, kTwoFramesPerStep, {9, 1, 0, 1.5f, 8.6f}, {5, 8.5f, 1.6f}},
      {"a plain step from 3 to 6", false, 0, 3, 1, {4, 6, 3.5f}, {3, 6.5f, 0}},
      {"a reversed step from 6 to 3", true, 0, 6, 1, {6, 4}, {3, 7}},
      {"standing still on the last frame", false, 0, 9, 1, {9}, {8, 8.9f, 0}},
  };
  // clang-format on
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    FrameAnim a(10);
    a.setRepeat(s.repeat);
    a.setReversed(s.reversed);
    a.setUpdateRate(s.rate);
    a.setFrame(s.from);
    a.update(0.1f);
    // The crossing checks mean nothing unless the step began at the intended frame.
    ASSERT_FLOAT_EQ(a.getPrevFrame(), s.from);
    for (float x : s.crossed) EXPECT_TRUE(a.isFrameCrossed(x)) << x;
    for (float x : s.notCrossed) EXPECT_FALSE(a.isFrameCrossed(x)) << x;
  }
}

// The step from 0 to 6 crosses 3, 3.5 and 5. One crossed frame is enough to trigger an event, and
// the frames need not be in order: "20,5" triggers through its second number.
TEST(GxAnim, TriggeredEventsAreListedOncePerEventAndSelectedByMask) {
  FrameAnim a(100);
  auto* both = new GxAnimEvent();
  both->setFrames(KivWString("3,3.5"));
  auto* sound = new GxAnimEvent();
  sound->setType(GxAnimEvent::kTypeSound);
  sound->setFrames(KivWString("20,5"));
  auto* later = new GxAnimEvent();
  later->setFrames(KivWString("50"));
  auto* none = new GxAnimEvent();  // no frames: never triggered
  // An accepted event belongs to the animation, so the test does not delete it.
  ASSERT_TRUE(a.addAnimEvent(KivWString("b"), both));
  ASSERT_TRUE(a.addAnimEvent(KivWString("a"), sound));
  ASSERT_TRUE(a.addAnimEvent(KivWString("c"), later));
  ASSERT_TRUE(a.addAnimEvent(KivWString("d"), none));
  EXPECT_FALSE(a.isEventTriggered(nullptr));
  a.update(0.2f);  // 0 -> 6

  auto ids = [](const KivList<GxAnim::TriggeredEvent>& list) {
    std::vector<std::string> out;
    for (const auto& t : list) {
      // Each listed entry has to point at the very event it is listed with.
      EXPECT_EQ(t.entry->value, t.event);
      out.push_back(u8(t.entry->key));
    }
    return out;
  };
  KivList<GxAnim::TriggeredEvent> all;
  // The mask selects by type bit, and 0xFF covers the types used here. An event whose type was
  // never set counts as kTypeOther.
  EXPECT_TRUE(a.collectTriggeredEvents(all, 0xFF));
  // Key order; "b" once though both its frames were crossed.
  EXPECT_EQ(ids(all), (std::vector<std::string>{"a", "b"}));
  KivList<GxAnim::TriggeredEvent> plain;
  EXPECT_TRUE(a.collectTriggeredEvents(plain, GxAnimEvent::kTypeOther));
  EXPECT_EQ(ids(plain), (std::vector<std::string>{"b"}));
  KivList<GxAnim::TriggeredEvent> rumble;
  // Nothing crossed has this type, so the call returns false and leaves the list empty.
  EXPECT_FALSE(a.collectTriggeredEvents(rumble, GxAnimEvent::kTypeWiimoteRumble));
  EXPECT_TRUE(rumble.isEmpty());
  EXPECT_FALSE(a.isEventTriggered(none));
}

TEST(GxAnim, AnEventIdIsTakenOnce) {
  FrameAnim a(10);
  auto* first = new GxAnimEvent();
  // This event can live on the stack because it is refused: a rejected event stays with the
  // caller. Had the animation taken it, it would later delete an object that was never allocated
  // with new.
  GxAnimEvent second;
  EXPECT_TRUE(a.addAnimEvent(KivWString("x"), first));
  EXPECT_FALSE(a.addAnimEvent(KivWString("x"), &second));
  EXPECT_FALSE(a.addAnimEvent(KivWString("y"), nullptr));
  EXPECT_EQ(a.getAnimEvents().count(), 1u);
  EXPECT_EQ(a.getAnimEvents().find(KivWString("x"))->value, first);
  // Resetting drops the events, so first must not be used after this line.
  a.reset();
  EXPECT_TRUE(a.getAnimEvents().isEmpty());
}

// An empty piece between commas or at the front is kept, as 0 among the frames and "" among the
// params, but a trailing comma adds nothing: "1," has one piece and "1,,2" has three. A piece that
// is not read as a number gives 0, and a leading blank is enough for that: " 2" becomes 0.
TEST(GxAnimEvent, FramesAndParamsSplitAtCommas) {
  struct Case {
    const char* text;
    std::vector<float> frames;
    std::vector<std::string> params;
  } cases[] = {
      {"", {}, {}},
      {"1,", {1}, {"1"}},
      {"1,,2", {1, 0, 2}, {"1", "", "2"}},
      {"3,3.5", {3, 3.5f}, {"3", "3.5"}},
      {",4", {0, 4}, {"", "4"}},
      {" 2,x", {0, 0}, {" 2", "x"}},
  };
  for (const Case& c : cases) {
    GxAnimEvent e;
    // Setting frames twice shows that the second call replaces the first list instead of adding to
    // it.
    e.setFrames(KivWString("9,9,9"));
    e.setFrames(KivWString(c.text));
    e.setParams(KivWString(c.text));
    EXPECT_EQ(std::vector<float>(e.getFrames().begin(), e.getFrames().end()), c.frames) << c.text;
    std::vector<std::string> params;
    for (const KivWString& p : e.getParams()) params.push_back(u8(p));
    EXPECT_EQ(params, c.params) << c.text;
  }
}

TEST(GxAnim, CopyFromTakesSettingsAndEventsButNotTheDelay) {
  FrameAnim from(10);
  from.setDelay(0.5f);
  from.setRepeat(2);
  from.setMinFrame(1);
  from.setMaxFrame(8);
  from.setUpdateRate(2);
  from.setBlendMode(GxAnim::kBlendTo);
  from.setReversed(true);
  from.setDiscrete(true);
  from.setFrame(4);
  auto* e = new GxAnimEvent();
  e->setId(KivWString("Hit"));
  e->setType(GxAnimEvent::kTypeSound);
  e->setTypeName("sound");
  e->setFrames(KivWString("1,2"));
  e->setParams(KivWString("a,b"));
  // From here from owns the event; e is kept only to compare pointers and values.
  from.addAnimEvent(KivWString("Hit"), e);

  FrameAnim to(10);
  auto* own = new GxAnimEvent();
  // A different type name under the same id, so replacing this event by the copied one would be a
  // visible loss.
  own->setTypeName("mine");
  to.addAnimEvent(KivWString("Hit"), own);
  to.addAnimEvent(KivWString("Other"), new GxAnimEvent());
  to.copyFrom(from);
  // The source has 0.5 s of delay; the copy stays at 0 and starts playing at once.
  EXPECT_FLOAT_EQ(to.getDelay(), 0);
  EXPECT_FLOAT_EQ(to.getRepeat(), 2);
  EXPECT_FLOAT_EQ(to.getMinFrame(), 1);
  EXPECT_FLOAT_EQ(to.getMaxFrame(), 8);
  EXPECT_FLOAT_EQ(to.getUpdateRate(), 2);
  EXPECT_FLOAT_EQ(to.getFramePosition(), 4);
  EXPECT_EQ(to.getBlendMode(), GxAnim::kBlendTo);
  EXPECT_TRUE(to.isReversed());
  EXPECT_TRUE(to.isDiscrete());
  EXPECT_FALSE(to.isPaused());
  // The events already present stay; an id of ours keeps our event.
  EXPECT_EQ(to.getAnimEvents().count(), 2u);
  EXPECT_EQ(to.getAnimEvents().find(KivWString("Hit"))->value, own);

  FrameAnim fresh(10);
  fresh.copyFrom(from);
  const GxAnimEvent* copy = fresh.getAnimEvents().find(KivWString("Hit"))->value;
  // The event must be a copy of its own, because each animation owns its events and a shared one
  // would be deleted twice.
  ASSERT_NE(copy, e);
  EXPECT_EQ(u8(copy->getId()), "Hit");
  EXPECT_EQ(copy->getType(), GxAnimEvent::kTypeSound);
  EXPECT_EQ(u8(copy->getTypeName()), "sound");
  EXPECT_EQ(copy->getFrames().count(), 2u);
  EXPECT_EQ(u8(copy->getParams()[1]), "b");
}

// Events are written in the order of their ids, not of the file. Frames are cut to two decimals
// and not rounded, 1.256 to 1.25, and a whole number gets no decimals. Empty frames and params are
// left out, but an empty type is still written.
TEST(GxAnim, WritesItsEvents) {
  FrameAnim a(10);
  Xml xml(
      "<A><AnimEvent id=\"b\" type=\"sound\" frames=\"1.256,3\" params=\"RanFS_01,x\"/>"
      "<AnimEvent id=\"a\"/></A>");
  parseGxAnimEvents(&a, xml.root);
  MemorySerializer w;
  a.writeAnimEvents(w);
  EXPECT_EQ(w.xml(),
            "<AnimEvent> id=\"a\" type=\"\"</>"
            "<AnimEvent> id=\"b\" type=\"sound\" frames=\"1.25,3\" params=\"RanFS_01,x\"</>");
}

// For the type "sound" a param containing RanFS, Effort_PH or RanWhoosh, at whatever position in
// the list, changes the flag from 2 to 16. The comparison minds upper and lower case, in params as
// in type names, and params do not affect other types. Unknown and absent types give 1.
TEST(XMLActorLoader, TypeFlagsTable) {
  struct Case {
    const char* attributes;
    uint8_t type;
  } cases[] = {
      {"type=\"sound\"", 2},
      {"type=\"sound\" params=\"x,RanFS_01\"", 16},
      {"type=\"sound\" params=\"Effort_PH\"", 16},
      {"type=\"sound\" params=\"a,RanWhoosh3\"", 16},
      {"type=\"sound\" params=\"ranfs,effort_ph,RANWHOOSH\"", 2},
      {"type=\"special_sound\"", 16},
      {"type=\"wiimote_sound\"", 4},
      {"type=\"wiimote_rumble\"", 8},
      {"type=\"Sound\"", 1},
      {"type=\"event\" params=\"RanFS\"", 1},
      {"", 1},
  };
  for (const Case& c : cases) {
    FrameAnim a(10);
    Xml xml(std::string("<A><AnimEvent id=\"e\" ") + c.attributes + "/></A>");
    parseGxAnimEvents(&a, xml.root);
    // Checked first because the next line dereferences the only entry.
    ASSERT_EQ(a.getAnimEvents().count(), 1u) << c.attributes;
    EXPECT_EQ(a.getAnimEvents().first()->value->getType(), c.type) << c.attributes;
  }
}

TEST(XMLActorLoader, AttributeTable) {
  // The defaults of a fresh animation. Each case states only what its attribute changes, so the
  // loop also checks that everything else was left alone.
  struct Expect {
    float repeat = 0, minFrame = 0, maxFrame = GxAnim::kForever, rate = 1, frame = 0;
    bool paused = false, reversed = false, discrete = false;
    uint8_t blend = 3;
  };
  auto with = [](auto change) {
    Expect e;
    change(e);
    return e;
  };
  // Only one case draws a random frame, and the prediction below is the first number after this
  // seed. A second random case, or another draw before it, would need the next number.
  Random::getInstance()->seed(99);
  Random seeded(99);
  // The 10 is that case's maxFrame of 9 plus one, so the reader has to apply maxFrame before it
  // draws the start frame.
  const float randomFrame = seeded.nextFloat() * 10.0f;
  const std::vector<std::pair<const char*, Expect>> cases = {
      {"", Expect()},
      {"repeat=\"inf\"", with([](Expect& e) { e.repeat = GxAnim::kForever; })},
      {"repeat=\"2.5\"", with([](Expect& e) { e.repeat = 2.5f; })},
      {"repeat=\"x\"", Expect()},
      {"minFrame=\"2\"", with([](Expect& e) { e.minFrame = 2, e.frame = 2; })},
      {"maxFrame=\"9\"", with([](Expect& e) { e.maxFrame = 9; })},
      {"updateRate=\"0.5\"", with([](Expect& e) { e.rate = 0.5f; })},
      {"paused=\"true\"", with([](Expect& e) { e.paused = true; })},
      {"paused=\"True\"", Expect()},
      {"paused=\"1\"", Expect()},
      {"reversed=\"true\"", with([](Expect& e) { e.reversed = true; })},
      {"reversed=\"TRUE\"", Expect()},
      {"discrete=\"true\"", with([](Expect& e) { e.discrete = true; })},
      {"start=\"4\"", with([](Expect& e) { e.frame = 4; })},
      {"maxFrame=\"9\" start=\"random\"", with([&](Expect& e) { e.maxFrame = 9, e.frame = randomFrame; })},
      {"blendMode=\"never\"", with([](Expect& e) { e.blend = 0; })},
      {"blendMode=\"from\"", with([](Expect& e) { e.blend = 1; })},
      {"blendMode=\"to\"", with([](Expect& e) { e.blend = 2; })},
      {"blendMode=\"always\"", Expect()},
      {"blendMode=\"sometimes\"", Expect()},
      {"blendMode=\"Never\"", Expect()},
  };
  // The cases show that flags are set by the exact word "true" only, that an unreadable repeat
  // gives 0, and that a minFrame of 2 carries the frame along to 2. An unknown or wrongly
  // capitalised blend mode gives 3, the same as "always".
  for (const auto& [attributes, e] : cases) {
    SCOPED_TRACE(attributes);
    GxAnim2DAttribute a;
    Xml xml(std::string("<Animation ") + attributes + "/>");
    parseGxAnimAttribs(&a, xml.root);
    EXPECT_FLOAT_EQ(a.getRepeat(), e.repeat);
    EXPECT_FLOAT_EQ(a.getMinFrame(), e.minFrame);
    EXPECT_FLOAT_EQ(a.getMaxFrame(), e.maxFrame);
    EXPECT_FLOAT_EQ(a.getUpdateRate(), e.rate);
    EXPECT_FLOAT_EQ(a.getFramePosition(), e.frame);
    EXPECT_EQ(a.isPaused(), e.paused);
    EXPECT_EQ(a.isReversed(), e.reversed);
    EXPECT_EQ(a.isDiscrete(), e.discrete);
    EXPECT_EQ(a.getBlendMode(), e.blend);
  }
}

// The two readers treat null differently: the attribute reader raises an assertion that names the
// missing argument, and the event reader returns quietly.
TEST(XMLActorLoader, NullArgumentsAreProgrammingErrors) {
  GxAnim2DAttribute a;
  Xml xml("<Animation repeat=\"2\"/>");
  EXPECT_EQ(assertMessageOf([&] { parseGxAnimAttribs(nullptr, xml.root); }),
            "ERROR: NULL GxAnim passed to parseGxAnimAttribs");
  EXPECT_EQ(assertMessageOf([&] { parseGxAnimAttribs(&a, nullptr); }),
            "ERROR: NULL TiXmlElement passed to parseGxAnimAttribs");
  parseGxAnimEvents(&a, nullptr);
  parseGxAnimEvents(nullptr, xml.root);
  // The element asks for a repeat of 2, so the 0 shows that none of the calls applied it.
  EXPECT_FLOAT_EQ(a.getRepeat(), 0);
}

// An empty id is treated like a missing one, hence two equal lines. The other element and the
// second "k" are passed over without a line of their own.
TEST(XMLActorLoader, AnEventWithoutIdIsLoggedAndSkippedAndTheFirstOfAnIdStays) {
  LogCapture log;
  FrameAnim a(10);
  Xml xml(
      "<A><AnimEvent type=\"sound\" frames=\"1\"/><AnimEvent id=\"\" frames=\"1\"/>"
      "<AnimEvent id=\"k\" type=\"event\" frames=\"2\"/><Other id=\"o\"/>"
      "<AnimEvent id=\"k\" type=\"sound\" frames=\"9\"/></A>");
  parseGxAnimEvents(&a, xml.root);
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"ERROR: Please add a unique ID for now...",
                                                      "ERROR: Please add a unique ID for now..."}));
  ASSERT_EQ(a.getAnimEvents().count(), 1u);
  const GxAnimEvent* kept = a.getAnimEvents().first()->value;
  // The two events with the id "k" differ in type and frame, so "event" and 2 identify the first
  // one.
  EXPECT_EQ(u8(kept->getTypeName()), "event");
  EXPECT_FLOAT_EQ(kept->getFrames()[0], 2);
}

TEST(XMLActorLoader, TheEventReaderHandsEventsToAnyInserter) {
  // The form the UI actors' own event map is filled through.
  struct Target {
    std::map<std::string, GxAnimEvent*> events;
    // The target owns only the events that its map accepted.
    ~Target() {
      for (auto& [id, e] : events) delete e;
    }
  } target;
  // The lambda captures nothing and receives the target as a plain pointer. Its result tells the
  // reader whether the event was taken; for the second "x" emplace finds the id in use, so it
  // returns false and the target does not hold that event.
  auto insert = [](void* t, const KivWString& id, GxAnimEvent* e) {
    return static_cast<Target*>(t)->events.emplace(u8(id), e).second;
  };
  Xml xml(
      "<A><AnimEvent id=\"x\" type=\"wiimote_sound\" params=\"p,q\"/><AnimEvent id=\"x\"/>"
      "<AnimEvent id=\"y\"/></A>");
  parseAnimEventElements(xml.root, insert, &target);
  // A null element or a null inserter makes the call do nothing, so the map still has the two
  // events of the first call.
  parseAnimEventElements(nullptr, insert, &target);
  parseAnimEventElements(xml.root, nullptr, &target);
  // This has to stop the test on a wrong count, because the map's brackets would insert a null
  // pointer for a missing id and the next lines would dereference it.
  ASSERT_EQ(target.events.size(), 2u);
  EXPECT_EQ(target.events["x"]->getType(), GxAnimEvent::kTypeWiimoteSound);
  EXPECT_EQ(u8(target.events["x"]->getId()), "x");
  EXPECT_EQ(target.events["x"]->getParams().count(), 2u);
}
