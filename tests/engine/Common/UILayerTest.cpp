// UI layers: hit testing, capture and taps through real input, focus,
// removal during updates, drawing order after reordering, parallax checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GxAnim2DAttribute.h"
#include "GxAnim2DAttributeLib.h"
#include "GxLayer2D.h"
#include "LogCapture.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UIEventHandler.h"
#include "UILayer.h"
#include "UIParallaxMember.h"
#include "UITestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Writes "<id>:<event>" for every event that reaches it.
struct EventProbe : UIActor {
  explicit EventProbe(Lines* log) : log(log) {}
  // The line is logged before the hook and the base handler run, so the log keeps the order of
  // arrival even when either of them sets off further events.
  void handleUIEvent(KivUIEvent::UIEvent& e) override {
    log->push_back(narrow(getId()) + ":" + narrow(e.event));
    if (onEvent) onEvent(e);
    UIActor::handleUIEvent(e);
  }
  // Not owned. It points at the fixture's list, so the list has to outlive any event sent to the
  // probe.
  Lines* log;
  // Optional. It runs after the event is logged and before UIActor handles it, so a test can
  // change the actor in the middle of an event.
  std::function<void(KivUIEvent::UIEvent&)> onEvent;
};

// Gives each test one manager with a single active layer, "page". Input comes in through a
// UIInputDriver, the probes write what they receive to heard, and the recorder listens at the
// manager for events that go through its queue.
class UILayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    recorder.addToUIManager(&manager);
    layer = addCodeLayer(manager, "page");
    manager.setActiveLayer(KivWString("page"));
  }
  // The recorder is declared after the manager and so is destroyed before it. Detaching it here
  // keeps the manager from holding a listener that is gone.
  void TearDown() override {
    recorder.removeFromUIManager(&manager);
    shutDownUIInput();
  }
  // The border is relative to the position: position 100,100 with size 50,50 covers 100 to 150 on
  // both axes. Ids must be unique in the layer, or the expectation below fails. Actors left in the
  // layer are deleted by its reset().
  EventProbe* add(const char* id, float x, float y, float w, float h) {
    auto* a = new EventProbe(&heard);
    a->setUIManager(&manager);
    a->setPosition(Vector2(x, y));
    a->setBorder(0, 0, w, h);
    EXPECT_TRUE(layer->addActor(a, KivWString(id)));
    return a;
  }
  // A press and release at the point, through the input driver.
  void click(UIInputDriver& input, uint16_t x, uint16_t y) {
    // Both events go out in one frame. Events of a frame read its last input, which does no harm
    // here because press and release share the point.
    input.press(x, y);
    input.release(x, y);
    input.frame();
  }

  TestUIManager manager;
  UIRecorder recorder;
  UILayer* layer = nullptr;
  Lines heard;
};

// "low" covers 0 to 100 and "high" 50 to 150, so the press at 75,75 lies inside both and only
// order, mode and flags decide who gets it.
TEST_F(UILayerTest, HitTestTable) {
  // Two overlapping actors: "low" added first, "high" on top of it.
  const struct {
    const char* what;
    int lowMode, highMode;
    bool highEnabled, highVisible, reorder;
    const char* pressed;  // who gets "stylusDown", "" for nobody
  } cases[] = {
      {"the later one is on top", 2, 2, true, true, false, "high"},
      {"reordered beneath", 2, 2, true, true, true, "low"},
      {"disabled mode 0 swallows", 2, 0, false, true, false, ""},
      {"disabled mode 2 lets through", 2, 2, false, true, false, "low"},
      {"mode 1 is never hit", 2, 1, true, true, false, "low"},
      {"invisible is passed over", 2, 2, true, false, false, "low"},
      {"invisible mode 0 is passed over", 2, 0, false, false, false, "low"},
  };
  UIInputDriver input(&manager);
  for (const auto& c : cases) {
    // Deletes the actors of the previous row, which frees the ids "low" and "high" for this one; a
    // second actor with a used id would be refused.
    layer->reset();
    EventProbe* low = add("low", 0, 0, 100, 100);
    EventProbe* high = add("high", 50, 50, 100, 100);
    low->setInputMode(c.lowMode);
    high->setInputMode(c.highMode);
    high->setEnabled(c.highEnabled);
    high->setVisible(c.highVisible);
    // Puts "high" directly before "low" in the list. The last in the list is hit first, so "low"
    // is now on top.
    if (c.reorder) layer->reorderActor(high, low);
    heard.clear();
    input.press(75, 75);
    input.frame();
    const std::string expected = *c.pressed ? std::string(c.pressed) + ":stylusDown" : "";
    // Checked before the release, so a stylusUp cannot count as a second event. An empty log is
    // compared as "", which is how the table writes "nobody".
    EXPECT_EQ(heard.empty() ? "" : heard[0], expected) << c.what;
    EXPECT_LE(heard.size(), 1u) << c.what;
    // Ends the capture that the press may have started, so the next row begins with none.
    input.release(75, 75);
    input.frame();
  }
}

// The button covers 100 to 150. Once pressed it holds the capture, so the drag and the release at
// 300,300 still reach it although they lie outside. A tap follows only when the release is inside.
TEST_F(UILayerTest, PressDragReleaseWithAndWithoutTap) {
  add("button", 100, 100, 50, 50);
  UIInputDriver input(&manager);
  // One frame each: the events of one frame all read its last input.
  input.press(120, 120);
  input.frame();
  input.move(300, 300);
  input.frame();
  input.release(300, 300);
  input.frame();
  EXPECT_EQ(heard, (Lines{"button:stylusDown", "button:stylusDrag", "button:stylusUp"}));
  heard.clear();
  // The same path again, but released at 130,130, inside the border. Having been dragged out in
  // between does not cost the button its tap.
  input.press(120, 120);
  input.frame();
  input.move(300, 300);
  input.frame();
  input.release(130, 130);
  input.frame();
  EXPECT_EQ(heard, (Lines{"button:stylusDown", "button:stylusDrag", "button:stylusUp", "button:stylusTap"}));
  // The capture ended with the release: a drag reaches nobody.
  heard.clear();
  input.move(120, 120);
  input.frame();
  EXPECT_EQ(heard, Lines{});
}

TEST_F(UILayerTest, TheEdgeOfTheBorderIsOutside) {
  add("box", 100, 100, 50, 50);
  UIInputDriver input(&manager);
  // Both edges are exclusive. The box runs from 100 to 150, so 101 and 149 hit while 100 and 150
  // miss, on either axis.
  const struct {
    uint16_t x, y;
    bool hit;
  } cases[] = {{100, 120, false}, {101, 120, true}, {149, 149, true}, {150, 120, false}, {120, 150, false}};
  for (const auto& c : cases) {
    heard.clear();
    click(input, c.x, c.y);
    EXPECT_EQ(!heard.empty(), c.hit) << c.x << "," << c.y;
  }
}

TEST_F(UILayerTest, TheCapturedActorRemovedMidPressGetsNoRelease) {
  EventProbe* button = add("button", 0, 0, 50, 50);
  UIInputDriver input(&manager);
  input.press(10, 10);
  input.frame();
  EXPECT_EQ(layer->getCapturedActor(), button);
  // removeActor() drops the capture along with the actor and clears the actor's layer, but does
  // not delete it. That is why the test deletes the button itself at the end.
  EXPECT_TRUE(layer->removeActor(button));
  EXPECT_EQ(layer->getCapturedActor(), nullptr);
  EXPECT_EQ(button->getLayer(), nullptr);
  heard.clear();
  input.release(10, 10);
  input.frame();
  EXPECT_EQ(heard, Lines{});
  delete button;
}

TEST_F(UILayerTest, AnActorDeletedWhileAttachedLeavesItsLayer) {
  EventProbe* a = add("a", 0, 0, 50, 50);
  a->setFocusable(true);
  layer->setFocus(a);
  // Deleting without removeActor() first must work too: the layer may keep the actor neither in
  // its list nor as its focus, or it would hold a dangling pointer.
  delete a;
  EXPECT_EQ(layer->getActor(KivWString("a")), nullptr);
  EXPECT_EQ(layer->getFocusedActor(), nullptr);
  EXPECT_EQ(layer->getActors().count(), 0u);
}

TEST_F(UILayerTest, ResetDeletesTheActorsAndClearsFocusCaptureAndParallax) {
  startUIInput();
  UIInputDriver input(&manager);
  // Taken after the input is set up, so only what the actors, the focus and the parallax entry
  // need from here on has to be given back.
  const HeapBaseline base;
  EventProbe* a = add("a", 0, 0, 50, 50);
  EventProbe* b = add("b", 100, 0, 50, 50);
  a->setFocusable(true);
  layer->setFocus(a);
  layer->getParallax().add(b);
  // Lies inside "b", which covers 100 to 150 in x, so "b" is captured while "a" has the focus. The
  // reset then has both to clear, on two different actors.
  input.press(110, 10);
  input.frame();
  ASSERT_EQ(layer->getCapturedActor(), b);
  layer->reset();
  EXPECT_EQ(layer->getActors().count(), 0u);
  EXPECT_EQ(layer->getFocusedActor(), nullptr);
  EXPECT_EQ(layer->getCapturedActor(), nullptr);
  EXPECT_EQ(layer->getParallax().getList().count(), 0u);
  manager.update(16);  // the focus events queued above
  EXPECT_EQ(base.difference(), "");
}

TEST_F(UILayerTest, DisabledCapturedActorStaysCapturedAndGetsNoRelease) {
  EventProbe* button = add("button", 0, 0, 50, 50);
  UIInputDriver input(&manager);
  input.press(10, 10);
  input.frame();
  // Disabling does not end a capture. While the actor is disabled the release neither reaches it
  // nor frees the capture, so both checks below belong together.
  button->setEnabled(false);
  heard.clear();
  input.release(10, 10);
  input.frame();
  EXPECT_EQ(heard, Lines{});
  EXPECT_EQ(layer->getCapturedActor(), button);
}

// Of the four actors only "a" and "b" can take the focus: "plain" is not focusable and "hidden" is
// not visible. Each change of focus queues a "defocused" for the old actor, if there was one, and
// a "focused" for the new one.
TEST_F(UILayerTest, FocusOrderAndItsEvents) {
  EventProbe* a = add("a", 0, 0, 10, 10);
  add("plain", 0, 0, 10, 10);
  EventProbe* b = add("b", 0, 0, 10, 10);
  EventProbe* hidden = add("hidden", 0, 0, 10, 10);
  a->setFocusable(true);
  b->setFocusable(true);
  hidden->setFocusable(true);
  hidden->setVisible(false);
  // Delivers whatever the set-up has queued, so that the recorded lines start with the activation
  // below.
  manager.update(16);
  recorder.lines.clear();
  // Activation focuses the oldest focusable visible actor.
  layer->setActive(false);
  layer->setActive(true);
  // Goes from "a" to "b". The next call wraps round to "a", and focusPrev() wraps back to "b".
  layer->focusNext();
  layer->focusNext();
  layer->focusPrev();
  // An unknown id clears the focus instead of leaving it on "b", hence a "defocused>b" with no
  // "focused" after it.
  layer->setFocusById(KivWString("nobody"));
  // With nothing focused the search backwards starts at the end. It passes over "hidden" and lands
  // on "b".
  layer->focusPrev();
  layer->setFocus(layer->getFocusedActor());  // no change, nothing queued
  manager.update(16);
  EXPECT_EQ(recorder.lines,
            (Lines{"E:focused>a", "E:defocused>a", "E:focused>b", "E:defocused>b", "E:focused>a",
                   "E:defocused>a", "E:focused>b", "E:defocused>b", "E:focused>b"}));
}

TEST_F(UILayerTest, FocusNextWithOneFocusedActorChangesNothing) {
  EventProbe* a = add("a", 0, 0, 10, 10);
  a->setFocusable(true);
  layer->setFocus(a);
  manager.update(16);
  recorder.lines.clear();
  // The search wraps round to "a" itself. Setting the focus to the actor that has it queues
  // nothing, so the recorder must stay empty.
  layer->focusNext();
  layer->focusPrev();
  manager.update(16);
  EXPECT_EQ(recorder.lines, Lines{});
  EXPECT_EQ(layer->getFocusedActor(), a);
}

TEST_F(UILayerTest, FocusCommandsAndKeysGoToTheFocusedActor) {
  EventProbe* a = add("a", 0, 0, 10, 10);
  EventProbe* b = add("b", 0, 0, 10, 10);
  a->setFocusable(true);
  b->setFocusable(true);
  layer->setFocus(a);
  // Any key press on this layer now runs the command "focus" with "next", which moves the focus
  // while the key is still being handled.
  auto* h = new UIEventHandler(&layer->getOwnHandlers());
  h->setEvent(KivWString("buttonPress"));
  auto* focus = new UICommand;
  focus->setCommand(KivWString("focus"));
  focus->setParam("next");
  h->addCommand(focus);
  layer->getOwnHandlers().addHandler(h);
  UIInputDriver input(&manager);
  heard.clear();
  // One key gives two events. buttonPress goes to "a", then the layer's handler moves the focus,
  // so buttonCodePress already goes to "b". The focus events are queued and therefore arrive last.
  input.key(SDLK_TAB, true);
  input.frame();
  // Each key event goes to the actor focused when it arrived; the focus
  // events go to their targets.
  EXPECT_EQ(heard, (Lines{"a:buttonPress", "b:buttonCodePress", "a:defocused", "b:focused"}));
  EXPECT_EQ(layer->getFocusedActor(), b);
  // A focus command without a parameter takes the focus away from everybody.
  UICommand away;
  away.setCommand(KivWString("focus"));
  layer->handleUICommand(away);
  EXPECT_EQ(layer->getFocusedActor(), nullptr);
}

// Removes (and deletes) a neighbour and itself in its update.
struct RemovingActor : UIActor {
  // Null in the actors that only record their update; set in the one that removes.
  UIActor* neighbour = nullptr;
  std::vector<std::string>* updates = nullptr;
  void update(float seconds) override {
    // Logged first, because neither the id nor the list pointer may be read once the actor has
    // deleted itself.
    updates->push_back(narrow(getId()));
    if (!neighbour) return;
    // Fetched while the actor is still attached, since removal clears the actor's layer.
    UILayer* l = getLayer();
    l->removeActor(neighbour);
    delete neighbour;
    l->removeActor(this);
    // Must stay the last statement: no member may be touched after it.
    delete this;
  }
};

TEST_F(UILayerTest, AnActorRemovingItselfAndANeighbourInUpdate) {
  Lines updates;
  auto make = [&](const char* id) {
    auto* a = new RemovingActor;
    a->updates = &updates;
    layer->addActor(a, KivWString(id));
    return a;
  };
  make("first");
  RemovingActor* remover = make("remover");
  RemovingActor* victim = make("victim");
  make("last");
  // The victim stands directly after the remover, so the walk through the list would reach it
  // next. It must be skipped, while "last" still gets its update, which leaves two of the four
  // actors.
  remover->neighbour = victim;
  layer->update(0.016f);
  EXPECT_EQ(updates, (Lines{"first", "remover", "last"}));
  EXPECT_EQ(layer->getActors().count(), 2u);
}

// A 2D drawable deleting its neighbour in its update.
struct RemovingDrawable : GxActor2DRect {
  GxActor2D* neighbour = nullptr;
  std::vector<GxActor2D*>* updated = nullptr;
  void update(float) override {
    updated->push_back(this);
    if (neighbour) {
      getLayer()->removeActor(neighbour);
      delete neighbour;
      // Cleared so that another update does not delete the neighbour a second time.
      neighbour = nullptr;
    }
  }
};

TEST(GxLayer2DWalk, AnActorDeletedDuringUpdateIsSkipped) {
  GxLayer2D layer;
  std::vector<GxActor2D*> updated;
  // These two live on the stack. Only "b" comes from the heap, because "a" deletes it during the
  // update.
  RemovingDrawable a, c;
  auto* b = new RemovingDrawable;
  for (RemovingDrawable* d : {&a, b, &c}) {
    d->updated = &updated;
    layer.addActor(d);
  }
  a.neighbour = b;
  layer.update(0.016f);
  EXPECT_EQ(updated, (std::vector<GxActor2D*>{&a, &c}));
  // "a" and "c" are destroyed before the layer, which is declared first, so they are taken out
  // while they still exist.
  layer.clearActors();
}

TEST_F(UILayerTest, DrawOrderFollowsReordering) {
  auto add2 = [&](const char* id) {
    auto* a = new DrawingTestActor;
    layer->addActor(a, KivWString(id));
    return a;
  };
  DrawingTestActor* a = add2("a");
  auto* plain = new UIActor;
  layer->addActor(plain, KivWString("plain"));
  DrawingTestActor* b = add2("b");
  DrawingTestActor* c = add2("c");
  // Walks the 2D layer in its own order and maps each drawable back to the id of its UI actor.
  // "plain" has no drawable and so never shows up.
  auto drawn = [&] {
    Lines out;
    for (GxActor2D* d : layer->getLayer2D()->getActors()) {
      for (UIActor* u : layer->getActors())
        if (u->getGxActor() == d) out.push_back(narrow(u->getId()));
    }
    return out;
  };
  auto listed = [&] {
    Lines out;
    for (UIActor* u : layer->getActors()) out.push_back(narrow(u->getId()));
    return out;
  };
  EXPECT_EQ(drawn(), (Lines{"a", "b", "c"}));
  // The second argument is the actor to go beneath, so "c" moves directly before "a" in both
  // lists.
  layer->reorderActor(c, a);
  EXPECT_EQ(listed(), (Lines{"c", "a", "plain", "b"}));
  EXPECT_EQ(drawn(), (Lines{"c", "a", "b"}));
  // Beneath a plain actor: before the next one above that draws.
  layer->reorderActor(a, plain);
  EXPECT_EQ(listed(), (Lines{"c", "a", "plain", "b"}));
  // "plain" draws nothing and cannot serve as a place in the 2D layer. There "c" goes before "b",
  // the next drawing actor above "plain", which gives a, c, b.
  layer->reorderActor(c, plain);
  EXPECT_EQ(listed(), (Lines{"a", "c", "plain", "b"}));
  EXPECT_EQ(drawn(), (Lines{"a", "c", "b"}));
  // Null as the second argument means the top, which is the end of both lists.
  layer->reorderActor(a, nullptr);
  EXPECT_EQ(listed(), (Lines{"c", "plain", "b", "a"}));
  EXPECT_EQ(drawn(), (Lines{"c", "b", "a"}));
  // Not this layer's actor: nothing.
  DrawingTestActor stranger;
  layer->reorderActor(&stranger, nullptr);
  EXPECT_FALSE(layer->removeActor(&stranger));
  EXPECT_EQ(listed(), (Lines{"c", "plain", "b", "a"}));
  (void)b;
}

TEST_F(UILayerTest, DuplicateActorIdIsLoggedAndRefused) {
  LogCapture log;
  add("same", 0, 0, 1, 1);
  // May live on the stack because the layer refuses it: a refused actor gets no layer and stays
  // with the caller.
  UIActor second;
  EXPECT_FALSE(layer->addActor(&second, KivWString("same")));
  EXPECT_EQ(second.getLayer(), nullptr);
  EXPECT_EQ(layer->getActors().count(), 1u);
  EXPECT_EQ(log.messages(), (Lines{"An actor with id =\"same\" already exists"}));
}

TEST_F(UILayerTest, VisibleAndEnabledAttributesSetTheVisibleBit) {
  // "enabled" on a layer works on the same visible bit as "visible". Both "0" and "no" count as
  // false here.
  const struct {
    const char* name;
    const char* value;
    bool visible;
  } cases[] = {
      {"visible", "true", true}, {"visible", "0", false}, {"enabled", "1", true}, {"enabled", "no", false}};
  for (const auto& c : cases) {
    UIAttribute a;
    a.setName(KivWString(c.name));
    a.setValue(KivWString(c.value));
    EXPECT_TRUE(layer->setAttribute(a));
    EXPECT_EQ(layer->isVisible(), c.visible) << c.name << c.value;
    // An attribute the layer understands is used up by setAttribute() and not stored among its
    // attributes.
    EXPECT_EQ(layer->findAttribute(c.name, 1), nullptr);
  }
}

TEST_F(UILayerTest, AnInactiveLayerIsNotUpdatedAndTakesNoInput) {
  Lines updates;
  struct Counting : UIActor {
    Lines* updates;
    void update(float) override { updates->push_back("update"); }
  };
  auto* a = new Counting;
  a->updates = &updates;
  a->setBorder(0, 0, 10, 10);
  layer->addActor(a, KivWString("a"));
  layer->setActive(false);
  layer->update(0.1f);
  // Handed straight to the layer, past the manager, so that the layer's own check is what stops
  // it. The point 5,5 is inside the actor's border and would otherwise hit it.
  KivUIEvent::UIEvent press;
  press.event = KivWString("stylusDown");
  PCInputEvent record;
  record.setPosition(5, 5);
  press.param = &record;
  layer->handleUIEvent(press);
  EXPECT_EQ(updates, Lines{});
  EXPECT_EQ(layer->getCapturedActor(), nullptr);
}

// "pulse" runs frames 0 to 10 with an "event" event at frame 1 ("blink" to
// the actor itself) and a sound event at frame 1 (no UI event). The actor
// has events of its own: "glow" while "pulse" plays, "never" for another
// animation.
const char* kAnimations = R"(<KIV>
  <GxAnimDefs><GxAnim2DAttribute>
    <Animation id="pulse" maxFrame="10">
      <KeyFrames key="0" translate="0,0"/><KeyFrames key="10" translate="10,0"/>
      <AnimEvent id="e1" type="event" frames="1" params="blink"/>
      <AnimEvent id="e2" type="sound" frames="1" params="Click"/>
    </Animation>
    <Animation id="other" maxFrame="10"><KeyFrames key="0"/><KeyFrames key="10"/></Animation>
  </GxAnim2DAttribute></GxAnimDefs>
  <Actor id="probe">
    <AnimEvent id="own" type="event" frames="1" params="glow,elsewhere,pulse"/>
    <AnimEvent id="late" type="event" frames="5" params="late,,pulse"/>
    <AnimEvent id="foreign" type="event" frames="1" params="never,,other"/>
    <AnimEvent id="short" type="event" frames="1" params="short,x"/>
  </Actor>
</KIV>)";

TEST_F(UILayerTest, AnimationEventsReachTheActorInUpdate) {
  UIXmlFixture file(kAnimations);
  manager.getAnimationLibrary().load(file.element("GxAnim2DAttribute", ""));
  ASSERT_NE(manager.findAnimation(KivWString("pulse")), nullptr);
  EventProbe* probe = add("probe", 0, 0, 10, 10);
  parseUIActorAnimEvents(probe, file.element("Actor", "probe"));
  // All four are kept when parsed, even the one for another animation and the one with too few
  // parameters. They are sorted out when the animation plays.
  EXPECT_EQ(probe->getAnimEvents().count(), 4u);
  // "blink" plays "other": the list of the frame was copied before.
  probe->onEvent = [&](KivUIEvent::UIEvent& e) {
    if (narrow(e.event) != "blink") return;
    UICommand play;
    play.setCommand(KivWString("playAnim"));
    play.setParam("other");
    probe->handleUICommand(play);
  };
  UIAttribute init;
  init.setName(KivWString("initAnim"));
  init.setValue(KivWString("pulse"));
  probe->setAttribute(init);
  ASSERT_NE(probe->getKeyFrameAnimation(), nullptr);
  // 0.05 seconds move the animation 1.5 frames, so it plays 30 a second. The second update takes
  // it on to 3, which is why "late" at frame 5 is not heard.
  layer->update(0.05f);  // frame 0 to 1.5: nothing crossed before
  EXPECT_EQ(heard, Lines{});
  layer->update(0.05f);  // the crossing of frame 1 is seen
  // "glow" still arrives although "blink" has already switched the actor to "other". The sound
  // event, "never" and "short" give no UI event.
  EXPECT_EQ(heard, (Lines{"probe:blink", "probe:glow"}));
  EXPECT_EQ(narrow(probe->getKeyFrameAnimation()->getId()), "other");
  // Not queued: the listeners heard none of it.
  manager.update(16);
  for (const std::string& l : recorder.lines) EXPECT_EQ(l.find("blink"), std::string::npos) << l;
}

// A parallax member for the group checks.
struct ParallaxProbe : UIActor, UIParallaxMember {
  bool primary = false;
  // -1 means follow() was never called, as the ratios used here are not negative.
  float followed = -1;
  bool isParallaxPrimary() const override { return primary; }
  void setParallaxPrimary(bool p) override { primary = p; }
  Vector2 getMoveRatio() const override { return Vector2(0.25f, 0.5f); }
  // Adds both parts, so one number shows that the whole ratio came through: 0.25 + 0.5 = 0.75.
  void follow(const Vector2& ratio) override { followed = ratio.x + ratio.y; }
};

TEST(UILayerParallax, DataErrorsAreLoggedAndChangeNothing) {
  LogCapture log;
  UILayer::Parallax group;
  ParallaxProbe a, b, outsider;
  UIActor plain;
  group.add(&a);
  group.add(&b);
  group.add(&a);
  group.remove(&outsider);
  group.setPrimary(&a);
  group.setPrimary(&outsider);
  // An actor that is no UIParallaxMember is ignored without a log line. Making it primary
  // afterwards does log one, as for any actor outside the list.
  group.add(&plain);
  group.setPrimary(&plain);
  EXPECT_EQ(group.getPrimary(), &a);
  EXPECT_TRUE(a.primary);
  // Only the primary may move the group. The call from "b" logs a line and nobody follows.
  group.propagateMove(&b);
  EXPECT_EQ(b.followed, -1);
  // The others follow the primary; the primary itself is not told, so its value stays -1.
  group.propagateMove(&a);
  EXPECT_EQ(b.followed, 0.75f);
  EXPECT_EQ(a.followed, -1);
  // The group goes by the flag kept in the member. Clearing it there leaves the group without a
  // primary until another one is set.
  a.primary = false;
  EXPECT_EQ(group.getPrimary(), nullptr);
  group.setPrimary(&b);
  EXPECT_EQ(group.getPrimary(), &b);
  EXPECT_EQ(log.messages(),
            (Lines{"This actor has already been added", "This actor has already been removed",
                   "The primary actor is not available in the current list",
                   "The primary actor is not available in the current list",
                   "This actor was not designated the primary moving item in the parallax list"}));
}

}  // namespace
