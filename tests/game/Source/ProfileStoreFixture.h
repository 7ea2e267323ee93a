// One temporary save root, a log capture and a window-mode recorder for the
// settings store's tests; the store is deleted after each test.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "KivWString.h"
#include "LogCapture.h"
#include "ProfileStore.h"
#include "SignedProfile.h"
#include "TempFolder.h"
#include "TestRoots.h"

// The document the defaults pass makes from nothing.
inline const std::string kDefaultSettings =
    R"({"cursor":1,"fullscreen":1,"gamma":0.5,"language":"","musicvol":0.5,"profiles":[)"
    R"({"data":{},"name":""},{"data":{},"name":""},{"data":{},"name":""},{"data":{},"name":""},)"
    R"({"data":{},"name":""}],"renderQ":1,"sfxvol":0.5})";

// Tests write their files first and then call store() or documentText(), as the first such call
// creates the store and loads whatever is on disk at that moment.
class ProfileStoreFixture : public ::testing::Test {
 protected:
  ProfileStoreFixture() : m_roots(m_folder.path() + "/", m_folder.path() + "/") {
    // The list is static and keeps the previous test's entries unless it is cleared.
    s_windowModes.clear();
    ProfileStore::setWindowModeWriter(&recordWindowMode);
  }
  // The body runs before the members are destroyed, so the store goes while its folder and roots
  // still exist. The writer and the key are static settings and would carry over into the next
  // test.
  ~ProfileStoreFixture() override {
    ProfileStore::deleteInstance();
    ProfileStore::setWindowModeWriter(nullptr);
    ProfileStore::setDigestKey(nullptr);
  }

  static constexpr const char* kCurrent = "BrindlemoorVantorDE_DE_.per";
  static constexpr const char* kLegacy = "BrindlemoorVantorDE.per";

  std::string pathOf(const std::string& name) const { return m_folder / name; }
  bool exists(const std::string& name) const { return std::filesystem::exists(pathOf(name)); }
  std::string read(const std::string& name) const { return m_folder.read(name); }
  void write(const std::string& name, const std::string& bytes) const { m_folder.write(name, bytes); }
  void writeSigned(const std::string& name, const std::string& json) const {
    write(name, signedProfile(json));
  }

  ProfileStore& store() const { return *ProfileStore::getInstance(); }
  // The store's document as compact JSON in UTF-8.
  static std::string documentText() {
    // toJSON() hands over a new string that the caller owns; the unique_ptr frees it.
    const std::unique_ptr<KivWString> json(ProfileStore::getInstance()->document()->toJSON());
    return KivWStringToChar(*json).c_str();
  }
  // References taken from the old store or its document are dead after this call.
  static void reload() {
    ProfileStore::deleteInstance();
    ProfileStore::getInstance();
  }
  // The names in the save root, sorted.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder.path()))
      names.push_back(entry.path().filename().string());
    // A directory iterator gives no fixed order; sorting lets tests compare with a literal list.
    std::sort(names.begin(), names.end());
    return names;
  }

  static std::vector<bool> s_windowModes;
  // Declared before m_roots, whose initialiser reads the folder's path: members are built in the
  // order of declaration, not in that of the constructor's list.
  TempFolder m_folder;
  TestRoots m_roots;
  LogCapture m_log;

 private:
  // Static, so that it can be passed as a plain function pointer; this is also why the list it
  // fills is static.
  static bool recordWindowMode(bool fullScreen) {
    s_windowModes.push_back(fullScreen);
    return true;
  }
};

// Inline, because more than one test source includes this header and each would otherwise define
// the variable.
inline std::vector<bool> ProfileStoreFixture::s_windowModes;
