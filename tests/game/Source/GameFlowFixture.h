// A main menu over a game flow given as text: a temporary data and save
// root, the resource manager with the XML resources, a fresh settings store,
// a log capture and a recording game-flow host. The menu, the store and the
// resource manager are deleted after each test.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "DataWiring.h"
#include "GameFlowHost.h"
#include "KivWString.h"
#include "LogCapture.h"
#include "MainMenu.h"
#include "Memory.h"
#include "ProfileStore.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "TempFolder.h"
#include "XmlResource.h"

inline KivWString W(const char* text) { return KivWString(text); }
inline KivWString W(const std::string& text) { return KivWString(text.c_str()); }
inline std::string U(const KivWString& text) { return KivWStringToChar(text).c_str(); }

// Records every call the flow makes on the game manager and the screens, as
// "push:Name", "next:Name", "pop:N", "refresh", "fade:T/R", "title:1"; the
// parameters stay in the default store (set ones are also recorded as
// "param:key=value").
class RecordingHost : public GameFlowHost {
 public:
  void setParameter(const KivWString& text) override {
    calls.push_back("param:" + U(text));
    GameFlowHost::setParameter(text);
  }
  void removeParameter(const KivWString& key) override { GameFlowHost::removeParameter(key); }
  void pushState(const KivWString& name) override { calls.push_back("push:" + U(name)); }
  void setNextState(const KivWString& name) override { calls.push_back("next:" + U(name)); }
  void popStates(unsigned count) override { calls.push_back("pop:" + std::to_string(count)); }
  void setRefresh() override { calls.push_back("refresh"); }
  int statesAbove(const KivWString&) override { return menuDepth; }
  void setEffectLayerFade(float target, float rate) override {
    calls.push_back("fade:" + std::to_string(int(target * 10)) + "/" + std::to_string(int(rate * 10)));
  }
  void setChapterTitleVisible(bool visible) override {
    if (visible) calls.push_back("title:1");
  }
  std::string param(const char* key) { return U(getParameter(W(key))); }
  // Calls other than parameters, in order.
  std::vector<std::string> moves() const {
    std::vector<std::string> out;
    for (const auto& c : calls)
      if (c.rfind("param:", 0) != 0) out.push_back(c);
    return out;
  }

  std::vector<std::string> calls;
  int menuDepth = -1;
};

class GameFlowFixture : public ::testing::Test {
 protected:
  GameFlowFixture() {
    wireData();
    ResourceManager* manager = ResourceManager::getInstance();
    manager->setDataPath(W(m_data.path() + "/"));
    manager->setSavePath(W(m_save.path() + "/"));
    registerDataResources();
    registerXmlAndJsonResources();
    XmlResource::setRootTag(W("KIV"));
    XmlResource::setAltRootTag(W("QNV"));
    GameFlowHost::install(&host);
  }
  ~GameFlowFixture() override {
    m_menu.reset();
    GameFlowHost::install(nullptr);
    GameFlowHost::deleteDefault();
    ProfileStore::deleteInstance();
    ResourceManager::deleteInstance();
  }

  // Registers the flow text as "States/GameFlowPart1.xml" in place of any
  // earlier one.
  void setFlow(const std::string& text) {
    dropFlow();
    void* bytes = Memory::allocate(text.size() + 1, Memory::HEAP_CURRENT, 4);
    std::memcpy(bytes, text.data(), text.size());
    ResourceManager::getInstance()->assignData(W("States/GameFlowPart1.xml"), bytes, uint32_t(text.size()));
  }
  // Deletes the menu (it saves the profile as it goes, so before the store).
  void dropMenu() { m_menu.reset(); }
  void dropFlow() { ResourceManager::getInstance()->unloadPackage(W("States/GameFlowPart1.xml")); }
  // A new menu over the registered flow (the previous one deleted first).
  MainMenu& menu() {
    if (!m_menu) makeMenu();
    return *m_menu;
  }
  MainMenu& makeMenu() {
    m_menu.reset();
    m_menu = std::make_unique<MainMenu>();
    return *m_menu;
  }
  // Deletes the menu, saves the profile and loads it back from the file,
  // then builds a new menu over the same flow, as a restart does.
  MainMenu& restart() {
    m_menu.reset();
    EXPECT_TRUE(store().saveProfile());
    ProfileStore::deleteInstance();
    return makeMenu();
  }

  ProfileStore& store() { return *ProfileStore::getInstance(); }
  static std::string documentText() {
    const std::unique_ptr<KivWString> json(ProfileStore::getInstance()->document()->toJSON());
    return KivWStringToChar(*json).c_str();
  }
  bool flag(const std::string& key) { return store().getBool(W(key)); }
  int number(const std::string& key) { return store().getInt(W(key)); }
  std::string text(const std::string& key) { return U(store().getString(W(key))); }
  bool has(const std::string& key) {
    const JOM::Object* data = store().getCurrentProfileData();
    return data && data->member(W(key));
  }
  std::vector<std::string> list(const KivArray<KivWString>& items) {
    std::vector<std::string> out;
    for (const KivWString& item : items) out.push_back(U(item));
    return out;
  }
  std::vector<std::string> savedList() {
    KivArray<KivWString> items;
    store().getStringArray(W("autoplayScenes"), items);
    return list(items);
  }

  TempFolder m_data;
  TempFolder m_save;
  LogCapture m_log;
  RecordingHost host;

 private:
  std::unique_ptr<MainMenu> m_menu;
};
