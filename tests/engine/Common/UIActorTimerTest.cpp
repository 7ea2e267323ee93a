// The timer actor: a plain actor under its own name and type code, with its
// six attributes handled as the actor base handles them.
#include <gtest/gtest.h>

#include <string>

#include "GxLayer2D.h"
#include "TestAssert.h"
#include "UIActorTimer.h"
#include "UIAttribute.h"
#include "UILayer.h"
#include "UITestSupport.h"

namespace {

// Formats the four border numbers as one string so that a single table can compare every attribute
// as text. The int cast drops fractions, so whole numbers are needed: 1.5 would read as 1.
std::string border(const UIActor& a) {
  const float* b = a.getBorder();
  return std::to_string(int(b[0])) + "," + std::to_string(int(b[1])) + "," + std::to_string(int(b[2])) + "," +
         std::to_string(int(b[3]));
}

// The border is relative to the position: at 100,100 with 0,0,20,10 the hit area ends at x = 120,
// so x = 110 hits and x = 125 misses. After addActor the timer is left to the layer; the test
// never deletes it.
TEST(UIActorTimer, IsAPlainActorOfTypeThreeHitByItsBorderThatDrawsNothing) {
  UILayer layer;
  auto* timer = new UIActorTimer;
  EXPECT_STREQ(timer->getClassName(), "UIActorTimer");
  EXPECT_EQ(timer->getActorType(), 3);
  EXPECT_EQ(timer->getClassID(), classNameHash("UIActorTimer"));
  ASSERT_TRUE(layer.addActor(timer, KivWString("t")));
  timer->setAttribute(uiAttribute("position", "100,100"));
  timer->setAttribute(uiAttribute("border", "0,0,20,10"));
  EXPECT_TRUE(timer->hitTest(110, 105));
  EXPECT_FALSE(timer->hitTest(125, 105));
  EXPECT_EQ(timer->getGxActor(), nullptr);
  EXPECT_EQ(layer.getLayer2D()->getActors().count(), 0u);
}

TEST(UIActorTimer, SixAttributesAreHandledAlsoWithTheWrongCount) {
  const struct {
    const char* name;
    const char* value;
    // Lambdas without captures convert to this plain function pointer, which lets each row read a
    // different getter. The translate rows name the GxActor2DAttribute base, because a plain
    // getPosition() gives the UI position instead.
    std::string (*read)(const UIActorTimer&);
    const char* expected;
  } cases[] = {
      {"border", "1,2,3,4", [](const UIActorTimer& t) { return border(t); }, "1,2,3,4"},
      {"border", "1,2,3", [](const UIActorTimer& t) { return border(t); }, "5,6,7,8"},
      {"position", "3,4", [](const UIActorTimer& t) { return std::to_string(int(t.getPosition().x)); }, "3"},
      {"position", "3", [](const UIActorTimer& t) { return std::to_string(int(t.getPosition().x)); }, "0"},
      {"translate", "7,8",
       [](const UIActorTimer& t) { return std::to_string(int(t.GxActor2DAttribute::getPosition()->y)); },
       "8"},
      {"translate", "7,8,9",
       [](const UIActorTimer& t) { return std::to_string(int(t.GxActor2DAttribute::getPosition()->y)); },
       "0"},
      {"focusable", "true", [](const UIActorTimer& t) { return std::string(t.isFocusable() ? "1" : "0"); },
       "1"},
      {"visible", "false", [](const UIActorTimer& t) { return std::string(t.isVisible() ? "1" : "0"); }, "0"},
      {"enabled", "0", [](const UIActorTimer& t) { return std::string(t.isEnabled() ? "1" : "0"); }, "0"},
  };
  for (const auto& c : cases) {
    UIActorTimer timer;
    // A border that is not zero shows that a wrong count leaves the old value alone: "1,2,3" must
    // still read 5,6,7,8, not zeros.
    timer.setBorder(5, 6, 7, 8);
    // True means the name was recognised, not that the value was applied; only the getter below
    // tells that.
    EXPECT_TRUE(timer.setAttribute(uiAttribute(c.name, c.value))) << c.name << "=" << c.value;
    EXPECT_EQ(c.read(timer), c.expected) << c.name << "=" << c.value;
    // Handled, so not kept among the actor's own attributes.
    EXPECT_EQ(timer.findAttribute(c.name, 1), nullptr) << c.name;
  }
  // Every other name goes to the actor base (kept there).
  UIActorTimer timer;
  EXPECT_TRUE(timer.setAttribute(uiAttribute("tone", "warm")));
  ASSERT_NE(timer.findAttribute("tone", 1), nullptr);
}

TEST(UIActorTimer, NullAttributeIsAnAssertion) {
  UIActorTimer timer;
  // A typed null pointer settles which setAttribute is called, whatever a bare nullptr would
  // convert to.
  const UIAttribute* none = nullptr;
  // The message is compared as a whole, so its spelling must stay the same as in the code that
  // raises it.
  EXPECT_EQ(assertMessageOf([&] { timer.setAttribute(none); }),
            "NULL pointer passet to UIActorTimer::setAttribute");
}

}  // namespace
