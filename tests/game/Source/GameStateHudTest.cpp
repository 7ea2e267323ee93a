// The screen furniture of a game state on the real stack, with UI files given
// as text, frames of a tenth of a second and the engine's generator seeded:
// the delayed click, the time-remaining text and its flights, the stopwatch
// of the demo menu, the cursor glow and sparkle, the pause ribbon and its
// sounds, the shared effect layers' fade, their restacking and a reload of
// the state that owns them.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "AudioFxStreamer.h"
#include "AudioManager.h"
#include "AudioOutput.h"
#include "EffectLayers.h"
#include "GameDataNames.h"
#include "GameManager.h"
#include "GameState.h"
#include "GameTestFixture.h"
#include "GameUIManager.h"
#include "GraphicsManager.h"
#include "GraphicsRegistration.h"
#include "GxActor2DSprite.h"
#include "GxAnim2DAttribute.h"
#include "GxAnim2DSprite.h"
#include "LocalClock.h"
#include "ProfileStore.h"
#include "Random.h"
#include "ResourceManager.h"
#include "SoundFixtures.h"
#include "UIActor.h"
#include "UIActorButton.h"
#include "UIActorText.h"
#include "UICommand.h"
#include "UILayer.h"
#include "UITestSupport.h"

namespace {

// The two flights differ in id, which is what takeAnimation() reads back to tell a normal flight
// from a red one. A state built without this block has neither, and that case is tested too.
const char* kAnimations = R"(
  <GxAnim2DAttribute>
    <Animation id="textFly" maxFrame="10"><KeyFrames key="0" translate="0,0"/><KeyFrames key="10" translate="0,5"/></Animation>
    <Animation id="textFlyRed" maxFrame="10"><KeyFrames key="0" translate="0,0"/><KeyFrames key="10" translate="0,9"/></Animation>
  </GxAnim2DAttribute>)";

// Positions matter here: the pause button rests at y -100, above the screen's top edge, with its
// text ten lower, and the ribbon test measures both from there. "Glow" and "Dust" hold one actor
// each, so a single colour shows the whole layer's fade.
const char* kLayers = R"(
  <UILayer id="GameLayer"><UIActor id="box" border="0,0,100,100"/></UILayer>
  <UILayer id="HudLayer">
    <UIActor id="timeRemaining" class="UIActorText" text="$"/>
    <UIActor id="pauseButton" border="0,0,100,40" position="400,-100"/>
    <UIActor id="pauseText" position="410,-90"/>
  </UILayer>
  <UILayer id="CursorLayer">
    <UIActor id="Cursor" border="0,0,8,8"/>
    <UIActor id="CursorEffect"/>
    <UIActor id="CursorGlow"/>
  </UILayer>
  <UILayer id="Glow"><UIActor id="light"/></UILayer>
  <UILayer id="Dust"><UIActor id="mote"/></UILayer>)";

// Names in the order they were asked for. Tests clear it before a frame to see what that frame
// alone sounded.
std::vector<std::string> g_played;
// Owns the bytes of the sounds that can really play. recordSound() hands out pointers into these
// vectors, so an entry must stay unchanged while its sound may be in use.
std::map<std::string, std::vector<uint8_t>> g_sounds;

// Every sound asked for by its own name (not the ".ogg" twin probed first).
bool recordSound(const KivWString& name, const void** data, unsigned int* size) {
  const std::string text = narrow(name);
  // The size test comes first because a name shorter than four characters would make size() - 4
  // wrap around and compare() throw.
  if (text.size() > 4 && text.compare(text.size() - 4, 4, ".ogg") == 0) return false;
  // Recorded before the lookup, so a sound without data still counts as asked for. The click tests
  // rely on this, as they supply no sounds at all.
  g_played.push_back(text);
  auto it = g_sounds.find(text);
  if (it == g_sounds.end()) return false;
  *data = it->second.data();
  *size = static_cast<unsigned>(it->second.size());
  return true;
}

// The wall clock that fixedTime() reports, midnight until a test sets it.
int g_hour = 0, g_minute = 0;
void fixedTime(int* hour, int* minute) {
  *hour = g_hour;
  *minute = g_minute;
}

// Tests drive the pushed state directly with update(0.1f) or a single HUD method, so time passes
// in known tenths and the stack's own frames run only within push() and frame(). Those frames also
// update the state, which is why some tests clear or reseed what a push has already moved.
class GameStateHudTest : public GameTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, since everything below works on the managers and the log it
    // prepares.
    GameTest::SetUp();
    Platform::setAudioBackend(Platform::AudioBackend::Capture);
    AudioManager::setResourceLookup(&recordSound);
    LocalClock::setNow(&fixedTime);
    g_played.clear();
    g_sounds.clear();
    addState("Credits", std::string(kAnimations) + kLayers);
    addXml("Test/Strings.str",
           R"(<KIV><Strings><String id="time_remaining_format" text="%d:%02d"/></Strings></KIV>)");
    // Fetching the file once loads the string table, so the time format is known before any state
    // asks for it.
    ASSERT_NE(ResourceManager::getInstance()->getResource(KivWString("Test/Strings.str")), nullptr);
    GameUIManager::setHoldBack(-1);
    // A fixed seed makes each run draw the same click sounds and flickers.
    Random::getInstance()->seed(77);
    // Full quality keeps the effect layers and the sparkle shown. Tests of low quality lower it
    // themselves, to 0.6 for the layers and 0.4 for the sparkle.
    ProfileStore::getInstance()->setRenderQuality(1.0f);
  }
  // The recorder, the clock and the capture backend are set for the whole process, so they are put
  // back here or later tests would run with them. Audio shuts down before its lookup is taken
  // away.
  void TearDown() override {
    AudioManager::shutdown();
    AudioManager::setResourceLookup(nullptr);
    LocalClock::setNow(nullptr);
    Platform::setAudioBackend(Platform::AudioBackend::Device);
    GameTest::TearDown();
  }
  static UILayer* layer(GameState* s, const char* id) { return s->getUIManager()->getLayer(KivWString(id)); }
  // Gives null for a missing layer as well as for a missing actor, so a test can check that an
  // actor has left a layer.
  static UIActor* actor(GameState* s, const char* layerId, const char* id) {
    UILayer* l = layer(s, layerId);
    return l ? l->getActor(KivWString(id)) : nullptr;
  }
  // The difficulty is read from the profile while the state runs, so a test may switch it between
  // two updates of the same state.
  static void setHard(bool hard) {
    ProfileStore::getInstance()->setString(KivWString("profile.difficulty"),
                                           KivWString(hard ? "hard" : "normal"));
  }
  // The point 5,5 lies within the game layer's box and far from the pause button, so the press has
  // nothing to do with the ribbon.
  static void press(GameState* s) { s->onStylusDown(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_DOWN, 5, 5)); }
  // The id of the animation the actor was last given, which is then taken
  // off; "" when none.
  static std::string takeAnimation(UIActor* a) {
    GxAnim2DAttribute* anim = a->getKeyFrameAnimation();
    // The id is copied before the animation is taken off, so the result does not depend on the
    // animation staying alive.
    const std::string id = anim ? narrow(anim->getId()) : "";
    a->setAnimation(nullptr);
    return id;
  }
  // Counts the messages equal to the whole line, which lets a test prove that a repeated call logs
  // only once.
  size_t logged(const std::string& line) const {
    const std::vector<std::string> lines = m_log.messages();
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), line));
  }
  static bool isClick(const std::string& name) {
    return std::find(std::begin(kClickSounds), std::end(kClickSounds), name) != std::end(kClickSounds);
  }
  // The click sounds asked for so far (the ribbon also sounds).
  static std::vector<std::string> clicks() {
    std::vector<std::string> out;
    std::copy_if(g_played.begin(), g_played.end(), std::back_inserter(out), isClick);
    return out;
  }
};

// The counts are taken after each update. The click falls in the third one, and the second press
// neither adds a click nor delays the first: a restarted delay would have moved it to the fourth.
TEST_F(GameStateHudTest, TwoPressesATenthApartGiveOneClickAFifthOfASecondAfterTheFirst) {
  GameState* s = push("Credits");
  ASSERT_NE(s, nullptr);
  std::vector<size_t> heard;
  for (int frame = 0; frame < 6; ++frame) {
    if (frame < 2) press(s);  // at 0 and 0.1 s
    s->update(0.1f);
    heard.push_back(clicks().size());
  }
  EXPECT_EQ(heard, (std::vector<size_t>{0, 0, 1, 1, 1, 1}));
  EXPECT_FALSE(s->isPressPending());
}

TEST_F(GameStateHudTest, ASuppressedPressGivesNoClickAndCancelsTheOneWaiting) {
  GameState* s = push("Credits");
  press(s);
  s->update(0.1f);
  press(s);
  // Suppressing after the press drops the waiting click altogether. The first press was already a
  // tenth of a second old, yet the frames that follow stay silent.
  s->suppressClick();
  s->update(0.1f);
  for (int frame = 0; frame < 5; ++frame) s->update(0.1f);
  EXPECT_EQ(clicks(), std::vector<std::string>{});
  // The next press clicks as usual.
  press(s);
  // Three updates are needed, as in the test above: the click is not yet due in the first two.
  s->update(0.1f);
  s->update(0.1f);
  s->update(0.1f);
  EXPECT_EQ(clicks().size(), 1u);
}

TEST_F(GameStateHudTest, NegativeClicksAreTheThreeNames) {
  std::map<std::string, int> seen;
  for (int i = 0; i < 40; ++i) ++seen[narrow(GameState::randomNegativeClickSound())];
  // The size is checked before the loop below, because seen[name] would add a missing name and
  // spoil the count. Together the two checks show that all three names occur and no other does.
  EXPECT_EQ(seen.size(), 3u);
  for (const char* name : kNegativeClickSounds) EXPECT_GT(seen[name], 0) << name;
}

// A normal game sets both the time left and the limit to 432000, whatever was there. Switching to
// hard brings both down to 600, as the time left is then above the hard limit.
TEST_F(GameStateHudTest, TheTimerIsNormalisedEachFrame) {
  GameState* s = push("Credits");
  setHard(false);
  s->setTimeLeft(100.0f);
  s->update(0.1f);
  EXPECT_EQ(s->getTimeLeft(), 432000.0f);
  EXPECT_EQ(s->getTimeLimit(), 432000.0f);
  setHard(true);
  s->update(0.1f);
  EXPECT_EQ(s->getTimeLeft(), 600.0f);
  EXPECT_EQ(s->getTimeLimit(), 600.0f);
  // A value within the limit survives the frame exactly, so the update takes nothing off for the
  // tenth of a second that passed.
  s->setTimeLeft(65.0f);
  s->update(0.1f);
  EXPECT_EQ(s->getTimeLeft(), 65.0f);
}

TEST_F(GameStateHudTest, TimeRemainingShowsMinutesAndSecondsInAHardGameOnly) {
  GameState* s = push("Credits");
  auto* text = dynamic_cast<UIActorText*>(actor(s, "HudLayer", "timeRemaining"));
  ASSERT_NE(text, nullptr);
  setHard(true);
  s->setTimeLeft(65.4f);
  s->updateTimeRemaining();
  EXPECT_EQ(narrow(text->getShownText()), "1:05");
  EXPECT_EQ(takeAnimation(text), "textFly");  // every second flies until the settings come
  // Seconds are rounded to the nearest: 599.6 becomes 600 and shows as 10:00, where cutting off
  // the fraction would give 9:59.
  s->setTimeLeft(599.6f);
  s->updateTimeRemaining();
  EXPECT_EQ(narrow(text->getShownText()), "10:00");
  setHard(false);
  s->updateTimeRemaining();
  EXPECT_EQ(narrow(text->getShownText()), "");
  EXPECT_EQ(takeAnimation(text), "textFly");  // from 600 s, not from this call
  s->updateTimeRemaining();
  EXPECT_EQ(takeAnimation(text), "");
}

// Put through the format unchecked, -61 seconds would come out as -1:-1, so a negative time must
// be raised to zero first. The -0.4 covers a time that only rounds to zero.
TEST_F(GameStateHudTest, TimeRunOutShowsAsZeroNotAsNegativeSeconds) {
  GameState* s = push("Credits");
  auto* text = dynamic_cast<UIActorText*>(actor(s, "HudLayer", "timeRemaining"));
  ASSERT_NE(text, nullptr);
  setHard(true);
  for (float left : {-5.2f, -61.0f, -0.4f}) {
    s->setTimeLeft(left);
    s->updateTimeRemaining();
    EXPECT_EQ(narrow(text->getShownText()), "0:00") << left;
  }
}

TEST_F(GameStateHudTest, WithoutTheFormatTheTimeLeftShowsAsMinutesAndSeconds) {
  // SetUp has loaded the strings, so they are removed before the state is pushed.
  ResourceManager::getInstance()->unloadPackage(KivWString("Test"));
  GameState* s = push("Credits");
  setHard(true);
  s->setTimeLeft(125.0f);
  s->updateTimeRemaining();
  // The second call shows that the fallback text keeps working while its message is logged only
  // once.
  s->updateTimeRemaining();
  EXPECT_EQ(narrow(dynamic_cast<UIActorText*>(actor(s, "HudLayer", "timeRemaining"))->getShownText()),
            "2:05");
  EXPECT_EQ(logged("No string \"time_remaining_format\": the time left shows as %d:%02d"), 1u);
}

TEST_F(GameStateHudTest, TheNormalFlyIsTestedFirstTheRedOneAtItsOwnInterval) {
  GameState* s = push("Credits");
  UIActor* text = actor(s, "HudLayer", "timeRemaining");
  setHard(true);
  GameState::HudTextSettings& settings = s->getHudTextSettings();
  // With these settings 30 is a multiple of both intervals and gets the normal flight, 25 only of
  // the red one and flies red, and 35 lies above redStart and does not fly. Zero is a multiple of
  // both as well, but nothing flies there.
  settings.showInterval = 10;
  settings.redStart = 30;
  settings.redInterval = 5;
  std::map<int, std::string> flights;
  for (int second = 35; second >= 0; --second) {
    s->setTimeLeft(float(second));
    s->updateTimeRemaining();
    s->updateTimeRemaining();  // the same second again flies nothing
    const std::string id = takeAnimation(text);
    if (!id.empty()) flights[second] = id;
  }
  EXPECT_EQ(flights, (std::map<int, std::string>{{30, "textFly"},
                                                 {25, "textFlyRed"},
                                                 {20, "textFly"},
                                                 {15, "textFlyRed"},
                                                 {10, "textFly"},
                                                 {5, "textFlyRed"}}));
}

TEST_F(GameStateHudTest, RevealMakesTheHudOpaqueAndFliesTheText) {
  GameState* s = push("Credits");
  // The alphas are cleared first, so the 255 found below can only come from revealHud().
  for (UIActor* a : layer(s, "HudLayer")->getActors()) a->setAlpha(0);
  s->revealHud();
  for (UIActor* a : layer(s, "HudLayer")->getActors()) EXPECT_EQ(a->getColor()[3], 255);
  EXPECT_EQ(takeAnimation(actor(s, "HudLayer", "timeRemaining")), "textFly");
  EXPECT_TRUE(GraphicsManager::getInstance()->isListed(layer(s, "HudLayer")));
  EXPECT_TRUE(layer(s, "HudLayer")->isActive());
}

// A fixed-name actor of another class counts as missing, with one line; an
// animation the manager lacks is skipped.
TEST_F(GameStateHudTest, WrongKindsCountAsMissing) {
  // Each actor has a fixed name but the wrong class: the time is a plain actor, the long hand is a
  // text and the short hand is a plain actor.
  addState("Journal", R"(<UILayer id="GameLayer"/><UILayer id="HudLayer">
    <UIActor id="timeRemaining"/><UIActor id="arrow" class="UIActorText" text="$x"/>
    <UIActor id="arrowshort"/></UILayer>)");
  GameState* s = push("Journal");
  setHard(true);
  s->setTimeLeft(30.0f);
  s->updateTimeRemaining();
  s->revealHud();
  // The wrong actors are met several times, by the second update and by the pause as well, to show
  // that each is reported once and not on every call.
  s->updateStopwatch();
  s->updateStopwatch();
  s->pauseStopwatchHands();
  EXPECT_EQ(logged("The actor \"timeRemaining\" is no text actor: left alone"), 1u);
  EXPECT_EQ(logged("The actor \"arrow\" is no button: left alone"), 1u);
  EXPECT_EQ(logged("The actor \"arrowshort\" is no button: left alone"), 1u);
  EXPECT_EQ(actor(s, "HudLayer", "timeRemaining")->getAnimation(), nullptr);
  // A text actor without the fly animations in its manager: no animation.
  addState("ResultScreen", std::string(kLayers));
  GameState* plain = push("ResultScreen");
  plain->revealHud();
  plain->updateTimeRemaining();
  EXPECT_EQ(actor(plain, "HudLayer", "timeRemaining")->getAnimation(), nullptr);
}

TEST_F(GameStateHudTest, TheGlowMovesUnderTheGameLayerAndFlickersFromTheSeededGenerator) {
  ProfileStore::getInstance()->setCursorSetting(0.0f);
  // One update of a tenth of a second brings the glow to 2 of the 4 asked for here, so it eases
  // towards its target and does not jump.
  GameState* s = push("Credits");
  s->setCursorGlowTarget(4.0f);
  games().lastPointer = StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 300, 200);
  // The flickers as at program start (the push's frames moved them).
  EffectLayers::get().glowColourFlicker = 0.5f;
  EffectLayers::get().glowScaleFlicker = 1.0f;
  // The frames of the push have already drawn numbers. Without a new seed here, the exact colour
  // and scale below would depend on how many.
  Random::getInstance()->seed(77);
  s->update(0.1f);
  EXPECT_EQ(s->getCursorGlow(), 2.0f);
  EXPECT_EQ(actor(s, "CursorLayer", "CursorGlow"), nullptr);
  UIActor* glow = actor(s, "GameLayer", "CursorGlow");
  ASSERT_NE(glow, nullptr);
  EXPECT_FALSE(glow->isEnabled());
  const uint8_t* c = glow->getColor();
  EXPECT_EQ(std::vector<int>(c, c + 4), (std::vector<int>{103, 86, 50, 255}));
  EXPECT_NEAR(glow->getScale()->x, 1.502517f, 1e-5f);
  EXPECT_NEAR(glow->getScale()->y, 1.510070f, 1e-5f);
  // The glow sits on the pointer itself, while the sparkle below is offset by 20 on both axes.
  EXPECT_EQ(glow->getAnchorOffset(), Vector2(300, 200));
  UIActor* sparkle = actor(s, "CursorLayer", "CursorEffect");
  EXPECT_TRUE(sparkle->isVisible());
  EXPECT_EQ(sparkle->getAnchorOffset(), Vector2(320, 220));
  EXPECT_TRUE(actor(s, "CursorLayer", "Cursor")->isVisible());
  // Found in the game layer from now on; the sparkle goes below quality 0.5.
  ProfileStore::getInstance()->setRenderQuality(0.4f);
  // Near the lower right corner the glow no longer follows exactly: for the pointer at 1020,766 it
  // is held at 1009,748.
  games().lastPointer = StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 1020, 766);
  s->update(0.1f);
  EXPECT_EQ(glow->getAnchorOffset(), Vector2(1009, 748));
  EXPECT_FALSE(sparkle->isVisible());
}

TEST_F(GameStateHudTest, TheGlowStaysWhenTheGameLayerHasOneOrIsMissing) {
  addState("Journal", R"(<UILayer id="GameLayer"><UIActor id="CursorGlow"/></UILayer>
    <UILayer id="CursorLayer"><UIActor id="CursorGlow"/></UILayer>)");
  GameState* s = push("Journal");
  s->update(0.1f);
  EXPECT_NE(actor(s, "CursorLayer", "CursorGlow"), nullptr);
  // The count of one shows that the cursor layer's glow was not moved in beside the existing one.
  EXPECT_EQ(layer(s, "GameLayer")->getActors().count(), 1u);
  // Without a game layer the glow flickers where it is, with no "Cursor".
  addState("ResultScreen", R"(<UILayer id="CursorLayer"><UIActor id="CursorGlow"/></UILayer>)");
  GameState* bare = push("ResultScreen");
  bare->setCursorGlowTarget(4.0f);
  bare->update(0.1f);
  UIActor* glow = actor(bare, "CursorLayer", "CursorGlow");
  ASSERT_NE(glow, nullptr);
  EXPECT_GT(glow->getColor()[0], 0);
}

TEST_F(GameStateHudTest, TheRibbonSlidesDownInTheThirdToEighthSecondAndWhileHovered) {
  // Real data is needed because hasStream() is checked, not just the request. Both sounds last one
  // second and are stored before the push, whose frames may already start the upward slide.
  g_sounds[kRibbonDownSound] =
      SoundFixtures::wav(1, 22050, SoundFixtures::sine16(1, 22050, 22050, 330, 0.3f));
  g_sounds[kRibbonUpSound] = SoundFixtures::wav(1, 22050, SoundFixtures::sine16(1, 22050, 22050, 495, 0.3f));
  // In a normal game each update would replace the limit of 600 set below, and the elapsed time
  // would no longer be the one meant.
  setHard(true);
  GameState* s = push("Credits");
  UIActor* button = actor(s, "HudLayer", "pauseButton");
  UIActor* text = actor(s, "HudLayer", "pauseText");
  AudioFxStreamer* fx = AudioFxStreamer::getInstance();
  const auto playing = [&](const char* name) { return fx->hasStream(KivWString(name)); };
  s->setTimeLimit(600.0f);
  s->setTimeLeft(600.0f);
  s->update(0.1f);
  // The first target differed from 0: the slide up sounded once (in this
  // frame or in one of the push), then stopped as the ribbon rests.
  EXPECT_EQ(std::count(g_played.begin(), g_played.end(), kRibbonUpSound), 1);
  s->update(0.1f);
  EXPECT_FALSE(playing(kRibbonUpSound));
  EXPECT_EQ(button->getPosition().y, -100.0f);

  // Five seconds of the 600 have passed, which is inside the span in which the ribbon comes down
  // by itself.
  s->setTimeLeft(595.0f);
  g_played.clear();
  s->update(0.1f);
  EXPECT_EQ(g_played, std::vector<std::string>{kRibbonDownSound});
  EXPECT_TRUE(playing(kRibbonDownSound));
  // The ribbon moves from -100 towards its low place at -5, a way of 95, and this frame covers 0.4
  // of it: 38, which gives -62. The text moves by the same 38, from -90 to -52, and neither
  // changes its x.
  EXPECT_FLOAT_EQ(button->getPosition().y, -62.0f);
  EXPECT_FLOAT_EQ(text->getPosition().y, -52.0f);
  EXPECT_EQ(button->getPosition().x, 400.0f);
  EXPECT_EQ(text->getPosition().x, 410.0f);
  // Each step covers part of the way that is left, so many frames are run for the ribbon to settle
  // within the tolerance and its sound to stop.
  for (int frame = 0; frame < 80; ++frame) s->update(0.1f);
  EXPECT_NEAR(button->getPosition().y, -5.0f, 0.001f);
  EXPECT_FALSE(playing(kRibbonDownSound));
  EXPECT_FALSE(s->isRibbonHovered());

  // Past the eighth second only the pointer holds it down.
  s->setTimeLeft(590.0f);
  // The lowered button spans x 400 to 500 and y -5 to 35, so this point is on it. The ribbon is
  // already down, so holding it there starts no sound.
  s->onStylusMove(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 450, 10));
  g_played.clear();
  s->update(0.1f);
  EXPECT_EQ(g_played, std::vector<std::string>{});
  EXPECT_TRUE(s->isRibbonHovered());
  s->onStylusMove(StylusEvent(BUTTON_LEFT, StylusEvent::KIND_MOVE, 450, 300));
  s->update(0.1f);
  EXPECT_EQ(g_played, std::vector<std::string>{kRibbonUpSound});
  EXPECT_TRUE(s->isRibbonHovered());  // it stays set
  EXPECT_LT(button->getPosition().y, -5.0f);
}

TEST_F(GameStateHudTest, LowQualityFadesTheEffectLayersOutAtTwoPerSecondAndKeepsTheSparkle) {
  GameState* s = push("Credits");
  UILayer* glow = layer(s, "Glow");
  UILayer* dust = layer(s, "Dust");
  GameState::setEffectLayerFade(1.0f, 2.0f);
  // At 2 per second a frame changes the opacity by 0.2, so six frames reach full opacity from any
  // start.
  for (int frame = 0; frame < 6; ++frame) s->update(0.1f);
  EXPECT_EQ(EffectLayers::get().opacity, 1.0f);
  EXPECT_EQ(actor(s, "Glow", "light")->getColor()[3], 255);
  EXPECT_TRUE(glow->isVisible() && glow->isActive() && dust->isVisible() && dust->isActive());
  // Hidden glow: the dust alone.
  EffectLayers::get().hideGlow = 1;
  GameState::setEffectLayerFade(0.9f, 2.0f);
  s->update(0.1f);
  EXPECT_FALSE(glow->isVisible() || glow->isActive());
  EXPECT_TRUE(dust->isVisible() && dust->isActive());
  // The glow must be shown again before the fade, as its visibility is checked halfway through.
  EffectLayers::get().hideGlow = 0;

  ProfileStore::getInstance()->setRenderQuality(0.6f);
  s->update(0.1f);
  // The fade to 0.9 above left the opacity there, and one more step of 0.2 gives 0.7. The alpha is
  // then 0.7 times 255, which is 178.5, cut to 178.
  EXPECT_NEAR(EffectLayers::get().opacity, 0.7f, 1e-6f);
  EXPECT_EQ(actor(s, "Dust", "mote")->getColor()[3], 178);
  EXPECT_TRUE(glow->isVisible());
  // From 0.7 the steps give 0.5, 0.3 and 0.1, and the fourth stops at 0 instead of passing it.
  // Only then are the layers hidden and made inactive.
  for (int frame = 0; frame < 4; ++frame) s->update(0.1f);
  EXPECT_EQ(EffectLayers::get().opacity, 0.0f);
  EXPECT_EQ(actor(s, "Glow", "light")->getColor()[3], 0);
  EXPECT_FALSE(glow->isVisible() || glow->isActive() || dust->isVisible() || dust->isActive());
  EXPECT_TRUE(actor(s, "CursorLayer", "CursorEffect")->isVisible());
  s->update(0.1f);
  EXPECT_FALSE(glow->isVisible());
}

// A copy of the render list as it is now, the layers drawn first at the front, so a smaller index
// means further beneath. It must be taken again after a push or pop.
std::vector<GxLayer*> drawOrder() {
  std::vector<GxLayer*> order;
  for (GxLayer* l : GraphicsManager::getInstance()->getRenderList()) order.push_back(l);
  return order;
}

// A layer that is not listed gives the size of the list, one past the last real index.
size_t at(const std::vector<GxLayer*>& order, GxLayer* l) {
  return static_cast<size_t>(std::find(order.begin(), order.end(), l) - order.begin());
}

TEST_F(GameStateHudTest, EachStateDrawsTheSharedLayersJustBeneathItsCursorLayer) {
  GameState* owner = push("Credits");
  addState("Journal", R"(<UILayer id="GameLayer"/><UILayer id="CursorLayer"/>)");
  // This state has no effect layers of its own, so the ones found under its cursor layer are the
  // owner's, moved there.
  GameState* next = push("Journal");
  UILayer* dust = layer(owner, "Dust");
  UILayer* glow = layer(owner, "Glow");
  std::vector<GxLayer*> order = drawOrder();
  EXPECT_EQ(at(order, dust) + 1, at(order, glow));
  EXPECT_EQ(at(order, glow) + 1, at(order, layer(next, "CursorLayer")));
  EXPECT_LT(at(order, layer(next, "GameLayer")), at(order, dust));
  games().popStates(1);
  // The pop is handed to the stack in one frame and has taken effect by the next.
  frame(2);
  order = drawOrder();
  EXPECT_EQ(at(order, dust) + 1, at(order, glow));
  EXPECT_EQ(at(order, glow) + 1, at(order, layer(owner, "CursorLayer")));
}

// The owner of "Glow" and "Dust" rebuilt by "reload": the records follow
// into its new manager and no frame touches the old layers.
TEST_F(GameStateHudTest, AReloadedOwnerOfTheEffectLayersLeavesNothingFreedInUse) {
  GameState* owner = push("Credits");
  GameState::setEffectLayerFade(1.0f, 2.0f);
  for (int i = 0; i < 3; ++i) owner->update(0.1f);
  UICommand reload;
  reload.setCommand(KivWString("reload"));
  owner->onCommand(reload);
  frame(2);
  ASSERT_EQ(top(), owner);
  // The shared records must point into the manager built by the reload. Had they kept the old one,
  // the updates and rendered frames below would reach layers that no longer exist.
  EXPECT_EQ(EffectLayers::get().owner, owner->getUIManager());
  EXPECT_EQ(EffectLayers::get().glow->layer, layer(owner, "Glow"));
  GameState::setEffectLayerFade(1.0f, 2.0f);
  for (int i = 0; i < 10; ++i) {
    owner->update(0.1f);
    GraphicsManager::getInstance()->renderFrame(16);
  }
  EXPECT_EQ(actor(owner, "Glow", "light")->getColor()[3], 255);
  EXPECT_NE(actor(owner, "GameLayer", "CursorGlow"), nullptr);
  // A state pushed over it shares the new layers.
  addState("Journal", R"(<UILayer id="GameLayer"/><UILayer id="CursorLayer"/>)");
  GameState* next = push("Journal");
  // Ten frames are twice what a full fade at 2 per second takes. Only the upper state is updated,
  // yet the layer that fades out belongs to the state beneath.
  ProfileStore::getInstance()->setRenderQuality(0.5f);
  for (int i = 0; i < 10; ++i) {
    next->update(0.1f);
    GraphicsManager::getInstance()->renderFrame(16);
  }
  EXPECT_FALSE(layer(owner, "Glow")->isVisible());
}

// The demo menu's stopwatch: the hands of the demo sheet at the wall clock,
// or at the elapsed part of the hour in a hard game, and held there.
class DemoHudTest : public GameStateHudTest {
 protected:
  void SetUp() override {
    GameStateHudTest::SetUp();
    ResourceManager::getInstance()->setDataPath(KivWString(std::string(KIV_SOURCE_ROOT) + "/demo/"));
    // The sprite and picture resources (the fixture's UI classes stay).
    const UIClassRegistration ui = setUIClassRegistration({});
    registerGraphicsClasses();
    // setUIClassRegistration() returns the hooks it replaces, so they can be emptied while the
    // graphics classes register and then put back unchanged.
    setUIClassRegistration(ui);
    for (const char* package : {"Common", "States"})
      ResourceManager::getInstance()->loadPackage(KivWString(package));
  }
  void TearDown() override {
    // The same exchange as in SetUp, so that removing the graphics classes leaves the UI classes
    // for the base fixture to clear away.
    const UIClassRegistration ui = setUIClassRegistration({});
    unregisterGraphicsClasses();
    setUIClassRegistration(ui);
    GameStateHudTest::TearDown();
  }
  // Gives -1 when the actor is no button or shows no animation, a frame no test expects, so such a
  // hand fails the comparison instead of crashing.
  static float shownFrame(UIActor* hand) {
    auto* button = dynamic_cast<UIActorButton*>(hand);
    GxAnim2DSprite* anim = button ? button->getSprite()->getCurrentAnim() : nullptr;
    return anim ? anim->getFrame() : -1.0f;
  }
  // Setting the hands and rendering alternate as in play, so the frame read afterwards is one that
  // has been through drawing.
  void drawnFrames(GameState* s, int n) {
    for (int i = 0; i < n; ++i) {
      s->updateStopwatch();
      GraphicsManager::getInstance()->renderFrame(16);
    }
  }
};

TEST_F(DemoHudTest, TheHandsShowTheTimeAndStandStill) {
  GameState* menu = push("MainMenu");
  ASSERT_NE(menu, nullptr);
  UIActor* longHand = actor(menu, "HudLayer", "arrow");
  UIActor* shortHand = actor(menu, "HudLayer", "arrowshort");
  ASSERT_NE(shortHand, nullptr);
  g_hour = 3;
  g_minute = 30;
  setHard(false);
  drawnFrames(menu, 3);
  // The dial has 30 frames to a mark, so 30 minutes stand at 900. The short hand's 510 is 17
  // marks: 15 for three hours and 2 for the half hour, at twelve minutes a mark and rounded down.
  EXPECT_EQ(shownFrame(longHand), 900.0f);
  EXPECT_EQ(shownFrame(shortHand), 510.0f);
  // Rendering without updateStopwatch() would carry a running animation onward, so an unchanged
  // frame shows that the hand is held.
  for (int i = 0; i < 5; ++i) GraphicsManager::getInstance()->renderFrame(16);
  EXPECT_EQ(shownFrame(shortHand), 510.0f);
  setHard(true);
  menu->setTimeLeft(65.4f);
  drawnFrames(menu, 2);
  // With 65.4 seconds left, 3534.6 of the hour's 3600 have passed, which is 58 minutes and 54
  // seconds. In a hard game the long hand shows the seconds, 54 times 30, and the short one the
  // minutes, 58 times 30.
  EXPECT_EQ(shownFrame(longHand), 1620.0f);
  EXPECT_EQ(shownFrame(shortHand), 1740.0f);
}

}  // namespace
