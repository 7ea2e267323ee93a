// The settings file of ProfileStore: its name, the signed layout, the load
// attempts with their fall-backs, the defaults pass and the replacing save.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "FileRoots.h"
#include "IOFile.h"
#include "KivBuildSettings.h"
#include "KivLog.h"
#include "Md5.h"
#include "Memory.h"
#include "PlatformFile.h"
#include "ProfileStore.h"

namespace {

// An MD5 digest has 16 bytes, written as two digits each. The terminator is not counted, hence the
// buffers of kDigestLength + 1.
constexpr unsigned kDigestLength = 32;

// constexpr, so that the static_assert below can run it at build time. A byte above 127 is refused
// whether char is signed (it is below the space) or unsigned (it is above the tilde).
constexpr bool isPrintableAscii(const char* text) {
  for (; *text; ++text)
    if (*text < ' ' || *text > '~') return false;
  return true;
}
// Every saved file is signed under this key: it must never change.
static_assert(sizeof(KIV_SETTINGS_DIGEST_KEY) == 24 && isPrintableAscii(KIV_SETTINGS_DIGEST_KEY),
              "the settings digest key is 23 printable ASCII characters");

// Null stands for the build's key. The pointer alone is kept, so a caller's string must stay alive
// as long as it is set.
const char* g_digestKey = nullptr;
ProfileStore::WindowModeWriter g_windowModeWriter = nullptr;
char g_fileName[64];

// Tried for reading when the current file cannot be used. saveProfile writes under the current
// name, so settings read from here move to the new file with the next save.
const char kLegacyFileName[] = "BrindlemoorVantorDE.per";

const char* digestKey() { return g_digestKey ? g_digestKey : KIV_SETTINGS_DIGEST_KEY; }

// The 32 hexadecimal digits of MD5(key bytes, then the text bytes).
void signature(const char* key, const void* text, uint32_t size, char out[kDigestLength + 1]) {
  Md5 md5;
  // strlen leaves out the key's terminator; hashing it as well would change every digest.
  md5.update(key, static_cast<uint32_t>(std::strlen(key)));
  md5.update(text, size);
  uint8_t digest[16];
  md5.final(digest);
  Md5::toHexString(digest, out);
}

KivWString savePathOf(const char* fileName) {
  KivWString path = fileSaveRoot().path();
  path += fileName;
  return path;
}

// A buffer of IOFile::loadFile, freed on every road.
struct LoadedFile {
  struct Free {
    // The block comes from IOFile::loadFile and goes back through Memory::free, not through
    // delete.
    void operator()(void* block) const { Memory::free(block); }
  };
  std::unique_ptr<void, Free> data;
  uint32_t size = 0;
  const char* bytes() const { return static_cast<const char*>(data.get()); }
};

}  // namespace

const char* ProfileStore::setDigestKey(const char* key) {
  // Returns the key in effect rather than the raw pointer, so the result is not null even when the
  // build's key was in use. Passing it back restores the same signing.
  const char* previous = digestKey();
  g_digestKey = key;
  return previous;
}

ProfileStore::WindowModeWriter ProfileStore::setWindowModeWriter(WindowModeWriter writer) {
  const WindowModeWriter previous = g_windowModeWriter;
  g_windowModeWriter = writer;
  return previous;
}

const char* ProfileStore::getFileName() {
  std::snprintf(g_fileName, sizeof g_fileName, "BrindlemoorVantorDE_%s_.per", "DE");
  return g_fileName;
}

bool ProfileStore::load() {
  const char* current = getFileName();
  // The legacy file is also tried when the current one exists but was rejected; the corrupt flag
  // then stays set even though the load succeeds.
  if (!loadSignedProfile(current, digestKey()) && !loadSignedProfile(kLegacyFileName, digestKey())) {
    // Starts from an empty document, so values of an earlier load do not survive among the
    // defaults.
    resetDocument();
    fillProfileDefaults();
    wasLoadedFromFile = 0;
    return false;
  }
  // A file that was read may lack settings or profiles; the values it does hold are kept.
  fillProfileDefaults();
  wasLoadedFromFile = 1;
  return true;
}

bool ProfileStore::loadSignedProfile(const char* fileName, const char* key) {
  LoadedFile file;
  const KivWString path = savePathOf(fileName);
  // A first start has no file: that is no error to log.
  uint64_t size = 0;
  if (!Platform::fileSize(KivWStringToChar(toNativePath(path)).c_str(), size)) return false;
  file.data.reset(IOFile::loadFile(path, file.size));
  // A file of zero bytes counts as absent: no corrupt flag, no ".bad" copy and no log line from
  // here.
  if (!file.data || file.size == 0) return false;
  const KivWStringToChar shownPath(path);
  // Must come before the subtraction below, which is unsigned: for a file of 20 bytes, 20 - 32
  // would wrap to more than four billion.
  if (file.size < kDigestLength) {
    KIV_LOG("The settings file \"%s\" is too short to hold its digest (%u bytes)", shownPath.c_str(),
            static_cast<unsigned>(file.size));
    m_corrupt = 1;
    keepRejectedFile(fileName, file.bytes(), file.size);
    return false;
  }
  // A file of 1032 bytes holds 1000 bytes of text, then the 32 digits.
  const uint32_t textSize = file.size - kDigestLength;
  char digest[kDigestLength + 1];
  signature(key, file.bytes(), textSize, digest);
  // Compared byte for byte, so digits in the other letter case fail as well.
  if (std::memcmp(digest, file.bytes() + textSize, kDigestLength) != 0) {
    KIV_LOG("The settings file \"%s\" fails its digest check", shownPath.c_str());
    m_corrupt = 1;
    keepRejectedFile(fileName, file.bytes(), file.size);
    return false;
  }
  // The reader stops after the root's closing brace, before the digest; the
  // document is replaced only by a complete root.
  JOM::StringReader reader(file.bytes(), file.size);
  JOM::Object* parsed = nullptr;
  {
    SetHeap heap(Memory::HEAP_GENERAL);
    if (!JOM::parse(reader, parsed)) {
      KIV_LOG("The settings file \"%s\" holds no settings object", shownPath.c_str());
      // The digest matched here, so the corrupt flag is left alone; the bytes are still kept
      // aside.
      keepRejectedFile(fileName, file.bytes(), file.size);
      return false;
    }
  }
  // Pointers to objects of the former root must not be used after this.
  m_pDocument->setRoot(parsed);
  return true;
}

// A rejected current file would be overwritten by the first save: its bytes
// are kept beside it for whoever wants to look at them.
void ProfileStore::keepRejectedFile(const char* fileName, const void* bytes, uint32_t size) {
  // Saves do not touch the legacy file, so it needs no copy.
  if (std::strcmp(fileName, getFileName()) != 0) return;
  KivWString kept = savePathOf(fileName);
  kept += ".bad";
  const KivWStringToChar shownPath(kept);
  std::string reason;
  if (IOFile::replaceNativeFile(kept, bytes, size, reason)) {
    KIV_LOG("The rejected settings file was kept as \"%s\"", shownPath.c_str());
  } else {
    KIV_LOG("The rejected settings file could not be kept as \"%s\": %s", shownPath.c_str(), reason.c_str());
  }
}

void ProfileStore::fillProfileDefaults() {
  SetHeap heap(Memory::HEAP_GENERAL);
  JOM::Object& settings = root();
  const auto addNumber = [&settings](const char* key, double value) {
    const KivWString name(key);
    // Adds only what is missing, so the pass can run over a loaded document without changing the
    // player's values.
    if (!settings.member(name)) settings.add(name, new JOM::ValueNum(value));
  };
  addNumber("musicvol", 0.5);
  addNumber("sfxvol", 0.5);
  addNumber("gamma", 0.5);
  addNumber("renderQ", 1.0);
  addNumber("cursor", 1.0);
  addNumber("fullscreen", 1.0);
  const KivWString language("language");
  if (!settings.member(language)) settings.add(language, new JOM::ValueString(new KivWString));

  const KivWString profilesKey("profiles");
  if (!profiles()) {
    settings.remove(profilesKey);
    settings.add(profilesKey, new JOM::ValueArray);
  }
  JOM::Array& list = *profiles();
  const KivWString name("name");
  const KivWString data("data");
  for (unsigned i = 0; i < 5; ++i) {
    // The list grows by one per round: a file with three profiles gets numbers 3 and 4 added.
    // Profiles beyond the fifth are left as they are.
    if (i >= list.count()) list.add(new JOM::ValueObj);
    JOM::Object* profile = list.getObject(i);
    if (!profile) {
      // Replaced in place, so the other profiles keep their index and "curprofile" still points to
      // the same one.
      delete list[i];
      list[i] = new JOM::ValueObj;
      profile = list.getObject(i);
    }
    if (!profile->member(name)) profile->add(name, new JOM::ValueString(new KivWString));
    if (!profile->getObject(data)) {
      profile->remove(data);
      profile->add(data, new JOM::ValueObj);
    }
  }
}

bool ProfileStore::buildSignedText(const char* key, std::string& out) const {
  const std::unique_ptr<KivWString> json(root().toJSON());
  if (!json) return false;
  const KivWStringToChar text(*json);
  if (text.count() == 0) return false;
  // count() includes the terminator, which belongs neither to the signed text nor to the file.
  const uint32_t textSize = text.count() - 1;
  char digest[kDigestLength + 1];
  signature(key, text.c_str(), textSize, digest);
  out.reserve(textSize + kDigestLength);
  out.assign(text.c_str(), textSize);
  out.append(digest, kDigestLength);
  return true;
}

void ProfileStore::resetDocument() {
  SetHeap heap(Memory::HEAP_GENERAL);
  // Pointers got earlier from document(), getCurrentProfile or getCurrentProfileData dangle after
  // this.
  delete m_pDocument;
  m_pDocument = new JOM;
}

bool ProfileStore::saveProfile() {
  const char* current = getFileName();
  if (!writeSignedProfile(current, digestKey())) return false;
  // The setting is a number read as a switch: 1.0 means full screen, 0.5 and below a window.
  if (g_windowModeWriter) g_windowModeWriter(getFullscreen() > 0.5f);
  return true;
}

bool ProfileStore::writeSignedProfile(const char* fileName, const char* key) {
  const KivWString path = savePathOf(fileName);
  std::string bytes;
  std::string reason;
  if (buildSignedText(key, bytes) &&
      IOFile::replaceNativeFile(path, bytes.data(), static_cast<uint32_t>(bytes.size()), reason))
    return true;
  // When the text could not be built, replaceNativeFile was not called and has given no reason.
  if (reason.empty()) reason = "out of memory";
  KIV_LOG("The settings could not be saved to \"%s\": %s", KivWStringToChar(path).c_str(), reason.c_str());
  return false;
}
