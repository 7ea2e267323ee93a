// UI actors: the attribute table, colours, relative sizes, anchors and
// layout, and the attributes they write.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "GxAnim2DAttribute.h"
#include "GxAnim2DAttributeLib.h"
#include "GxAnimEvent.h"
#include "LogCapture.h"
#include "MathExpect.h"
#include "MemorySerializer.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UITestSupport.h"

namespace {

UIAttribute makeAttr(const char* name, const char* value) {
  UIAttribute a;
  a.setName(KivWString(name));
  a.setValue(KivWString(value));
  return a;
}

// An actor with a size, for anchoring against.
struct SizedActor : UIActor {
  // The size is a plain public member read through the virtual getSize. A test can therefore
  // change it without any layout running, and has to call relayout itself.
  explicit SizedActor(Vector2 size) : size(size) {}
  Vector2 getSize() const override { return size; }
  Vector2 size;
};

// Puts the geometry into one string so that a single comparison also catches changes to values the
// attribute should not touch. "pos" is the UI position and "tr" the separate translation held by
// the base, reached by the qualified call. Rotation is in radians: an attribute of 90 shows as
// 1.5708.
std::string pose(UIActor& a) {
  char text[160];
  const float* b = a.getBorder();
  std::snprintf(text, sizeof text, "pos %.2f,%.2f tr %.2f,%.2f sc %.2f,%.2f rot %.4f b %.0f,%.0f,%.0f,%.0f",
                a.getPosition().x, a.getPosition().y, a.GxActor2DAttribute::getPosition()->x,
                a.GxActor2DAttribute::getPosition()->y, a.getScale()->x, a.getScale()->y, a.getRotation(),
                b[0], b[1], b[2], b[3]);
  return text;
}

TEST(UIActorAttributes, WrongCountsAreTakenAndIgnored) {
  const std::string untouched = "pos 0.00,0.00 tr 0.00,0.00 sc 1.00,1.00 rot 0.0000 b 0,0,0,0";
  const struct {
    const char* name;
    const char* value;
    std::string after;
  } cases[] = {
      {"rotate", "10,20", untouched},
      {"rotate", "90", "pos 0.00,0.00 tr 0.00,0.00 sc 1.00,1.00 rot 1.5708 b 0,0,0,0"},
      {"border", "1,2,3", untouched},
      {"border", "1,2,3,4", "pos 0.00,0.00 tr 0.00,0.00 sc 1.00,1.00 rot 0.0000 b 1,2,3,4"},
      {"border", "1,2,3,4,5", untouched},
      {"position", "5", untouched},
      {"position", "5,6", "pos 5.00,6.00 tr 0.00,0.00 sc 1.00,1.00 rot 0.0000 b 0,0,0,0"},
      {"translate", "5,6,7", untouched},
      {"translate", "5,6", "pos 0.00,0.00 tr 5.00,6.00 sc 1.00,1.00 rot 0.0000 b 0,0,0,0"},
      {"scale", "2", untouched},
      {"scale", "2,3", "pos 0.00,0.00 tr 0.00,0.00 sc 2.00,3.00 rot 0.0000 b 0,0,0,0"},
      {"color", "1,2,3,4,5", untouched},
      {"class", "UIButton", untouched},
  };
  for (const auto& c : cases) {
    // Each case gets a fresh actor, so "untouched" means the defaults and no value leaks from one
    // row into the next.
    UIActor a;
    EXPECT_TRUE(a.setAttribute(makeAttr(c.name, c.value))) << c.name << c.value;
    EXPECT_EQ(pose(a), c.after) << c.name << "=" << c.value;
    // A handled name must not also be kept as a generic attribute, even when its value was
    // ignored, or it would be written out a second time.
    EXPECT_EQ(a.findAttribute(c.name, 1), nullptr) << c.name;
  }
  // Names the actor does not handle are kept by the object.
  UIActor a;
  EXPECT_TRUE(a.setAttribute(makeAttr("tooltip", "hello")));
  EXPECT_STREQ(a.findAttribute("tooltip", 1)->getValueChars(), "hello");
}

// Numbers lose their fraction towards zero and then wrap modulo 256. So 255.9 gives 255, 256 gives
// 0, 257 gives 1 and -1 gives 255, while -1.5 becomes -1 and then 255. Nothing is clamped; "nan"
// ends up as 0.
TEST(UIActorAttributes, ColourBytes) {
  const struct {
    const char* value;
    std::vector<int> rgba;
  } cases[] = {
      {"1,2,3,4", {1, 2, 3, 4}},
      {"255.9,256,257,-1", {255, 0, 1, 255}},
      {"1e30,0.5,511,1024", {1, 0, 255, 0}},  // "1e30" reads as 1
      {"-256.5,-0.9,-1.5,nan", {0, 0, 255, 0}},
      {"1,2,3", {255, 255, 255, 255}},  // wrong count: unchanged
  };
  for (const auto& c : cases) {
    UIActor a;
    a.setAttribute(makeAttr("color", c.value));
    const uint8_t* got = a.getColor();
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the list at its commas into several macro arguments.
    EXPECT_EQ((std::vector<int>{got[0], got[1], got[2], got[3]}), c.rgba) << c.value;
  }
}

TEST(UIActorAttributes, FlagsBlendModesAndAnchorsReset) {
  UIActor a;
  a.setAttribute(makeAttr("focusable", "TRUE"));
  a.setAttribute(makeAttr("enabled", "0"));
  a.setAttribute(makeAttr("visible", "false"));
  EXPECT_TRUE(a.isFocusable());
  EXPECT_FALSE(a.isEnabled());
  EXPECT_FALSE(a.isVisible());
  const struct {
    const char* value;
    int mode;
  } blends[] = {{"blend", 0},          {"add", 1}, {"sub", 2}, {"modulate", 3}, {"add_modulate", 4},
                {"modulatemasked", 5}, {"", 0},    {"ADD", 0}};
  for (const auto& b : blends) {
    // 9 is not in the table, so a result of 0 shows that the attribute wrote the mode and did not
    // merely leave it alone. An empty value and "ADD" both fall back to 0, so the names are
    // case-sensitive.
    a.setBlendMode(9);
    a.setAttribute(makeAttr("blend", b.value));
    EXPECT_EQ(a.getBlendMode(), b.mode) << b.value;
  }
  a.setAttribute(makeAttr("colorBlend", "sub"));
  a.setAttribute(makeAttr("colorBlend", "other"));
  // Unlike "blend", an unknown name here keeps the earlier mode: "sub" set 2 and "other" did not
  // reset it.
  EXPECT_EQ(a.getColorBlend(), 2);
  a.setAttribute(makeAttr("parentAnchor", "0.5,0.5"));
  EXPECT_TRUE(a.isAnchored());
  // A wrong count is not ignored for this attribute. A single number removes the anchor set just
  // before.
  a.setAttribute(makeAttr("parentAnchor", "1"));
  EXPECT_FALSE(a.isAnchored());
}

// A percentage is taken of the base, then a signed offset is added: 50% of 1024 is 512, less 10 is
// 502. Without a percent sign the number stands for itself. Digits after the percent sign need
// their own sign to count, so "50%10" stays 512. -10% of 15 is -1.5 and gives -2, so the result is
// not simply truncated, and a huge value stops at INT_MAX.
TEST(UIActor, ParseRelativeSize) {
  const struct {
    const char* text;
    int base, expected;
  } cases[] = {
      {"50%", 1024, 512},
      {"50%-10", 1024, 502},
      {"50%+10", 1024, 522},
      {"100", 1024, 100},
      {"33%", 100, 33},
      {"33%", 101, 33},
      {"-10%", 15, -2},
      {"", 100, 0},
      {"12x%", 100, 12},
      {"50%10", 1024, 512},
      {"99999999999%", 1024, INT_MAX},
  };
  for (const auto& c : cases) EXPECT_EQ(UIActor::parseRelativeSize(c.text, c.base), c.expected) << c.text;
}

TEST(UIActorLayout, AnchorsFollowTheParentAndTheScreen) {
  SizedActor parent(Vector2(200, 100));
  SizedActor child(Vector2(20, 10));
  child.setParent(&parent);
  parent.setPosition(Vector2(100, 100));
  // Centred on the parent (the loader gives anchored actors offset 0, 0).
  child.setParentAnchor(Vector2(0.5f, 0.5f));
  child.setLocalAnchor(Vector2(0.5f, 0.5f));
  child.setAnchorOffset(Vector2(0, 0));
  // The parent's position plus half its size, less half the child's size: 100 + 100 - 10 = 190 and
  // 100 + 50 - 5 = 145.
  expectNear(child.getPosition(), Vector2(190, 145), 1e-4f);
  // Moving the parent moves its descendants by the same delta.
  SizedActor grandchild(Vector2(0, 0));
  grandchild.setParent(&child);
  grandchild.setPosition(Vector2(195, 150));
  parent.setPosition(Vector2(300, 200));
  expectNear(child.getPosition(), Vector2(390, 245), 1e-4f);
  // The grandchild has no anchor. It moves because the delta of (200, 100) is handed down, not
  // because its place is worked out again.
  expectNear(grandchild.getPosition(), Vector2(395, 250), 1e-4f);
  // A larger parent: relayout keeps the child centred.
  parent.size = Vector2(400, 300);
  // The size was changed directly, so nothing has moved yet. Relayout puts the child at 300 + 200
  // - 10 = 490 and 200 + 150 - 5 = 345, and the resulting shift of (100, 100) is passed on to the
  // grandchild.
  parent.relayout();
  expectNear(child.getPosition(), Vector2(490, 345), 1e-4f);
  expectNear(grandchild.getPosition(), Vector2(495, 350), 1e-4f);
  // Top level: relative to the screen's bottom-right corner.
  SizedActor corner(Vector2(50, 40));
  corner.setParentAnchor(Vector2(1, 1));
  corner.setLocalAnchor(Vector2(1, 1));
  corner.setAnchorOffset(Vector2(-10, -10));
  // Without a parent the 1024 by 768 screen takes its place: 1024 - 50 - 10 = 964 and 768 - 40 -
  // 10 = 718.
  expectNear(corner.getPosition(), Vector2(964, 718), 1e-4f);
  expectNear(corner.getParentSize(), Vector2(1024, 768), 0);
  expectNear(child.getParentSize(), Vector2(400, 300), 0);
  // These actors live on the stack, so the links are cut from the bottom up before any of them
  // goes out of scope.
  grandchild.setParent(nullptr);
  child.setParent(nullptr);
}

TEST(UIActorLayout, ParentVisibilityReachesTheChild) {
  UIActor parent, child;
  parent.setVisible(false);
  // The parent is hidden before the child joins it, so the child cannot rely on being told of the
  // change at the moment it happens.
  child.setParent(&parent);
  EXPECT_FALSE(child.isVisible());
  EXPECT_FALSE(child.hitTest(1, 1));
  child.setParent(nullptr);
}

TEST(UIActorLayout, TheMatrixAddsTheUIPositionAndTurnsAboutTheRotateCentre) {
  UIActor a;
  a.setPosition(Vector2(100, 50));
  a.setTranslate(Vector2(10, 5));
  a.setRotateCenter(Vector2(10, 0));
  a.setSkew(Vector2(0.5f, 0));
  a.setRotation(float(M_PI / 2));
  // The matrix is read after an update, with a time step of 0 so that no time passes.
  a.update(0);
  Matrix2D m;
  a.getLocalMatrix(m);
  // The rotate centre itself stays put by rotation and skew.
  expectNear(m.transformPoint(Vector2(10, 0)), Vector2(120, 55), 1e-3f);
  // The origin lies at (-10, 0) from the rotate centre. A quarter turn takes that to (0, -10), and
  // the centre sits at (120, 55), which gives (120, 45).
  expectNear(m.transformPoint(Vector2(0, 0)), Vector2(120, 45), 1e-3f);
  // Hit testing ignores rotation: the border moves with both positions only.
  a.setBorder(0, 0, 10, 10);
  // Both positions add up to (110, 55), so the border covers x 110 to 120 and y 55 to 65. The miss
  // at x = 105 would be a hit if the translation were left out.
  EXPECT_TRUE(a.hitTest(115, 60));
  EXPECT_FALSE(a.hitTest(105, 60));
}

TEST(UIActorWriting, AttributesAsExactText) {
  UIActor a;
  a.setId(KivWString("ok"));
  a.setAttribute(makeAttr("position", "12.345,-3"));
  a.setAttribute(makeAttr("translate", "1,2"));
  a.setAttribute(makeAttr("rotate", "45"));
  a.setAttribute(makeAttr("colorBlend", "add"));
  a.setAttribute(makeAttr("focusable", "true"));
  a.setAnimName(KivWString("fadeIn"));  // "initAnim" as the file named it
  a.setAttribute(makeAttr("tooltip", "Press \"OK\""));
  a.setScale(Vector2(1e20f, 1));  // no number is cut short
  MemorySerializer w;
  a.serialize(w);
  // Positions and scales carry two decimals, so 12.345 becomes 12.35, while the angle comes back
  // in degrees with three. The long scale is the float nearest to 1e20 written in full, which
  // needs room for 21 digits before the point.
  EXPECT_EQ(
      w.xml(),
      "<UIActor> id=\"ok\"<UIAttribute> name=\"tooltip\" value=\"Press \"OK\"\"</>"
      " position=\"12.35,-3.00\" translate=\"1.00,2.00\" scale=\"100000002004087734272.00,1.00\" "
      "rotate=\"45.000\""
      " rotateCenter=\"0.00,0.00\" skew=\"0.00,0.00\" focusable=\"true\" visible=\"true\" enabled=\"true\""
      " colorBlend=\"add\" initAnim=\"fadeIn\"</>");
}

const char* kActorFile = R"(<KIV>
  <GxAnim2DAttribute>
    <Animation id="fadeIn" maxFrame="5"><KeyFrames key="0"/><KeyFrames key="5"/></Animation>
  </GxAnim2DAttribute>
  <Actor id="a">
    <AnimEvent id="z" type="event" frames="1.5,2.257,3" params="glow,,fadeIn"/>
    <AnimEvent id="b" type="sound"/>
    <AnimEvent id="b" type="event" frames="9"/>
    <AnimEvent type="event"/>
  </Actor>
</KIV>)";

TEST(UIActorAnimation, PlayAnimAndInitAnimTakeCopiesFromTheLibrary) {
  UIXmlFixture file(kActorFile);
  {
    // The inner block ends the lives of the actor and its manager before shutDownUIInput is
    // called.
    UIManager manager;
    manager.getAnimationLibrary().load(file.element("GxAnim2DAttribute", ""));
    UIActor a;
    // The manager is set before "initAnim" because the animation named there is copied from the
    // manager's library.
    a.setUIManager(&manager);
    a.setAttribute(makeAttr("initAnim", "fadeIn"));
    GxAnim2DAttribute* copy = a.getKeyFrameAnimation();
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, manager.findAnimation(KivWString("fadeIn")));
    // Pausing the copy and moving it to frame 3 makes the effect of playAnim visible: afterwards
    // it must be running again from frame 0.
    copy->setPaused(true);
    copy->setFrame(3);
    UICommand play;
    play.setCommand(KivWString("playAnim"));
    play.setTarget(KivWString("someoneElse"));  // plays no part
    play.setParam("fadeIn");
    a.handleUICommand(play);
    // The animation is fetched again instead of going through the older pointer, since playing may
    // have put a new copy in its place.
    ASSERT_NE(a.getKeyFrameAnimation(), nullptr);
    EXPECT_FALSE(a.getKeyFrameAnimation()->isPaused());
    EXPECT_EQ(a.getKeyFrameAnimation()->getFramePosition(), 0.0f);
    // A name the library lacks stops and removes the running animation.
    play.setParam("missing");
    a.handleUICommand(play);
    EXPECT_EQ(a.getAnimation(), nullptr);
    // The name from "initAnim" is kept apart from the running animation. A failed playAnim removes
    // the animation but leaves the name.
    EXPECT_EQ(narrow(a.getAnimName()), "fadeIn");
  }
  shutDownUIInput();
}

TEST(UIActorAnimation, OwnEventsAreReadAndWrittenAsExactText) {
  UIXmlFixture file(kActorFile);
  LogCapture log;
  UIActor a;
  a.setId(KivWString("a"));
  parseUIActorAnimEvents(&a, file.element("Actor", "a"));
  // Four elements are read and two stay. The second "b" and the one without an id are dropped, and
  // the first "b" wins, as the type "sound" in the text below shows.
  EXPECT_EQ(a.getAnimEvents().count(), 2u);
  MemorySerializer w;
  a.writeAnimEvents(w);
  // Events are written in order of id, not of the file, where "z" comes first. The empty middle
  // parameter keeps its place so that parameters still line up with frames. 2.257 comes back as
  // 2.25, not the 2.26 that rounding to two places would give.
  EXPECT_EQ(w.xml(),
            "<AnimEvent> id=\"b\" type=\"sound\"</>"
            "<AnimEvent> id=\"z\" type=\"event\" frames=\"1.5,2.25,3\" params=\"glow,,fadeIn\"</>");
  // Without a key-frame animation nothing is collected.
  KivList<GxAnim::TriggeredEvent> out;
  EXPECT_FALSE(a.collectAnimEvents(out, 0xFF));
  // The capture was set up before parsing, so it also holds what was logged while the events were
  // being read.
  EXPECT_TRUE(log.contains("ERROR: Please add a unique ID for now..."));
}

}  // namespace
