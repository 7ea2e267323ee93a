// Parallax planes: moves of the primary with clamping and the followers'
// shares, reversed followers, shear mode, the group's membership through the
// layer, the attributes and what is written back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "LogCapture.h"
#include "MemorySerializer.h"
#include "TestAssert.h"
#include "UIActorParallax.h"
#include "UIAttribute.h"
#include "UILayer.h"
#include "UIStyle.h"
#include "UITestSupport.h"

namespace {

using Lines = std::vector<std::string>;

// Creates a plane and hands it to the layer. The primary flag is set before addActor, so the group
// already has its primary when the first move runs. Tests keep the returned pointer only to look
// at the plane or move it.
UIActorParallax* addPlane(UILayer& layer, const char* id, float w, float h, Vector2 at, bool primary = false,
                          bool reversed = false) {
  auto* plane = new UIActorParallax;
  plane->setSize(w, h);
  plane->setParallaxPrimary(primary);
  plane->setReversed(reversed);
  plane->setPosition(at);
  EXPECT_TRUE(layer.addActor(plane, KivWString(id)));
  return plane;
}

// One step of a move script: the delta asked of the primary, then the absolute positions all three
// planes should have afterwards. Steps build on each other, so inserting or changing one alters
// the expected values of those after it.
struct Move {
  float dx, dy;
  Vector2 primary, follower, reversed;
};

// Only the primary is moved by hand. The other two can change position solely through the parallax
// group, which is why the group's primary is checked first. The index in each message tells which
// step of the script failed.
void runMoves(UILayer& layer, UIActorParallax* primary, UIActorParallax* follower, UIActorParallax* reversed,
              const std::vector<Move>& moves) {
  ASSERT_EQ(layer.getParallax().getPrimary(), primary);
  for (size_t i = 0; i < moves.size(); ++i) {
    const Move& m = moves[i];
    primary->moveBy(m.dx, m.dy);
    EXPECT_EQ(primary->getPosition(), m.primary)
        << "move " << i << " primary " << primary->getPosition().x << "," << primary->getPosition().y;
    EXPECT_EQ(follower->getPosition(), m.follower)
        << "move " << i << " follower " << follower->getPosition().x << "," << follower->getPosition().y;
    EXPECT_EQ(reversed->getPosition(), m.reversed)
        << "move " << i << " reversed " << reversed->getPosition().x << "," << reversed->getPosition().y;
  }
}

// A plane's range is the 1024 by 768 screen minus its size, so 1536 by 1152 gives (-512, -384).
// Followers move by the part of the primary's range really covered, scaled to their own range: 100
// of 1024 makes 50 of 512.
TEST(UIActorParallax, HorizontalMovesClampThePrimaryAndMoveFollowersByTheShareCovered) {
  LogCapture log;
  UILayer layer;
  // 2048 by 768: range (-1024, 0), it never moves vertically.
  UIActorParallax* primary = addPlane(layer, "p", 2048, 768, {0, 0}, true);
  UIActorParallax* follower = addPlane(layer, "f", 1536, 1152, {0, 0});
  // The reversed plane starts at the far end of its range, because it moves against the primary
  // horizontally and needs room: the first step takes it from -512 to -462.
  UIActorParallax* reversed = addPlane(layer, "r", 1536, 1152, {-512, -384}, false, true);
  EXPECT_EQ(primary->getRange(), Vector2(-1024, 0));
  EXPECT_EQ(follower->getRange(), Vector2(-512, -384));
  runMoves(layer, primary, follower, reversed,
           {
               // 100 of 1024 covered; the vertical part is clamped away.
               {-100, 40, {-100, 0}, {-50, 0}, {-462, -384}},
               // Asked 2000, covered 924: the followers move by 924/1024 of theirs.
               {-2000, 0, {-1024, 0}, {-512, 0}, {0, -384}},
               // Already at its range: nothing covered, nothing follows.
               {-10, 0, {-1024, 0}, {-512, 0}, {0, -384}},
               {512, 0, {-512, 0}, {-256, 0}, {-256, -384}},
               {1000, -30, {0, 0}, {0, 0}, {-512, -384}},
           });
  // The vertical ratio of a plane without vertical range never changes.
  EXPECT_EQ(primary->getMoveRatio().y, 0.0f);
  // Clamped and fully blocked moves are normal operation, so they must not leave a message in the
  // log.
  EXPECT_EQ(log.messages(), Lines{});
}

// The primary's vertical range is 768 - 1536 = -768, so the first move of -192 covers a quarter. A
// quarter of the followers' 384 is 96: the normal one goes from -384 up to -288, the reversed one
// from 0 down to -96. The 7 in the second step is lost because a width of 1024 leaves no
// horizontal range.
TEST(UIActorParallax, VerticallyANormalFollowerGoesTheOtherWayAndAReversedOneTheSame) {
  UILayer layer;
  UIActorParallax* primary = addPlane(layer, "p", 1024, 1536, {0, 0}, true);
  UIActorParallax* follower = addPlane(layer, "f", 1024, 1152, {0, -384});
  UIActorParallax* reversed = addPlane(layer, "r", 1024, 1152, {0, 0}, false, true);
  runMoves(layer, primary, follower, reversed,
           {
               {0, -192, {0, -192}, {0, -288}, {0, -96}},
               {7, -192, {0, -384}, {0, -192}, {0, -192}},
               {0, 384, {0, 0}, {0, -384}, {0, 0}},
           });
  EXPECT_EQ(primary->getMoveRatio().x, 0.0f);
}

TEST(UIActorParallax, AReversedPrimaryMovesAsAskedAndItsFollowersTheOtherWay) {
  UILayer layer;
  UIActorParallax* primary = addPlane(layer, "p", 2048, 768, {-512, 0}, true, true);
  UIActorParallax* follower = addPlane(layer, "f", 1536, 768, {-256, 0});
  UIActorParallax* reversed = addPlane(layer, "r", 1536, 768, {-256, 0}, false, true);
  // The move covers 256 of 1024, a quarter, and so 128 of each follower's 512. The normal follower
  // goes from -256 to -128, against the primary, and the reversed one to -384, along with it.
  runMoves(layer, primary, follower, reversed, {{-256, 0, {-768, 0}, {-128, 0}, {-384, 0}}});
}

TEST(UIActorParallax, ShearBuildsUpSkewAndMovesNoOtherPlane) {
  // The expected values are those after two equal moves, so each holds twice the amount of a
  // single one. In the first row a move adds a skew of 0.125, where 400 is half the plane's
  // height, and shifts x by -50, giving 0.25 and -612. In the second row 512 is half the width,
  // and y goes from -384 to -284.
  const struct {
    float w, h, x, y, dx, dy;
    Vector2 skewAfterTwo, positionAfterTwo;
  } cases[] = {
      // Horizontal range: a vertical skew of 0.5 * 100 / 400 per move, half the move.
      {2048, 800, -512, 0, -100, 0, {0, 0.25f}, {-612, 0}},
      // Vertical range: a horizontal skew of 0.5 * 100 / 512, half the move mirrored.
      {1024, 1536, 0, -384, 0, -100, {0.1953125f, 0}, {0, -284}},
      // At its edge the mirrored half-move stops there: the plane never shows past its edge.
      {1024, 1536, 0, 0, 0, -100, {0.1953125f, 0}, {0, 0}},
      {2048, 800, 0, 0, 100, 0, {0, 0}, {0, 0}},
      // A divisor of 0 drops the move: no skew, no NaN.
      {2048, 0, -512, 0, -100, 0, {0, 0}, {-512, 0}},
      // No negative range: dropped.
      {1024, 768, 0, 0, -100, -100, {0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    UILayer layer;
    UIActorParallax* sheared = addPlane(layer, "s", c.w, c.h, {c.x, c.y}, true);
    // This plane has range in both directions and would follow an ordinary move of the primary, so
    // its unchanged position at the end means something.
    UIActorParallax* other = addPlane(layer, "o", 2048, 1536, {-100, -100});
    sheared->setShear(true);
    sheared->moveBy(c.dx, c.dy);
    // Repeating the move separates a skew that accumulates from one that is overwritten each time.
    sheared->moveBy(c.dx, c.dy);
    EXPECT_EQ(sheared->getShearSkew(), c.skewAfterTwo) << c.w << "x" << c.h;
    // The accumulated shear must also reach the skew that the actor itself reports, not just the
    // plane's own record of it.
    EXPECT_EQ(*sheared->getSkew(), c.skewAfterTwo) << c.w << "x" << c.h;
    EXPECT_EQ(sheared->getPosition(), c.positionAfterTwo) << c.w << "x" << c.h;
    EXPECT_TRUE(std::isfinite(sheared->getPosition().x) && std::isfinite(sheared->getPosition().y));
    // The ratio is what tells followers how far to go. Shearing leaves it at zero although the
    // sheared plane is the primary and may have changed position.
    EXPECT_EQ(sheared->getMoveRatio(), Vector2(0, 0));
    EXPECT_EQ(other->getPosition(), Vector2(-100, -100));
  }
}

TEST(UIActorParallax, AttributesSetSizeAndFlagsAndASingleNumberSizeIsIgnored) {
  UIActorParallax plane;
  EXPECT_TRUE(plane.setAttribute(uiAttribute("size", "2048,1000")));
  // Both parts come from the screen size: 1024 - 2048 = -1024 and 768 - 1000 = -232.
  EXPECT_EQ(plane.getRange(), Vector2(-1024, -232));
  EXPECT_TRUE(plane.setAttribute(uiAttribute("size", "4096")));
  // A true result means the name was recognised, not that the value was used. One number and three
  // numbers are both accepted here, and the size stays as it was.
  EXPECT_TRUE(plane.setAttribute(uiAttribute("size", "1,2,3")));
  EXPECT_EQ(plane.getSize(), Vector2(2048, 1000));
  EXPECT_TRUE(plane.setAttribute(uiAttribute("primary", "true")));
  EXPECT_TRUE(plane.setAttribute(uiAttribute("reversed", "true")));
  EXPECT_TRUE(plane.setAttribute(uiAttribute("shear", "true")));
  EXPECT_TRUE(plane.isParallaxPrimary());
  EXPECT_TRUE(plane.isReversed());
  EXPECT_TRUE(plane.isShear());
  // Handled here, so not kept; other names reach the actor base.
  EXPECT_EQ(plane.findAttribute("size", 1), nullptr);
  EXPECT_TRUE(plane.setAttribute(uiAttribute("position", "-5,-6")));
  EXPECT_EQ(plane.getPosition(), Vector2(-5, -6));
  const UIAttribute* none = nullptr;
  EXPECT_EQ(assertMessageOf([&] { plane.setAttribute(none); }),
            "NULL pointer passet to UIActorParallax::setAttribute");
  EXPECT_STREQ(plane.getClassName(), "UIActorParallax");
  EXPECT_EQ(plane.getActorType(), 6);
  // A plane has no drawable of its own, so code that asks for one must be ready for null.
  EXPECT_EQ(plane.getGxActor(), nullptr);
}

TEST(UIActorParallax, WritesObjectAttributesPositionSizeFlagsAndPrimary) {
  UILayer layer;
  UIActorParallax* plane = addPlane(layer, "back", 2048, 768, {-12.5f, 0}, true);
  plane->setAttribute(uiAttribute("tone", "warm"));
  plane->setRotation(1.0f);  // not written: the actor base's attributes are not
  plane->setEnabled(false);
  MemorySerializer w;
  plane->serialize(w);
  // The whole text is compared, so the order counts too: kept attributes such as "tone" come
  // before the position, and the flags come last.
  EXPECT_EQ(w.xml(),
            "<UIActor> class=\"UIActorParallax\" id=\"back\"<UIAttribute> name=\"tone\" value=\"warm\"</>"
            " position=\"-12.50,0.00\" size=\"2048.00,768.00\" visible=\"true\" enabled=\"false\" "
            "primary=\"true\"</>");
  UIActorParallax other;
  MemorySerializer w2;
  other.writeAttributes(w2);
  // A plane that is not primary writes no "primary" at all, while visible and enabled are written
  // even at their defaults. The class name is absent because only serialize adds it, not
  // writeAttributes.
  EXPECT_EQ(w2.xml(), " id=\"\" position=\"0.00,0.00\" size=\"0.00,0.00\" visible=\"true\" enabled=\"true\"");
}

TEST(UIActorParallax, PlanesLeaveTheGroupWhenDetachedDestroyedOrTheLayerResets) {
  LogCapture log;
  UILayer layer;
  UIActorParallax* primary = addPlane(layer, "p", 2048, 768, {0, 0}, true);
  UIActorParallax* a = addPlane(layer, "a", 1536, 768, {0, 0});
  UIActorParallax* b = addPlane(layer, "b", 1536, 768, {0, 0});
  // The count is read from the group afresh on each call, so the same helper serves after every
  // change.
  const auto members = [&] { return layer.getParallax().getList().count(); };
  EXPECT_EQ(members(), 3u);
  // removeActor detaches the plane without destroying it, which leaves the test to delete it.
  ASSERT_TRUE(layer.removeActor(a));
  EXPECT_EQ(members(), 2u);
  delete a;
  // This plane is still in the layer when deleted, so its destruction has to take it out of the
  // group. The count goes from 2 to 1; deleting the already detached plane before it changed
  // nothing.
  delete b;
  EXPECT_EQ(members(), 1u);
  // A second primary takes the flag from the first.
  UIActorParallax* second = addPlane(layer, "q", 2048, 768, {0, 0}, true);
  EXPECT_EQ(layer.getParallax().getPrimary(), second);
  EXPECT_FALSE(primary->isParallaxPrimary());
  // No plane pointer is used after the reset; the test only asks the group for its members and
  // primary.
  layer.reset();
  EXPECT_EQ(members(), 0u);
  EXPECT_EQ(layer.getParallax().getPrimary(), nullptr);
  EXPECT_EQ(log.messages(), Lines{});
}

TEST(UIActorParallax, AStyleTurningThePrimaryFlagOffLeavesTheGroupWithoutPrimary) {
  LogCapture log;
  UILayer layer;
  UIActorParallax* primary = addPlane(layer, "p", 2048, 768, {0, 0}, true);
  // With the flag still on, the move of -100 below would carry this plane by 50, so staying at 0
  // shows that nothing was passed on.
  UIActorParallax* follower = addPlane(layer, "f", 1536, 768, {0, 0});
  UIStyle style;
  UIAttribute off = uiAttribute("primary", "false");
  style.addAttribute(&off, true);
  // The flag is switched off through a style instead of the setter. The group has to notice the
  // change on this route as well, or it would keep pointing at a plane that no longer counts as
  // primary.
  primary->setStyle(&style);
  EXPECT_EQ(layer.getParallax().getPrimary(), nullptr);
  // Its moves no longer propagate.
  primary->moveBy(-100, 0);
  EXPECT_EQ(follower->getPosition(), Vector2(0, 0));
  EXPECT_TRUE(log.contains("This actor was not designated the primary moving item in the parallax list"));
}

}  // namespace
