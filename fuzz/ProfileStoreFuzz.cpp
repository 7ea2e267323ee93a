// The settings file reader on outside bytes. The rest of the input is the
// current settings file; when the first byte is odd the right digest is
// appended, so the parser, the defaults pass and the accessors are reached.
// Every getter runs over the profile indexes -1 to 6; then the document is
// saved, read back and saved again: once the writer has put its text in its
// own form (a lone surrogate becomes U+FFFD), saving and reading are a fixed
// point.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "FileRoots.h"
#include "KivBuildSettings.h"
#include "KivWString.h"
#include "Md5.h"
#include "PlatformReplaceFile.h"
#include "ProfileStore.h"

namespace {

FileRoot* g_root = nullptr;
const FileRoot& root() { return *g_root; }

void removeRoot() {
  std::error_code ignored;
  std::filesystem::remove_all(g_root->utf8(), ignored);
}

void setUpRoot() {
  char pattern[] = "/tmp/kiv-profile-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) abort();
  g_root = new FileRoot(KivWString((std::string(pattern) + "/").c_str()));
  setFileRoots({root, root, root});
  atexit(removeRoot);
}

std::string currentPath() { return g_root->utf8() + ProfileStore::getFileName(); }

std::string readFile(const std::string& path) {
  std::string bytes;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) bytes.append(buffer, n);
    std::fclose(file);
  }
  return bytes;
}

void touchEverything(ProfileStore& store) {
  const KivWString keys[] = {KivWString("started"), KivWString("currentChapter"), KivWString("a"),
                             KivWString("")};
  (void)store.getMusicVolume();
  (void)store.getSfxVolume();
  (void)store.getGamma();
  (void)store.getRenderQuality();
  (void)store.getCursorSetting();
  (void)store.getFullscreen();
  (void)store.getLanguage();
  for (int index = -1; index <= 6; ++index) {
    store.setCurrentProfileIndex(index);
    (void)store.getCurrentProfileIndex();
    (void)store.getCurrentProfile();
    (void)store.getProfileName();
    (void)store.getCurrentProfileData();
    for (const KivWString& key : keys) {
      KivArray<KivWString> out;
      (void)store.getBool(key);
      (void)store.getInt(key);
      (void)store.getString(key);
      (void)store.getStringArray(key, out);
    }
  }
  store.setCurrentProfileIndex(0);
}

std::string saveAndRead() {
  if (!ProfileStore::getInstance()->saveProfile()) abort();
  return readFile(currentPath());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!g_root) setUpRoot();
  if (size == 0 || size > (1u << 20)) return 0;
  std::string file(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1) {
    Md5 md5;
    md5.update(KIV_SETTINGS_DIGEST_KEY, 23);
    md5.update(file.data(), static_cast<uint32_t>(file.size()));
    uint8_t digest[16];
    md5.final(digest);
    char hex[33];
    Md5::toHexString(digest, hex);
    file.append(hex, 32);
  }
  std::string reason;
  if (!Platform::replaceFile(currentPath().c_str(), file.data(), file.size(), reason)) abort();

  ProfileStore::deleteInstance();
  touchEverything(*ProfileStore::getInstance());
  const std::string first = saveAndRead();
  ProfileStore::deleteInstance();
  if (ProfileStore::getInstance()->m_corrupt) abort();
  const std::string second = saveAndRead();
  ProfileStore::deleteInstance();
  const std::string third = saveAndRead();
  if (second != third) abort();
  // Without text the writer changes, the first save is the fixed point.
  if (first.find("\xEF\xBF\xBD") == std::string::npos && first != second) abort();
  ProfileStore::deleteInstance();
  return 0;
}
