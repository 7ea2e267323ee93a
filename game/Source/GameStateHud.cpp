// The furniture every game state draws around its content: the HUD
// (stopwatch, time-remaining text, pause ribbon), the software cursor with
// its glow and sparkle, the delayed click of a press and the shared "Glow"
// and "Dust" layers. The arithmetic lives in HudRules.
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "AudioManager.h"
#include "EffectLayers.h"
#include "GameDataNames.h"
#include "GameManager.h"
#include "GameShellHooks.h"
#include "GameState.h"
#include "GameUIManager.h"
#include "GraphicsManager.h"
#include "HudRules.h"
#include "KivLog.h"
#include "LocalClock.h"
#include "ProfileStore.h"
#include "Random.h"
#include "StringManager.h"
#include "UIActor.h"
#include "UIActorButton.h"
#include "UIActorText.h"
#include "UICommand.h"
#include "UILayer.h"

namespace {

// Gives null both for a missing record and for a record whose layer is not loaded, so callers have
// a single pointer to test.
UILayer* loadedLayer(const UILayerPtr* record) { return record ? record->layer : nullptr; }

// A fixed-name actor of the wrong class counts as missing: one line per
// name (the ids of kActorKinds) for the whole run.
void logWrongKind(const char* id, const char* wanted) {
  // The flags are static, so they outlast any one game state. An id that is not in kActorKinds
  // matches no entry and is not logged at all.
  static bool logged[std::size(kActorKinds)] = {};
  for (size_t i = 0; i < std::size(kActorKinds); ++i) {
    if (std::strcmp(kActorKinds[i].id, id) != 0) continue;
    if (!logged[i]) KIV_LOG("The actor \"%s\" is no %s: left alone", id, wanted);
    logged[i] = true;
  }
}

// A null actor passes through without a log line; an actor of another class also gives null, but
// is reported. Either way the caller just skips the actor.
template <class Kind>
Kind* ofKind(UIActor* actor, const char* id, const char* wanted) {
  if (!actor) return nullptr;
  Kind* typed = dynamic_cast<Kind*>(actor);
  if (!typed) logWrongKind(id, wanted);
  return typed;
}

void stopRibbonSounds(AudioManager* audio) {
  audio->stopSound(KivWString(kRibbonDownSound), 0, 0);
  audio->stopSound(KivWString(kRibbonUpSound), 0, 0);
}

// Scales an opacity to an alpha byte by cutting off the fraction: 0.5 gives 127.5 and so 127,
// while 1.2 gives 306 and is held at 255. The limits come before the cast because converting an
// out-of-range float to uint8_t is undefined. The negated test also sends NaN to 0.
uint8_t alphaOf(float opacity) {
  const float a = std::trunc(opacity * 255.0f);
  return static_cast<uint8_t>(!(a > 0.0f) ? 0.0f : a >= 255.0f ? 255.0f : a);
}

}  // namespace

// ---- HUD

UIActor* GameState::hudActor(UIActor* actor) const {
  // The actor pointers kept by initHud may outlive their place in the layer. They are handed back
  // only while the loaded HUD layer still contains them, so callers must use the result and not
  // the member.
  UILayer* hud = loadedLayer(m_pHudLayer);
  return actor && hud && hud->contains(actor) ? actor : nullptr;
}

UIActor* GameState::findHudActor(const char* id) const {
  UILayer* hud = loadedLayer(m_pHudLayer);
  return hud ? hud->getActor(KivWString(id)) : nullptr;
}

// Finds the HUD layer and its actors once; the update methods then go through hudActor to use
// them. Without a UI manager or a loaded layer the actor pointers become null, which those methods
// accept.
void GameState::initHud() {
  m_pHudLayer = m_pUIManager ? m_pUIManager->findLayerPtr(KivWString("HudLayer")) : nullptr;
  if (loadedLayer(m_pHudLayer)) showLayer(m_pHudLayer);
  m_pTimeRemaining = ofKind<UIActorText>(findHudActor("timeRemaining"), "timeRemaining", "text actor");
  m_pPauseButton = findHudActor("pauseButton");
  m_pPauseText = findHudActor("pauseText");
  // Keeps the vertical distance from button to text so that updateRibbon can move both together: a
  // button at y -100 and a text at y -60 give 40. If either actor is missing, the old offset
  // stays.
  if (m_pPauseButton && m_pPauseText)
    m_pauseTextOffset = HudRules::wholePart(m_pPauseText->getPosition().y - m_pPauseButton->getPosition().y);
  // Neither ribbon target (-100 or -5) equals 0, so the first updateRibbon that finds the button
  // sees a change and starts a sound.
  m_lastRibbonTarget = 0;
  m_ribbonHovered = 0;
}

bool GameState::isHardGame() {
  return ProfileStore::getInstance()->getString(KivWString("profile.difficulty")) == KivWString("hard");
}

void GameState::normaliseTimer() { HudRules::normaliseTimer(isHardGame(), m_timeLimit, m_timeLeft); }

void GameState::updateStopwatch() {
  int hour = 0;
  int minute = 0;
  const bool hard = isHardGame();
  // A hard game does not read the clock, so hour and minute go in as 0 beside the time left.
  if (!hard) LocalClock::now(&hour, &minute);
  const HudRules::HandFrames frames = HudRules::stopwatchFrames(hard, m_timeLeft, hour, minute);
  const std::pair<const char*, float> hands[] = {{"arrow", frames.longHand},
                                                 {"arrowshort", frames.shortHand}};
  for (const auto& [id, frame] : hands) {
    if (UIActorButton* hand = ofKind<UIActorButton>(findHudActor(id), id, "button")) {
      // The frame is set by hand and the animation then paused, so the hand stays on that frame
      // until the next update.
      hand->setSpriteAnimFrame(frame);
      hand->setPauseAnim(true);
    }
  }
}

void GameState::pauseStopwatchHands() {
  for (const char* id : {"arrow", "arrowshort"})
    if (UIActorButton* hand = ofKind<UIActorButton>(findHudActor(id), id, "button")) hand->setPauseAnim(true);
}

// Only an animation the UI manager has is played.
void GameState::playOn(UIActor* actor, const char* animation) {
  if (!actor || !m_pUIManager || !m_pUIManager->findAnimation(KivWString(animation))) return;
  UICommand play;
  play.setCommand(KivWString("playAnim"));
  play.setParam(animation);
  actor->handleUICommand(play);
}

void GameState::updateTimeRemaining() {
  // hudActor returns the base class, so the text type has to be recovered here; a null result also
  // ends the method.
  UIActorText* text = dynamic_cast<UIActorText*>(hudActor(m_pTimeRemaining));
  if (!text) return;
  // Outside a hard game the text is emptied and no fly animation is considered.
  if (!isHardGame()) {
    text->setText(KivWString());
    return;
  }
  const int s = HudRules::roundSeconds(m_timeLeft);
  KivWString format;
  if (!StringManager::getInstance()->lookup(KivWString("time_remaining_format"), format)) {
    // This runs on every update with a missing string, so the static flag limits the log to one
    // line.
    static bool logged = false;
    if (!logged) KIV_LOG("No string \"time_remaining_format\": the time left shows as %%d:%%02d");
    logged = true;
    format = KivWString("%d:%02d");
  }
  const std::string literal = std::string("$") + KivWStringToChar(format).c_str();
  // Time run out shows as 0:00, not as negative seconds ("0:-5").
  const int shown = s > 0 ? s : 0;
  // With 125 seconds left, 125 / 60 gives 2 and 125 % 60 gives 5, which the fallback format shows
  // as 2:05.
  text->setText(KivWString(getString(literal.c_str(), {shown / 60, shown % 60})));
  // The choice of animation is made from s, not from the clamped value, so a negative second still
  // arrives here as negative.
  switch (HudRules::timeRemainingFly(s, m_hudText.showInterval, m_hudText.redStart, m_hudText.redInterval,
                                     m_hudText.lastFlownSecond)) {
    case HudRules::Fly::Normal:
      playOn(text, "textFly");
      break;
    case HudRules::Fly::Red:
      playOn(text, "textFlyRed");
      break;
    case HudRules::Fly::None:
      break;
  }
}

void GameState::revealHud() {
  if (UILayer* hud = loadedLayer(m_pHudLayer))
    for (UIActor* actor : hud->getActors()) actor->setAlpha(255);
  playOn(hudActor(m_pTimeRemaining), "textFly");
}

// ---- cursor

void GameState::updateCursor() {
  UILayer* cursorLayer = loadedLayer(m_pCursorLayer);
  if (!cursorLayer) return;
  UILayer* gameLayer = loadedLayer(m_pGameLayer);
  const KivWString glowId("CursorGlow");
  UIActor* cursor = cursorLayer->getActor(KivWString("Cursor"));
  UIActor* effect = cursorLayer->getActor(KivWString("CursorEffect"));
  UIActor* glow = cursorLayer->getActor(glowId);
  // Moves the glow from the cursor layer to the game layer, unless that layer already has an actor
  // of this id. It is removed before it is added, and goes back to the cursor layer if adding
  // fails. Later calls no longer find it in the cursor layer and take it from the game layer
  // below.
  if (glow && gameLayer && gameLayer != cursorLayer && !gameLayer->getActor(glowId)) {
    cursorLayer->removeActor(glow);
    if (gameLayer->addActor(glow, glowId)) {
      glow->setEnabled(false);
    } else {
      cursorLayer->addActor(glow, glowId);
    }
  } else if (!glow && gameLayer) {
    glow = gameLayer->getActor(glowId);
  }

  // The game layer is the virtual screen unless it renders into a target.
  const StylusEvent& last = GameManager::getInstance()->lastPointer;
  const float width = gameLayer ? float(gameLayer->getWidth()) : 1024.0f;
  const float height = gameLayer ? float(gameLayer->getHeight()) : 768.0f;
  // Keeps the position 15 units short of the right edge and 20 short of the bottom: at 1024 by 768
  // the largest point is (1009, 748). Only these two sides are limited.
  const Vector2 p(std::fmin(float(last.x), width - 15.0f), std::fmin(float(last.y), height - 20.0f));

  ProfileStore* settings = ProfileStore::getInstance();
  EffectLayers& shared = EffectLayers::get();
  if (cursor) {
    const bool settingOn = settings->getCursorSetting() > 0.5f;
    // The shared flag remembers what was last set, so setCursor is called on a change of the
    // setting and not on every update. The drawn cursor is visible exactly when the setting is
    // off.
    if ((shared.systemCursorShown != 0) != settingOn) {
      GameShellHooks::setCursor(settingOn ? "CURSOR" : "BLANK");
      shared.systemCursorShown = settingOn ? 1 : 0;
    }
    cursor->setVisible(!settingOn);
    cursor->setAnimation(nullptr);
    const uint8_t white[4] = {255, 255, 255, 255};
    cursor->setColor(white);
    cursor->setAnchorOffset(p);
  }
  if (glow) {
    Random* random = Random::getInstance();
    // Three parts of the old value to one part of the new soften the flicker: an old 0.8 and a
    // random 0.4 give (2.4 + 0.4) / 4 = 0.7. The values are shared, so the flicker runs on from
    // one game state to the next.
    shared.glowColourFlicker = (3.0f * shared.glowColourFlicker + random->nextFloat()) / 4.0f;
    uint8_t colour[4];
    HudRules::glowColour(shared.glowColourFlicker, m_cursorGlow, colour);
    glow->setColor(colour);
    const float q = random->range(1.0f, 1.05f);
    shared.glowScaleFlicker = (3.0f * shared.glowScaleFlicker + q) / 4.0f;
    glow->setScale(Vector2(1.5f * shared.glowScaleFlicker, 1.5f * q));
    glow->setAnchorOffset(p);
  }
  if (effect) {
    effect->setVisible(settings->getRenderQuality() > 0.5f);
    effect->setAnchorOffset(Vector2(p.x + 20.0f, p.y + 20.0f));
  }
}

// ---- click sounds

void GameState::updateClickSounds(float seconds) {
  if (HudRules::clickStep(m_clickCooldown, seconds, m_pressPending != 0, m_clickSuppressed != 0)) {
    const int chosen = HudRules::pickClick(*Random::getInstance());
    AudioManager::getInstance()->playSound(KivWString(kClickSounds[chosen]), 0, 0);
  }
  // Both flags are cleared whether or not a sound was played, and only after clickStep has
  // received them. A press or a suppression therefore counts for one update.
  m_pressPending = 0;
  m_clickSuppressed = 0;
}

KivWString GameState::randomNegativeClickSound() {
  return KivWString(kNegativeClickSounds[HudRules::pickNegativeClick(*Random::getInstance())]);
}

// ---- pause ribbon

void GameState::updateRibbon(float seconds) {
  UIActor* button = hudActor(m_pPauseButton);
  if (!button) return;
  // The ribbon heads for y -100 when raised and for -5 when lowered. The target is chosen afresh
  // on each call, so it rises again once neither condition below holds.
  int32_t target = -100;
  if (button->hitTest(m_pointer[0], m_pointer[1])) {
    target = -5;
    m_ribbonHovered = 1;
  }
  // Lowers the ribbon by itself early in the game: with a limit of 300 and 296 left, 4 seconds
  // have passed and the target is -5. Exactly 3 or 8 seconds do not count.
  const float elapsed = m_timeLimit - m_timeLeft;
  if (elapsed > 3.0f && elapsed < 8.0f) target = -5;
  const Vector2 at = button->getPosition();
  // The step is a share of the remaining distance, so the ribbon slows as it arrives. From -100
  // towards -5 in 0.02 seconds it moves 95 * 0.02 * 4 = 7.6, to -92.4.
  const float step = (float(target) - at.y) * seconds * 4.0f;
  button->setPosition(Vector2(at.x, at.y + step));
  if (UIActor* text = hudActor(m_pPauseText))
    text->setPosition(Vector2(text->getPosition().x, at.y + step + float(m_pauseTextOffset)));

  EffectLayers& shared = EffectLayers::get();
  AudioManager* audio = AudioManager::getInstance();
  // A new target silences both sounds before starting its own, so a ribbon that turns round
  // halfway does not play the two together.
  if (target != m_lastRibbonTarget) {
    stopRibbonSounds(audio);
    audio->playSound(KivWString(target == -5 ? kRibbonDownSound : kRibbonUpSound), 0, 0);
    shared.ribbonSoundPlaying = 1;
  } else if (shared.ribbonSoundPlaying && std::fabs(step) < 0.001f) {
    // The ribbon has practically arrived: at 0.02 seconds per update, a step below 0.001 means
    // less than 0.0125 left to go. Clearing the flag keeps the stop from being repeated on every
    // later update.
    stopRibbonSounds(audio);
    shared.ribbonSoundPlaying = 0;
  }
  m_lastRibbonTarget = target;
}

// ---- shared effect layers

void GameState::updateEffectLayers(float seconds) {
  EffectLayers& shared = EffectLayers::get();
  if (!shared.glow && !shared.dust) return;
  const float quality = ProfileStore::getInstance()->getRenderQuality();
  // When the fade step returns false, the layers keep the alpha and visibility they have.
  if (!HudRules::effectFadeStep(shared.opacity, shared.target, shared.rate, quality, seconds)) return;
  const uint8_t alpha = alphaOf(shared.opacity);
  for (UILayerPtr* record : {shared.dust, shared.glow}) {
    UILayer* layer = loadedLayer(record);
    if (!layer) continue;
    for (UIActor* actor : layer->getActors()) actor->setAlpha(alpha);
    // At opacity 0 both layers are hidden and deactivated. hideGlow does the same to the glow
    // layer alone and leaves the dust showing.
    const bool shown = shared.opacity > 0.0f && !(record == shared.glow && shared.hideGlow);
    layer->setVisible(shown);
    layer->setActive(shown);
  }
}
