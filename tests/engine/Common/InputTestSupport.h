// Recording listeners and a frame driver shared by the input manager tests.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "EventManager.h"
#include "InputListener.h"
#include "KeyboardManager.h"
#include "StylusManager.h"
#include "Memory.h"
#include "ClassHash.h"

// One kernel pass over the task list: every task's update, then its dispatch.
inline void runFrame(unsigned ms = 16) { EventManager::getInstance()->update(ms); }

// Ends the engine's side of a test: the task list deletes the managers.
inline void shutDownInput() {
  EventManager::deleteInstance();
  KeyboardManager::releaseInstance();
  StylusManager::releaseInstance();
}

inline std::string keyText(const char* what, const KeyEvent& e) {
  std::string s = std::string(what) + " " + (keyName(e.key) ? keyName(e.key) : "?");
  if (e.character) s += " " + std::to_string(e.character);
  return s;
}

struct KeyRecorder : KeyListener {
  explicit KeyRecorder(std::vector<std::string>* shared = nullptr, std::string tag = "")
      : out(shared ? shared : &own), tag(std::move(tag)) {}
  void onKeyDown(KeyEvent e) override { record("down", e, KeyEvent::KIND_PRESS); }
  void onKeyUp(KeyEvent e) override { record("up", e, KeyEvent::KIND_RELEASE); }
  void onKeyChar(KeyEvent e) override { record("char", e, KeyEvent::KIND_CHAR); }
  void record(const char* what, const KeyEvent& e, uint16_t kind) {
    out->push_back(tag + keyText(what, e));
    kinds.push_back(e.kind == kind);
    if (hook) hook(what, e);
  }
  std::vector<std::string> own;
  std::vector<std::string>* out;
  std::vector<bool> kinds;  // whether every event carried the kind of its callback
  std::string tag;
  std::function<void(const char*, const KeyEvent&)> hook;
};
