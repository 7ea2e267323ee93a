// UI text actors: the text resolution, the attributes and what is written
// back, the line length against the parent, and the marquee walked frame by
// frame on the demo fonts (every width from the font).
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "GxActor2DText.h"
#include "GxFontResource.h"
#include "GxLayer2D.h"
#include "TestAssert.h"
#include "UIActorText.h"
#include "UITextFixture.h"
#include "XmlTextSerializer.h"

namespace {

using UIActorTextTest = UITextTest;

std::string shown(UIActorText& t) { return narrow(t.getDisplayedText()); }

std::string written(UIActorText& t) {
  XmlTextSerializer w;
  t.writeAttributes(w);
  return w.text();
}

TEST_F(UIActorTextTest, ResolvesLiteralsKeysAndMissingKeys) {
  const struct {
    const char* value;
    const char* shown;
  } cases[] = {
      {"$Hello there", "Hello there"}, {"$", ""}, {"SampleTitle", "Sample screen"},
      {"NoSuchKey", "#NoSuchKey#"},    {"", ""},
  };
  for (const auto& c : cases) {
    UIActorText t;
    t.setAttribute(uiAttribute("text", c.value));
    EXPECT_EQ(shown(t), c.shown) << c.value;
    EXPECT_EQ(narrow(t.getTextValue()), c.value);
  }
  // An empty value writes none of the text attributes.
  UIActorText empty;
  empty.setAttribute(uiAttribute("textFlags", "5"));
  EXPECT_EQ(written(empty).find("text"), std::string::npos) << written(empty);
}

TEST_F(UIActorTextTest, TextFlagsPickTheKeypadAlignmentAndAreKeptAsGiven) {
  const struct {
    const char* value;
    uint8_t flags;       // after "5" was given first
    const char* writes;  // the textFlags attribute, null: none
  } cases[] = {
      {"5", 0x11, "textFlags=\"5\""},   {"7", 0x00, "textFlags=\"7\""},     {"3", 0x22, "textFlags=\"3\""},
      {"12", 0x11, "textFlags=\"12\""}, {"261", 0x11, "textFlags=\"261\""}, {"-1", 0x11, nullptr},
  };
  for (const auto& c : cases) {
    UIActorText t;
    t.setAttribute(uiAttribute("text", "$x"));
    t.setAttribute(uiAttribute("textFlags", "5"));
    t.setAttribute(uiAttribute("textFlags", c.value));
    EXPECT_EQ(t.getTextActor()->getFlags(), c.flags) << c.value;
    const std::string text = written(t);
    if (c.writes)
      EXPECT_NE(text.find(c.writes), std::string::npos) << c.value << "\n" << text;
    else
      EXPECT_EQ(text.find("textFlags"), std::string::npos) << text;
  }
  // The raw byte goes straight to the text actor and is not stored.
  UIActorText t;
  t.setTextFlags(0x21);
  EXPECT_EQ(t.getTextActor()->getFlags(), 0x21);
  EXPECT_EQ(t.getStoredTextFlags(), -1);
}

TEST_F(UIActorTextTest, TextColorTakesThreeOrFourNumbers) {
  const struct {
    const char* value;
    uint8_t rgba[4];
  } cases[] = {
      {"255,0,0", {255, 0, 0, 255}},
      {"10,20,30,40", {10, 20, 30, 40}},
      {"1,2", {255, 255, 255, 255}},           // ignored
      {"300,-5,127.6,nan", {255, 0, 128, 0}},  // held to a byte, rounded
  };
  for (const auto& c : cases) {
    UIActorText t;
    t.setAttribute(uiAttribute("text", "$x"));
    t.setAttribute(uiAttribute("textColor", c.value));
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(t.getColor()[i], c.rgba[i]) << c.value << " " << i;
      EXPECT_EQ(t.getTextColor()[i], c.rgba[i]) << c.value << " " << i;
    }
  }
  UIActorText t;
  t.setAttribute(uiAttribute("text", "$x"));
  t.setAttribute(uiAttribute("textColor", "1,2,3,4"));
  EXPECT_NE(written(t).find("textColor=\"1,2,3,4\""), std::string::npos) << written(t);
  // setTextColor touches only the text; the next colour change wins again.
  const uint8_t blue[4] = {0, 0, 255, 255};
  t.setTextColor(blue);
  EXPECT_EQ(t.getTextColor()[2], 255);
  EXPECT_EQ(t.getColor()[2], 3);
  t.setAttribute(uiAttribute("textColor", "9,9,9"));
  EXPECT_EQ(t.getTextColor()[2], 9);
}

TEST_F(UIActorTextTest, LineLengthAgainstTheParentWidthAndAgainOnRelayout) {
  SizedTestActor parent;
  parent.size = Vector2(300.7f, 50);
  const struct {
    const char* value;
    bool parented;
    float length;
  } cases[] = {
      {"50%+10", true, 160},
      {"50%-10", true, 140},
      {"50%+10", false, 522},
      {"200", true, 200},
  };
  for (const auto& c : cases) {
    UIActorText t;
    if (c.parented) t.setParent(&parent);
    t.setAttribute(uiAttribute("textLineLength", c.value));
    ASSERT_NE(t.getTextActor()->getLayout(), nullptr);
    EXPECT_EQ(t.getTextActor()->getLineLength(), c.length) << c.value;
    t.setParent(nullptr);
  }
  UIActorText t;
  t.setParent(&parent);
  t.setAttribute(uiAttribute("textLineLength", "50%"));
  parent.size = Vector2(500, 50);
  t.relayout();
  EXPECT_EQ(t.getTextActor()->getLineLength(), 250);
  t.setParent(nullptr);
}

TEST_F(UIActorTextTest, MarqueeCutsWaitsScrollsOnceAndRests) {
  UIActorText t;
  t.setAttribute(uiAttribute("textFont", "Body"));
  ASSERT_NE(t.getTextActor()->getFont(), nullptr);
  t.setText(KivWString("SampleMarquee"));
  const KivWString full = t.getShownText();
  t.setPosition(Vector2(50, 40));
  t.enableMarquee(100, 104, 30);
  GxActor2DText* text = t.getTextActor();
  const float width = text->measureTextWidth(full);
  const float box = 100;
  ASSERT_GT(width, box);
  // The expected cut: the longest start that fits with "..." (font widths).
  std::string cut;
  for (unsigned n = full.length(); n >= 1; --n) {
    const KivWString candidate = full.substring(0, int(n)) + "...";
    if (text->measureTextWidth(candidate) < box) {
      cut = narrow(candidate);
      break;
    }
  }
  ASSERT_FALSE(cut.empty());

  for (int second = 1; second <= 5; ++second) {
    t.update(1.0f);
    EXPECT_EQ(shown(t), cut) << second;
    EXPECT_FALSE(t.isScrolling());
  }
  t.update(1.0f);  // the sixth second ends the first wait
  EXPECT_TRUE(t.isScrolling());
  EXPECT_EQ(shown(t), cut);
  const float excess = width - box;
  float offset = 0;
  int steps = 0;
  while (t.isScrolling() && steps < 1000) {
    t.update(0.5f);
    offset += 50;
    ++steps;
    if (!t.isScrolling()) break;
    EXPECT_EQ(shown(t), narrow(full));
    EXPECT_FLOAT_EQ(t.UIActor::getPosition().x, 50 - std::min(offset, excess)) << steps;
    EXPECT_EQ(t.getPosition(), Vector2(50, 40));  // the unscrolled place
  }
  // One pass until the end reaches the box's edge, two seconds of rest.
  EXPECT_EQ(steps, int(std::floor((excess + 200) / 50)) + 1);
  EXPECT_EQ(t.UIActor::getPosition(), Vector2(50, 40));
  EXPECT_EQ(t.getMarqueeWait(), 25.0f);
  // 25 s of the cut text before the next pass.
  for (int i = 0; i < 24; ++i) t.update(1.0f);
  EXPECT_FALSE(t.isScrolling());
  t.update(1.0f);
  EXPECT_TRUE(t.isScrolling());
  EXPECT_EQ(shown(t), cut);

  // Forced: scrolls at once and starts over without a wait; switching back
  // waits 25 s.
  UIActorText forced;
  forced.setAttribute(uiAttribute("textFont", "Body"));
  forced.setText(KivWString("SampleMarquee"));
  forced.enableMarquee(100, 104, 30);
  forced.setMarqueeForced(true);
  forced.update(0.5f);
  EXPECT_EQ(shown(forced), narrow(full));
  EXPECT_FLOAT_EQ(forced.UIActor::getPosition().x, -50);
  for (int i = 0; i < steps; ++i) forced.update(0.5f);
  EXPECT_LT(forced.getScrollOffset(), 100.0f);  // started over
  EXPECT_EQ(shown(forced), narrow(full));
  forced.setMarqueeForced(false);
  EXPECT_EQ(forced.getMarqueeWait(), 25.0f);
}

TEST_F(UIActorTextTest, AFittingTextOrNoFontLeavesTheMarqueeIdle) {
  UIActorText fits;
  fits.setAttribute(uiAttribute("textFont", "Body"));
  fits.setText(KivWString("$Hi"));
  fits.setPosition(Vector2(10, 10));
  fits.enableMarquee(100, 400, 30);
  UIActorText noFont;
  noFont.setText(KivWString("SampleMarquee"));
  noFont.enableMarquee(100, 10, 30);
  for (int i = 0; i < 40; ++i) {
    fits.update(1.0f);
    noFont.update(1.0f);
  }
  EXPECT_EQ(shown(fits), "Hi");
  EXPECT_EQ(fits.UIActor::getPosition(), Vector2(10, 10));
  EXPECT_FALSE(fits.isScrolling());
  EXPECT_EQ(noFont.getDisplayedText(), noFont.getShownText());
  EXPECT_FALSE(noFont.isScrolling());
  // A box narrower than 4 keeps a width of 0.
  UIActorText tiny;
  tiny.enableMarquee(10, 2, 2);
  EXPECT_TRUE(tiny.isMarqueeOn());
}

TEST_F(UIActorTextTest, FollowsTheActorsColourVisibilityAndLayer) {
  auto* t = add(new UIActorText, "t");
  GxLayer2D* l2d = layer->getLayer2D();
  EXPECT_TRUE(l2d->contains(t->getTextActor()));
  t->setAttribute(uiAttribute("color", "1,2,3,4"));
  EXPECT_EQ(t->getTextColor()[0], 1);
  EXPECT_EQ(t->getTextColor()[3], 4);
  t->setAttribute(uiAttribute("textVisible", "false"));
  EXPECT_FALSE(t->getTextActor()->isVisible());
  EXPECT_TRUE(t->isVisible());
  t->setVisible(true);
  EXPECT_TRUE(t->getTextActor()->isVisible());
  // The text moves with the actor (its transform parent).
  t->setPosition(Vector2(30, 20));
  Matrix2D world;
  t->getTextActor()->getWorldMatrix(world);
  EXPECT_EQ(world.transformPoint(Vector2(0, 0)), Vector2(30, 20));
  layer->removeActor(t);
  EXPECT_FALSE(l2d->contains(t->getTextActor()));
  delete t;
  // Attributes it does not know go to the actor's table; null asserts.
  UIActorText plain;
  EXPECT_TRUE(plain.setAttribute(uiAttribute("position", "3,4")));
  EXPECT_EQ(plain.getPosition(), Vector2(3, 4));
  AssertRecorder asserts;
  EXPECT_FALSE(plain.setAttribute(static_cast<const UIAttribute*>(nullptr)));
  EXPECT_TRUE(asserts.saw("NULL pointer passet to UIActorText::setAttribute"));
}

}  // namespace
