// Key-frame animation: the key search in both directions, linear and Hermite
// channels, the short way round for rotations, colour clamping, copies, the
// actor's colour-mask merge, and writing back as XML.
#include "GxAnim2DAttribute.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "GxActor2DAttribute.h"
#include "MemorySerializer.h"

namespace {

constexpr float kDegree = 0.017453292f;

KeyFrameData keyAt(int key, float x) {
  KeyFrameData k;
  k.key = key;
  k.translate = Vector2(x, 0);
  return k;
}

// Keys 0 and 30, x from 0 to 100, all channel coefficients c.
void addMove(GxAnim2DAttribute& a, float c) {
  KeyFrameData k0 = keyAt(0, 0), k1 = keyAt(30, 100);
  k0.translatecoeff = k1.translatecoeff = c;
  a.addKeyFrame(k0);
  a.addKeyFrame(k1);
}

void play(GxAnim2DAttribute& a, float seconds, int steps) {
  for (int i = 0; i < steps; ++i) a.update(seconds / static_cast<float>(steps));
}

}  // namespace

TEST(GxAnim2DAttribute, LinearMoveAndRestAfterTheLastKey) {
  GxAnim2DAttribute a;
  addMove(a, 0);
  play(a, 0.5f, 5);
  EXPECT_FLOAT_EQ(a.getTranslate().x, 50);
  EXPECT_FLOAT_EQ(a.getTranslate().y, 0);
  play(a, 0.5f, 5);
  EXPECT_FLOAT_EQ(a.getTranslate().x, 100);
  // maxFrame at its default: the frame goes on, the pose stays, never past the end.
  play(a, 3.0f, 30);
  EXPECT_FLOAT_EQ(a.getTranslate().x, 100);
  EXPECT_FALSE(a.isPastEnd());
  EXPECT_GT(a.getFrame(), 100);
}

TEST(GxAnim2DAttribute, HermiteTable) {
  struct Case {
    float coeff;
    float seconds;
    float x;
  } cases[] = {
      {1.0f, 0.25f, 34.375f},  // t = 0.25, no neighbours: tangents 2 * (b - a)
      {1.0f, 0.5f, 50.0f},
      {0.5f, 0.25f, 25.0f},  // 0.5 on both ends without neighbours is a straight line
      {0.0f, 0.25f, 25.0f},
  };
  for (const Case& c : cases) {
    GxAnim2DAttribute a;
    addMove(a, c.coeff);
    a.update(c.seconds);
    EXPECT_FLOAT_EQ(a.getTranslate().x, c.x) << c.coeff << " at " << c.seconds;
    EXPECT_FLOAT_EQ(a.getCurrent().translatecoeff, c.coeff);
  }
}

TEST(GxAnim2DAttribute, NeighboursGiveTheTangents) {
  // Keys 0, 10, 20 at x 0, 10, 40 with coefficient 0.5: at frame 15 (t = 0.5)
  // m0 = 40 - 0 (the key before 10), m1 = 2 * (40 - 10) (no key after 20).
  GxAnim2DAttribute a;
  for (auto [key, x] : {std::pair{0, 0.0f}, {10, 10.0f}, {20, 40.0f}}) {
    KeyFrameData k = keyAt(key, x);
    k.translatecoeff = 0.5f;
    a.addKeyFrame(k);
  }
  a.update(0.5f);
  const float h00 = 0.5f, h01 = 0.5f, h10 = 0.125f, h11 = -0.125f;
  EXPECT_FLOAT_EQ(a.getTranslate().x, h00 * 10 + h01 * 40 + h10 * 0.5f * 40 + h11 * 0.5f * 60);
  // While repeats remain the neighbours wrap round the list's ends.
  GxAnim2DAttribute looping;
  looping.copyFrom(a);
  looping.setRepeat(GxAnim::kForever);
  looping.setFrame(0);
  looping.update(0.5f);
  EXPECT_FLOAT_EQ(looping.getTranslate().x, h00 * 10 + h01 * 40 + h10 * 0.5f * 40 + h11 * 0.5f * (10 - 10));
}

TEST(GxAnim2DAttribute, RotationTurnsTheShortWay) {
  for (float coeff : {0.0f, 0.5f}) {
    GxAnim2DAttribute a;
    KeyFrameData k0, k1;
    k0.key = 0;
    k0.rotate = 170 * kDegree;
    k1.key = 30;
    k1.rotate = -170 * kDegree;
    k0.rotatecoeff = k1.rotatecoeff = coeff;
    a.addKeyFrame(k0);
    a.addKeyFrame(k1);
    a.update(0.25f);
    EXPECT_NEAR(a.getRotation() / kDegree, 175, 1e-3) << coeff;
    a.update(0.25f);
    EXPECT_NEAR(a.getRotation() / kDegree, 180, 1e-3) << coeff;  // through 180, not back through 0
  }
}

TEST(GxAnim2DAttribute, WrapAngleTable) {
  const float pi = 3.1415927f;
  const std::pair<float, float> cases[] = {
      {0, 0},
      {pi, -pi},
      {-pi, -pi},
      {3 * pi, 3 * pi - 2 * pi},  // just below pi after one turn
      {1.0f, 1.0f},
      {7.0f, 7.0f - 2 * pi},
      {-7.0f, -7.0f + 2 * pi},
  };
  for (const auto& [in, out] : cases) EXPECT_NEAR(GxAnim2DAttribute::wrapAngle(in), out, 1e-5) << in;
  // Far out, whole turns are taken at once and the result is in range.
  for (float far : {2e9f * kDegree, -2e9f * kDegree, 1e30f, -3.4e38f}) {
    const float w = GxAnim2DAttribute::wrapAngle(far);
    EXPECT_GE(w, -pi) << far;
    EXPECT_LT(w, pi) << far;
  }
}

TEST(GxAnim2DAttribute, HermiteColourIsClampedToBytes) {
  GxAnim2DAttribute a;
  KeyFrameData k0, k1;
  k0.key = 0;
  k1.key = 12;
  for (int i = 0; i < 4; ++i) k0.color[i] = 0, k1.color[i] = 255;
  k0.colorcoeff = k1.colorcoeff = 10;
  a.addKeyFrame(k0);
  a.addKeyFrame(k1);
  a.update(0.1f);  // frame 3, t = 0.25: overshoots above 255
  EXPECT_EQ(a.getColor()[0], 255);
  EXPECT_EQ(a.getColor()[3], 255);
  a.update(0.2f);  // frame 9, t = 0.75: below 0
  EXPECT_EQ(a.getColor()[0], 0);
  EXPECT_EQ(a.getColorMask()[0], 255);  // mask linear between two 255s
}

TEST(GxAnim2DAttribute, LinearColourTruncates) {
  GxAnim2DAttribute a;
  KeyFrameData k0, k1;
  k0.key = 0;
  k1.key = 30;
  k0.color[0] = 255, k0.color[2] = 0;
  k1.color[0] = 0, k1.color[2] = 255;
  a.addKeyFrame(k0);
  a.addKeyFrame(k1);
  a.update(0.5f);
  EXPECT_EQ(a.getColor()[0], 127);  // 127.5 toward zero
  EXPECT_EQ(a.getColor()[2], 127);
}

TEST(GxAnim2DAttribute, BeforeTheFirstKeyShowsItsPose) {
  GxAnim2DAttribute a;
  a.addKeyFrame(keyAt(10, 5));
  a.addKeyFrame(keyAt(20, 9));
  a.update(0.1f);  // frame 3
  EXPECT_FLOAT_EQ(a.getTranslate().x, 5);
  EXPECT_EQ(a.getCurrent().key, 10);
}

TEST(GxAnim2DAttribute, ReversedPlaysTheKeysFromLastToFirst) {
  GxAnim2DAttribute a;
  addMove(a, 0);
  a.setMaxFrame(30);
  a.setReversed(true);
  a.restart();
  a.update(0.1f);  // frame 27: between key 30 (prev) and key 0 (next)
  EXPECT_FLOAT_EQ(a.getFrame(), 27);
  EXPECT_FLOAT_EQ(a.getTranslate().x, 90);
  play(a, 0.9f, 9);
  EXPECT_FLOAT_EQ(a.getTranslate().x, 0);

  // At the default maxFrame a reversed one restarts at L = 3.4e38 and stands there.
  GxAnim2DAttribute still;
  addMove(still, 0);
  still.setReversed(true);
  still.restart();
  play(still, 1.0f, 10);
  EXPECT_EQ(still.getFrame(), GxAnim::kForever);
  EXPECT_FLOAT_EQ(still.getTranslate().x, 100);
}

TEST(GxAnim2DAttribute, NothingChangesOutsideTheRangeOrWhilePaused) {
  GxAnim2DAttribute a;
  addMove(a, 0);
  a.setPaused(true);
  a.update(0.5f);
  EXPECT_FLOAT_EQ(a.getTranslate().x, 0);
  EXPECT_EQ(a.getCurrent().key, -1);  // still the default pose
  GxAnim2DAttribute empty;
  empty.update(0.5f);
  EXPECT_FLOAT_EQ(empty.getFrame(), 15);
}

TEST(GxAnim2DAttribute, CopyFromReplacesEverythingAndTheActorPlaysACopy) {
  GxAnim2DAttribute a;
  a.setId(KivWString("Move"));
  addMove(a, 0);
  a.addAnimEvent(KivWString("e"), new GxAnimEvent());
  GxAnim2DAttribute b;
  b.addKeyFrame(keyAt(3, 3));
  b.addAnimEvent(KivWString("old"), new GxAnimEvent());
  b.copyFrom(a);
  EXPECT_EQ(b.getId(), KivWString("Move"));
  EXPECT_EQ(b.getKeyFrames().count(), 2u);
  EXPECT_EQ(b.getAnimEvents().count(), 1u);
  ASSERT_NE(b.getAnimEvents().find(KivWString("e")), nullptr);

  GxActor2DAttribute actor;
  actor.setAnimation(&a);
  GxAnim2DAttribute* own = actor.getKeyFrameAnimation();
  ASSERT_NE(own, nullptr);
  EXPECT_NE(own, &a);
  EXPECT_EQ(own->getId(), KivWString("Move"));
  actor.setAnimation(own);  // its own animation again: copied before the old one goes
  ASSERT_NE(actor.getKeyFrameAnimation(), nullptr);
  EXPECT_EQ(actor.getKeyFrameAnimation()->getKeyFrames().count(), 2u);
}

TEST(GxAnim2DAttribute, TheActorMergesColourThroughTheMask) {
  // GxActor2DAttribute::update runs the animation (GxActor2D's own update is empty).
  GxAnim2DAttribute tint;
  KeyFrameData k0, k1;
  k0.key = 0;
  k1.key = 30;
  const uint8_t from[4] = {255, 0, 0, 255}, to[4] = {0, 0, 255, 255}, mask[4] = {255, 255, 255, 0};
  for (int i = 0; i < 4; ++i)
    k0.color[i] = from[i], k1.color[i] = to[i], k0.colorMask[i] = k1.colorMask[i] = mask[i];
  k0.translate = Vector2(10, 20);
  k1.translate = Vector2(10, 20);
  tint.addKeyFrame(k0);
  tint.addKeyFrame(k1);
  GxActor2DAttribute actor;
  const uint8_t own[4] = {1, 2, 3, 40};
  actor.setColor(own);
  actor.setAnimation(&tint);
  actor.update(0.5f);
  const uint8_t* c = actor.getColor();
  EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{127, 0, 127, 40}));
  EXPECT_FLOAT_EQ(actor.getPosition()->x, 10);
  EXPECT_FLOAT_EQ(actor.getPosition()->y, 20);
}

TEST(GxAnim2DAttribute, SerializeWritesTheAnimationElement) {
  GxAnim2DAttribute a;
  a.setId(KivWString("A"));
  a.setRepeat(2);
  a.setMaxFrame(30);
  a.setDiscrete(true);
  a.setDelay(4);
  a.setBlendMode(0);
  KeyFrameData k;
  k.key = 65535;
  k.rotate = 90 * kDegree;
  k.translate = Vector2(1.5f, -2);
  k.scalecoeff = 0.25f;
  k.color[3] = 7;
  k.colorMask[0] = 0;
  a.addKeyFrame(k);
  MemorySerializer w;
  a.serialize(w);
  EXPECT_EQ(w.xml(),
            "<Animation> id=\"A\" repeat=\"2\" minFrame=\"0.00\" maxFrame=\"30.00\" updateRate=\"1.00\" "
            "paused=\"false\" reversed=\"false\" discrete=\"true\"<KeyFrames> key=\"65535\" "
            "translate=\"1.50,-2.00\" "
            "translatecoeff=\"0.0000\" rotate=\"90.00\" rotatecoeff=\"0.0000\" scale=\"1.00,1.00\" "
            "scalecoeff=\"0.2500\" skew=\"0.00,0.00\" skewcoeff=\"0.0000\" color=\"255,255,255,7\" "
            "colorcoeff=\"0.0000\" colorMask=\"0,255,255,255\" colormaskcoeff=\"0.0000\"</></>");

  const std::pair<float, std::string> repeats[] = {
      {GxAnim::kForever, "inf"}, {2.9f, "2"}, {-1.0f, "-1"}, {3e9f, "2147483647"}};
  for (const auto& [repeat, text] : repeats) {
    GxAnim2DAttribute r;
    r.setRepeat(repeat);
    MemorySerializer out;
    r.serialize(out);
    EXPECT_NE(out.xml().find(" repeat=\"" + text + "\""), std::string::npos) << out.xml();
  }
  MemorySerializer reader(std::vector<uint8_t>{});
  a.serialize(reader);
  EXPECT_EQ(reader.xml(), "");
}
