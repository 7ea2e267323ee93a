// The UI command words every game state understands, the "command=" events,
// and the software cursor.
#include <algorithm>

#include "AudioManager.h"
#include "ClassHash.h"
#include "EffectLayers.h"
#include "GameManager.h"
#include "GameShellHooks.h"
#include "GameState.h"
#include "GameUIManager.h"
#include "ProfileStore.h"
#include "UIActor.h"
#include "UICommand.h"
#include "UILayer.h"
#include "UIText.h"

namespace {

KivWString item(const KivArray<KivWString>& items, unsigned i) {
  return i < items.count() ? items[i] : KivWString();
}

int intItem(const KivArray<KivWString>& items, unsigned i, int fallback) {
  return i < items.count() && items[i].length() > 0 ? parseSaturatingInt(items[i]) : fallback;
}

bool is(const UICommand& command, const char* word) { return command.getCommand() == KivWString(word); }

}  // namespace

void GameState::onCommand(UICommand& command) { runCommand(command); }

bool GameState::runCommand(UICommand& command) {
  KivArray<KivWString> items;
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
    GameManager::getInstance()->pushState(name.hash(), mode, KivWString());
  } else if (is(command, "pop")) {
    // Zero or fewer pops ask for nothing.
    const int n = command.getParamInt();
    if (n > 0) GameManager::getInstance()->popStates(static_cast<uint32_t>(n));
  } else if (is(command, "show")) {
    const KivWString mode = items.count() > 1 ? items[1] : KivWString("belowstate");
    GameManager::getInstance()->pushShowScreen(item(items, 0), mode);
  } else if (is(command, "refresh")) {
    GameManager::getInstance()->refresh = 1;
  } else if (is(command, "reload")) {
    GameManager::getInstance()->reload = 1;
  } else if (is(command, "setParam")) {
    setPushParameter(command.getParam());
  } else if (is(command, "quitGame")) {
    GameShellHooks::quit();
  } else if (is(command, "setKeyValue")) {
    GameManager::getInstance()->setParameter(command.getParam());
  } else if (is(command, "setProfileData")) {
    setProfileData(command.getParam());
  } else {
    return false;
  }
  return true;
}

void GameState::setProfileData(const KivWString& parameter) {
  ProfileStore* store = ProfileStore::getInstance();
  const int equals = parameter.find(KivWString("="));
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

void GameState::onUIEvent(KivUIEvent::UIEvent& event) {
  static const KivWString prefix("command=");
  if (!event.event.matchesAt(prefix, 0)) return;
  const KivWString first = event.event.getField(0, u',');
  UICommand command;
  command.setCommand(first.substring(static_cast<int>(prefix.length()), static_cast<int>(first.length())));
  command.setTarget(event.target);
  if (event.event.countFields(u',') > 1) {
    const KivWString param = event.event.getField(1, u',');
    command.setParam(KivWStringToChar(param).c_str());
  }
  onCommand(command);
}

void GameState::updateCursor() {
  UILayer* cursorLayer = getCursorLayer() ? getCursorLayer()->layer : nullptr;
  if (!cursorLayer) return;
  const StylusEvent& last = GameManager::getInstance()->lastPointer;
  // The game layer is the virtual screen unless it renders into a target.
  const float x = std::min(static_cast<float>(last.x), 1024.0f - 15.0f);
  const float y = std::min(static_cast<float>(last.y), 768.0f - 20.0f);
  const bool settingOn = ProfileStore::getInstance()->getCursorSetting() > 0.5f;
  UIActor* cursor = cursorLayer->getActor(KivWString("Cursor"));
  if (!cursor) return;
  EffectLayers& shared = EffectLayers::get();
  if ((shared.systemCursorShown != 0) != settingOn) {
    GameShellHooks::setCursor(settingOn ? "CURSOR" : "BLANK");
    shared.systemCursorShown = settingOn ? 1 : 0;
  }
  cursor->setVisible(!settingOn);
  cursor->setAnimation(nullptr);
  const uint8_t white[4] = {255, 255, 255, 255};
  cursor->setColor(white);
  cursor->setAnchorOffset(Vector2(x, y));
}
