// The UI command words every game state understands (sounds, states,
// parameters, profile data, layers, animations, sliders) and the events of
// onUIEvent (keys, "command=", the popup events, forwarding to a state of
// another class).
#include <algorithm>
#include <cmath>

#include "ActorAnimation.h"
#include "AudioManager.h"
#include "ClassHash.h"
#include "EffectLayers.h"
#include "GameManager.h"
#include "GameShellHooks.h"
#include "GameState.h"
#include "GameUIManager.h"
#include "GraphicsManager.h"
#include "InputEvent.h"
#include "KivLog.h"
#include "LayerListing.h"
#include "ProfileStore.h"
#include "UIActor.h"
#include "UIAttribute.h"
#include "UICommand.h"
#include "UILayer.h"
#include "UIText.h"
#include "XmlResource.h"

namespace {

// A missing parameter becomes an empty string, so a command with too few items still runs without
// reading past the array.
KivWString item(const KivArray<KivWString>& items, unsigned i) {
  return i < items.count() ? items[i] : KivWString();
}

// The fallback stands in for a missing item and for an empty one alike. With "playSound" and only
// a name given, both numbers are 0.
int intItem(const KivArray<KivWString>& items, unsigned i, int fallback) {
  return i < items.count() && items[i].length() > 0 ? parseSaturatingInt(items[i]) : fallback;
}

bool is(const UICommand& command, const char* word) { return command.getCommand() == KivWString(word); }

// Null for an unknown id, for a record without a layer and for a missing manager, so one test
// covers all three.
UILayer* knownLayer(GameUIManager* manager, const KivWString& id) {
  UILayerPtr* record = manager ? manager->findLayerPtr(id) : nullptr;
  return record ? record->layer : nullptr;
}

// The actor of that id; a layer of that id is no actor (one line).
UIActor* knownActor(GameUIManager* manager, const KivWString& id, const char* word) {
  // An unknown id is passed over silently; only an object of the wrong kind is logged.
  UIObject* object = manager ? manager->getUIObject(id) : nullptr;
  if (!object) return nullptr;
  auto* actor = dynamic_cast<UIActor*>(object);
  if (!actor) KIV_LOG("\"%s\": \"%s\" is no actor", word, KivWStringToChar(id).c_str());
  return actor;
}

// The slider's "bounds" x, y, w, h; false when it has fewer than four
// finite numbers.
bool sliderBounds(const UIActor* slider, float out[4]) {
  // The output may be partly written when the answer is false, so it is used only after true.
  const UIAttribute* bounds = slider->findAttribute("bounds", 1);
  if (!bounds) return false;
  KivArray<float> numbers;
  bounds->getValueFloatArray(numbers);
  if (numbers.count() < 4) return false;
  for (unsigned i = 0; i < 4; ++i) {
    if (!std::isfinite(numbers[i])) return false;
    out[i] = numbers[i];
  }
  return true;
}

// Whether the id names the dragged slider (looked up without a line: the
// drag itself was started through it).
bool isDraggedSlider(GameUIManager* manager, const UIActor* dragged, const KivWString& id) {
  // An unknown id gives null, which would equal a null dragged pointer; callers therefore check
  // that a drag is running first.
  return manager && dynamic_cast<UIActor*>(manager->getUIObject(id)) == dragged;
}

// Set while an event is handed to another state: it is forwarded once.
bool g_forwarding = false;

// Clears the flag however the receiver's handler is left. Writing false instead of restoring the
// old value is enough, because forwardEvent does not open a second scope while one is open.
struct ForwardingScope {
  ForwardingScope() { g_forwarding = true; }
  ~ForwardingScope() { g_forwarding = false; }
  ForwardingScope(const ForwardingScope&) = delete;
  ForwardingScope& operator=(const ForwardingScope&) = delete;
};

}  // namespace

// The answer is dropped here. A screen that overrides onCommand can call runCommand itself and use
// false to try its own words.
void GameState::onCommand(UICommand& command) { runCommand(command); }

bool GameState::runCommand(UICommand& command) {
  KivArray<KivWString> items;
  // A command without a parameter may give a null pointer, which is replaced by an empty text
  // before splitting.
  parseStringArray(command.getParamChars() ? command.getParamChars() : "", items);
  if (is(command, "playSound")) {
    AudioManager::getInstance()->playSound(item(items, 0), intItem(items, 1, 0), intItem(items, 2, 0));
  } else if (is(command, "stopSound")) {
    AudioManager::getInstance()->stopSound(item(items, 0), intItem(items, 1, 0), 1);
  } else if (is(command, "playMusic")) {
    AudioManager::getInstance()->playMusic(item(items, 0), intItem(items, 1, 0), intItem(items, 2, 0));
  } else if (is(command, "stopMusic")) {
    AudioManager::getInstance()->stopMusic(item(items, 0), intItem(items, 1, 0), true);
  } else if (is(command, "push")) {
    const KivWString mode = items.count() > 1 ? items[1] : KivWString("belowstate");
    const KivWString name = item(items, 0);
    // The state to push is named by the hash of its class name, the same form handleKeyEvent
    // compares with getClassID.
    GameManager::getInstance()->pushState(name.hash(), mode, KivWString());
  } else if (is(command, "pop")) {
    // Zero or fewer pops ask for nothing.
    const int n = command.getParamInt();
    // Without the test, -1 would turn into 4294967295 pops in the cast.
    if (n > 0) GameManager::getInstance()->popStates(static_cast<uint32_t>(n));
  } else if (is(command, "show")) {
    const KivWString mode = items.count() > 1 ? items[1] : KivWString("belowstate");
    GameManager::getInstance()->pushShowScreen(item(items, 0), mode);
  } else if (is(command, "refresh")) {
    GameManager::getInstance()->refresh = 1;
  } else if (is(command, "reload")) {
    // Only raises the flag. The UI manager is rebuilt in resume, not while one of its own events
    // may still be running.
    GameManager::getInstance()->reload = 1;
  } else if (is(command, "setParam")) {
    // Uses the parameter whole, not the split items, as setKeyValue and setProfileData do.
    setPushParameter(command.getParam());
  } else if (is(command, "quitGame")) {
    GameShellHooks::quit();
  } else if (is(command, "setKeyValue")) {
    GameManager::getInstance()->setParameter(command.getParam());
  } else if (is(command, "setProfileData")) {
    setProfileData(command.getParam());
  } else {
    return runLayerCommand(command);
  }
  return true;
}

// True means that the word is known, not that something happened: an unknown layer or actor id
// still answers true.
bool GameState::runLayerCommand(UICommand& command) {
  if (is(command, "removeLayer")) {
    if (UILayer* layer = knownLayer(m_pUIManager, command.getParam())) {
      // The layer only leaves the drawing list. It stays in the UI manager, where insertLayer can
      // find it again.
      layer->setActive(false);
      if (GraphicsManager* graphics = GraphicsManager::existingInstance()) graphics->removeLayer(layer);
    }
  } else if (is(command, "insertLayer")) {
    if (UILayer* layer = knownLayer(m_pUIManager, command.getParam())) {
      listLayerOnce(layer);
      layer->setActive(true);
      GraphicsManager* graphics = GraphicsManager::existingInstance();
      // The newly listed layer could cover the cursor, so the cursor layer is brought to the front
      // last.
      if (graphics && m_pCursorLayer && m_pCursorLayer->layer)
        graphics->bringLayerToFront(m_pCursorLayer->layer);
    }
  } else if (is(command, "enableLayer")) {
    // Unlike insertLayer, this does not list the layer, so it suits one that is already listed.
    if (UILayer* layer = knownLayer(m_pUIManager, command.getParam())) {
      layer->setActive(true);
      layer->setVisible(true);
    }
  } else if (is(command, "disableLayer")) {
    dimLayer(knownLayer(m_pUIManager, command.getParam()));
  } else if (is(command, "setAnim")) {
    // An actor is found only through a manager, so the manager is not null inside the condition.
    if (UIActor* actor = knownActor(m_pUIManager, command.getTarget(), "setAnim"))
      playActorAnimation(actor, m_pUIManager->findAnimation(command.getParam()));
  } else if (is(command, "startDragSlider")) {
    startDragSlider(command.getParam());
  } else if (is(command, "endDragSlider")) {
    endDragSlider(command.getParam());
  } else if (is(command, "dragSlider")) {
    dragSlider(command.getParam());
  } else if (is(command, "debug")) {
    // Data may name it; it does nothing.
  } else {
    return false;
  }
  return true;
}

// ---- sliders

void GameState::startDragSlider(const KivWString& id) {
  // One drag at a time: a second start is ignored until endDragSlider clears the pointer.
  if (m_slider.dragged) return;
  UIActor* slider = knownActor(m_pUIManager, id, "startDragSlider");
  float bounds[4];
  // Bounds and target are both required up front, the first to limit the movement and the second
  // to address the events.
  if (!slider || !sliderBounds(slider, bounds) || !slider->findAttribute("target", 1)) return;
  const Vector2 at = slider->getPosition();
  m_slider.dragged = slider;
  m_slider.start[0] = at.x;
  m_slider.start[1] = at.y;
  // Remembers where on the slider the pointer took hold, so it does not jump. With the slider at
  // 100 and the pointer at 108 the grab is 8, and a pointer at 150 later puts the slider at 142.
  m_slider.grab[0] = m_pointer[0] - at.x;
  m_slider.grab[1] = m_pointer[1] - at.y;
  sendSliderEvent("startDragSlider", slider);
}

void GameState::dragSlider(const KivWString& id) {
  UIActor* slider = m_slider.dragged;
  float bounds[4];
  // Bounds are read anew on each drag step. An id other than the dragged slider's is ignored.
  if (!slider || !isDraggedSlider(m_pUIManager, slider, id) || !sliderBounds(slider, bounds)) return;
  const Vector2 at = slider->getPosition();
  float moved[2] = {at.x, at.y};
  for (int axis = 0; axis < 2; ++axis) {
    // The range is shifted by the grab so that pointer positions can be compared. With bounds x
    // 100, width 200 and grab 8 it is 108 to 308: a pointer at 158 puts the slider at 150 with
    // value 0.25, and one at 400 puts it at 300 with value 1.
    const float lo = bounds[axis] + m_slider.grab[axis];
    const float hi = lo + bounds[axis + 2];
    // A negative width would make hi less than lo, which std::clamp does not allow; the larger of
    // the two pins the slider to lo instead.
    const float clamped = std::clamp(m_pointer[axis], lo, std::max(lo, hi));
    const float to = clamped - m_slider.grab[axis];
    // Numbers near the float range's end would move the slider to infinity:
    // that axis stays as it is.
    if (!std::isfinite(hi) || !std::isfinite(to)) continue;
    // With no width on this axis the value keeps what it had, which also avoids dividing by zero.
    if (lo < hi) m_slider.value[axis] = (clamped - lo) / (hi - lo);
    moved[axis] = to;
  }
  // Position and value are both updated before the event goes out, so its handler reads the new
  // state through getSliderDrag.
  slider->setPosition(Vector2(moved[0], moved[1]));
  sendSliderEvent("dragSlider", slider);
}

void GameState::endDragSlider(const KivWString& id) {
  UIActor* slider = m_slider.dragged;
  if (!slider || !isDraggedSlider(m_pUIManager, slider, id)) return;
  // The drag is closed before the event is sent, so a handler sees it as ended and can begin
  // another one.
  m_slider.lastReleased = slider;
  m_slider.dragged = nullptr;
  sendSliderEvent("endDragSlider", slider);
}

// Enters through the state's own virtual onUIEvent, so the screen can handle it first. By default
// it ends in forwardEvent, which passes it to the state named by "target"; an empty target goes
// nowhere.
void GameState::sendSliderEvent(const char* name, UIActor* slider) {
  const UIAttribute* target = slider->findAttribute("target", 1);
  KivUIEvent::UIEvent event;
  event.event = KivWString(name);
  event.target = target ? target->getValue() : KivWString();
  onUIEvent(event);
}

void GameState::setProfileData(const KivWString& parameter) {
  ProfileStore* store = ProfileStore::getInstance();
  const int equals = parameter.find(KivWString("="));
  // A parameter without "=" deletes the key. With one, "sound=true" stores a bool, while
  // "sound=on" stores the string "on".
  if (equals < 0) {
    store->removeData(parameter);
    return;
  }
  const KivWString key = parameter.substring(0, equals);
  const KivWString value = parameter.substring(equals + 1, static_cast<int>(parameter.length()));
  if (value == KivWString("true"))
    store->setBool(key, true);
  else if (value == KivWString("false"))
    store->setBool(key, false);
  else
    store->setString(key, value);
}

// The first step that applies ends the handling, so key presses, commands and popup events are not
// forwarded to another state.
void GameState::onUIEvent(KivUIEvent::UIEvent& event) {
  if (handleKeyEvent(event)) return;
  static const KivWString prefix("command=");
  if (event.event.matchesAt(prefix, 0)) {
    // "command=show,States/ExitScreen.xml" gives the word "show" and the parameter
    // "States/ExitScreen.xml". Fields after the second are ignored.
    const KivWString first = event.event.getField(0, u',');
    UICommand command;
    command.setCommand(first.substring(static_cast<int>(prefix.length()), static_cast<int>(first.length())));
    command.setTarget(event.target);
    if (event.event.countFields(u',') > 1) {
      const KivWString param = event.event.getField(1, u',');
      command.setParam(KivWStringToChar(param).c_str());
    }
    // Virtual, so words added by a concrete screen work from UI events too.
    onCommand(command);
    return;
  }
  if (handlePopupEvent(event)) return;
  forwardEvent(event);
}

bool GameState::handleKeyEvent(const KivUIEvent::UIEvent& event) {
  if (!(event.event == KivWString("buttonPress")) || !(event.target == KivWString("GameLayer"))) return false;
  // Only the low byte of the code is compared; an event without a parameter counts as key 0.
  const unsigned key = event.param ? (event.param->getCode() & 0xFFu) : 0u;
  if (key == KEY_F4) {
    GameShellHooks::quit();
  } else if (key == KEY_ESCAPE) {
    const bool intro = getClassID() == KivWString("IntroScreen").hash();
    // The exit screen is recognised by the key of its XML resource, so Escape does not stack a
    // second one on top of it.
    const bool exitScreen = m_pStateXml && m_pStateXml->getMapEntry() &&
                            m_pStateXml->getMapEntry()->key.find(KivWString("ExitScreen")) >= 0;
    if (!intro && !exitScreen) showExitScreen();
  }
  // Every press on "GameLayer" counts as handled, including keys that do nothing here.
  return true;
}

bool GameState::handlePopupEvent(const KivUIEvent::UIEvent& event) {
  if (event.event == KivWString("fadeOutPopup")) {
    hideTooltip();
    // Only starts the fade; the popup stays in place until a "removePopup" event arrives.
    animateLayer(m_pPopupLayer, KivWString("fadeOut"));
    return true;
  }
  if (event.event == KivWString("removePopup")) {
    showTooltipAtPointer();
    removePopup();
    return true;
  }
  return false;
}

void GameState::forwardEvent(const KivUIEvent::UIEvent& event) {
  // The flag stops two states that name each other from passing one event back and forth without
  // end.
  if (event.target.length() == 0 || g_forwarding || m_orphaned) return;
  GameManager* games = GameManager::existingInstance();
  GameState* receiver = games ? games->findStateByName(event.target) : nullptr;
  if (!receiver) return;
  // The handler takes a reference it may change, so the receiver gets a copy and the sender's
  // event stays as it was.
  KivUIEvent::UIEvent copy = event;
  ForwardingScope once;
  receiver->onUIEvent(copy);
}
