/*
 * Reads and changes settings and player-profile values in a JOM document held in memory. The first
 * getInstance creates the store and at once loads its file; after that, settings are read from the
 * document's root, while profile data are found on each call by going from the root to "profiles",
 * the clamped index, the profile object and its "data" object. Setters build a new JSON node with
 * the General heap selected and swap it in through replaceMember. They change memory alone, so a
 * change lasts beyond the run only after a later saveProfile.
 */
#include "ProfileStore.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>

#include "KivLog.h"
#include "Memory.h"
#include "SingletonSlot.h"

namespace {

SingletonSlot<ProfileStore> s_instance;

const KivWString kProfiles("profiles");
const KivWString kCurProfile("curprofile");
const KivWString kName("name");
const KivWString kData("data");
const KivWString kLanguage("language");

// Replaces a member whatever its old type: the old value is deleted first.
void replaceMember(JOM::Object& object, const KivWString& key, JOM::Value* value) {
  // Once this has run the old value is gone, even if add then refuses the new one. The value
  // belongs to this function from the call on, so callers must not delete or reuse it.
  object.remove(key);
  if (!object.add(key, value)) delete value;
}

// A string value of the text with every U+0000 unit dropped: the reader ends
// a text at a raw 0, so such a unit could never come back.
JOM::Value* textValue(const KivWString& text) {
  const std::u16string_view units = text.view();
  // Most texts take this short way and are copied whole. Otherwise the units are filtered, so that
  // "a", U+0000, "b" is stored as "ab".
  if (units.find(u'\0') == std::u16string_view::npos) return new JOM::ValueString(new KivWString(text));
  std::u16string kept;
  kept.reserve(units.size());
  for (const char16_t unit : units)
    if (unit != 0) kept.push_back(unit);
  return new JOM::ValueString(new KivWString(kept.data(), static_cast<unsigned>(kept.size())));
}

// The float as the double of its shortest text, so that 0.7f is saved as 0.7
// and reads back as the same float.
double widened(float value) {
  // 0.7f cast straight to double is about 0.69999999, which would show up in the file. Its
  // shortest text is "0.7", and parsing that as a double gives 0.7. The shortest form of a float
  // fits easily in 32 characters; no terminator is written, so the end pointer marks where the
  // text stops.
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  double result = value;
  std::from_chars(text, written.ptr, result);
  return result;
}

// Takes ownership of the text and deletes it after copying. JOM's getString results are passed
// straight in here, which both frees them and turns null into an empty text.
KivWString textOrEmpty(KivWString* text) {
  const std::unique_ptr<KivWString> owned(text);
  return owned ? *owned : KivWString();
}

}  // namespace

uint8_t ProfileStore::wasLoadedFromFile = 0;

// The document exists from the start, so root() can be dereferenced before load has run.
ProfileStore::ProfileStore() : m_corrupt(0), m_pDocument(new JOM) {}

ProfileStore::~ProfileStore() { delete m_pDocument; }

ProfileStore* ProfileStore::getInstance() {
  bool created = false;
  ProfileStore* store = s_instance.get(Memory::HEAP_GENERAL, &created);
  if (created) {
    // The heap is selected again for the load, since the nodes it creates live as long as the
    // store. Later calls skip this block and leave the document as it is.
    SetHeap heap(Memory::HEAP_GENERAL);
    store->load();
  }
  return store;
}

ProfileStore* ProfileStore::existingInstance() { return s_instance.existing(); }

void ProfileStore::deleteInstance() { s_instance.destroy(); }

// ---- settings ----

void ProfileStore::setSetting(const char* key, float value) {
  // JSON has no notation for NaN or infinity, so such a value must be stopped before it becomes a
  // number node.
  if (!std::isfinite(value)) {
    KIV_LOG("The setting \"%s\" cannot be %f; it keeps its value", key, static_cast<double>(value));
    return;
  }
  SetHeap heap(Memory::HEAP_GENERAL);
  replaceMember(root(), KivWString(key), new JOM::ValueNum(widened(value)));
}

float ProfileStore::getMusicVolume() const { return root().getNumber(KivWString("musicvol")); }
void ProfileStore::setMusicVolume(float value) { setSetting("musicvol", value); }
float ProfileStore::getSfxVolume() const { return root().getNumber(KivWString("sfxvol")); }
void ProfileStore::setSfxVolume(float value) { setSetting("sfxvol", value); }
float ProfileStore::getGamma() const { return root().getNumber(KivWString("gamma")); }
void ProfileStore::setGamma(float value) { setSetting("gamma", value); }
float ProfileStore::getRenderQuality() const { return root().getNumber(KivWString("renderQ")); }
void ProfileStore::setRenderQuality(float value) { setSetting("renderQ", value); }
float ProfileStore::getCursorSetting() const { return root().getNumber(KivWString("cursor")); }
void ProfileStore::setCursorSetting(float value) { setSetting("cursor", value); }
float ProfileStore::getFullscreen() const { return root().getNumber(KivWString("fullscreen")); }
void ProfileStore::setFullscreen(float value) { setSetting("fullscreen", value); }

KivWString ProfileStore::getLanguage() const { return textOrEmpty(root().getString(kLanguage)); }

void ProfileStore::setLanguage(const KivWString& language) {
  SetHeap heap(Memory::HEAP_GENERAL);
  replaceMember(root(), kLanguage, textValue(language));
}

// ---- profiles ----

JOM::Array* ProfileStore::profiles() const {
  // The type is checked before getArray, so a "profiles" of another type is treated like a missing
  // one.
  const JOM::Value* value = root().member(kProfiles);
  return value && value->getType() == JOM::TYPE_ARRAY ? value->getArray() : nullptr;
}

// Not const, because a missing "curprofile" is added to the document. With five profiles a stored
// 9 is answered as 4 and a stored -3 as 0.
int ProfileStore::getCurrentProfileIndex() {
  if (!root().member(kCurProfile)) {
    SetHeap heap(Memory::HEAP_GENERAL);
    root().add(kCurProfile, new JOM::ValueNum(0.0));
  }
  const int index = root().getInt(kCurProfile);
  const JOM::Array* list = profiles();
  const int count = list ? static_cast<int>(list->count()) : 0;
  // A file written by hand can hold any index; read it as the setter would
  // have stored it.
  if (index >= count) return count > 0 ? count - 1 : 0;
  return index < 0 ? 0 : index;
}

void ProfileStore::setCurrentProfileIndex(int index) {
  const JOM::Array* list = profiles();
  const int count = list ? static_cast<int>(list->count()) : 0;
  if (index >= count) index = count - 1;
  // This check must follow the upper one: with no profiles, count - 1 is -1 and is raised to 0
  // here.
  if (index < 0) index = 0;
  SetHeap heap(Memory::HEAP_GENERAL);
  replaceMember(root(), kCurProfile, new JOM::ValueNum(index));
}

JOM::Object* ProfileStore::getCurrentProfile() {
  const unsigned index = static_cast<unsigned>(getCurrentProfileIndex());
  const JOM::Array* list = profiles();
  // The bounds check is still needed after the clamping, because index 0 is also the answer for an
  // empty list.
  return list && index < list->count() ? list->getObject(index) : nullptr;
}

KivWString ProfileStore::getProfileName() {
  const JOM::Object* profile = getCurrentProfile();
  return profile ? textOrEmpty(profile->getString(kName)) : KivWString();
}

void ProfileStore::setProfileName(const KivWString& name) {
  JOM::Object* profile = getCurrentProfile();
  if (!profile) {
    KIV_LOG("The current profile is not an object; its name is not set");
    return;
  }
  SetHeap heap(Memory::HEAP_GENERAL);
  replaceMember(*profile, kName, textValue(name));
}

void ProfileStore::resetCurrentProfile() {
  // The "data" object itself stays and is only emptied, so the setters keep working afterwards.
  // The volumes set below are root settings, so the reset changes them for the other profiles too.
  if (JOM::Object* data = getCurrentProfileData()) data->clear();
  setProfileName(KivWString());
  setMusicVolume(0.5f);
  setSfxVolume(0.5f);
}

// ---- profile data ----

JOM::Object* ProfileStore::getCurrentProfileData() {
  const JOM::Object* profile = getCurrentProfile();
  return profile ? profile->getObject(kData) : nullptr;
}

// Setters go through here before they allocate a node, so that nothing has to be freed when there
// is no place to store it.
JOM::Object* ProfileStore::writableData(const KivWString& key) {
  JOM::Object* data = getCurrentProfileData();
  if (!data)
    KIV_LOG("The current profile has no data object; \"%s\" is not set", KivWStringToChar(key).c_str());
  return data;
}

bool ProfileStore::getBool(const KivWString& key) {
  const JOM::Object* data = getCurrentProfileData();
  return data && data->getBool(key);
}

void ProfileStore::setBool(const KivWString& key, bool value) {
  if (JOM::Object* data = writableData(key)) {
    SetHeap heap(Memory::HEAP_GENERAL);
    // JSON has separate true and false types, so the value lies in the node's type alone.
    replaceMember(*data, key, new JOM::Value(value ? JOM::TYPE_TRUE : JOM::TYPE_FALSE));
  }
}

int ProfileStore::getInt(const KivWString& key) {
  const JOM::Object* data = getCurrentProfileData();
  return data ? data->getInt(key) : 0;
}

void ProfileStore::setInt(const KivWString& key, int value) {
  if (JOM::Object* data = writableData(key)) {
    SetHeap heap(Memory::HEAP_GENERAL);
    replaceMember(*data, key, new JOM::ValueNum(value));
  }
}

KivWString ProfileStore::getString(const KivWString& key) {
  const JOM::Object* data = getCurrentProfileData();
  return data ? textOrEmpty(data->getString(key)) : KivWString();
}

void ProfileStore::setString(const KivWString& key, const KivWString& value) {
  if (JOM::Object* data = writableData(key)) {
    SetHeap heap(Memory::HEAP_GENERAL);
    replaceMember(*data, key, textValue(value));
  }
}

uint32_t ProfileStore::getStringArray(const KivWString& key, KivArray<KivWString>& out) {
  // Cleared before any lookup, so a missing member leaves no texts from an earlier use of the
  // array.
  out.clear();
  const JOM::Object* data = getCurrentProfileData();
  const JOM::Value* value = data ? data->member(key) : nullptr;
  const JOM::Array* array = value && value->getType() == JOM::TYPE_ARRAY ? value->getArray() : nullptr;
  if (array) {
    // An element without a text is added as an empty one, so out[i] still matches element i of the
    // JSON array.
    for (unsigned i = 0; i < array->count(); ++i) out.add(textOrEmpty(array->getString(i)));
  }
  return out.count();
}

void ProfileStore::setStringArray(const KivWString& key, const KivArray<KivWString>& values) {
  JOM::Object* data = writableData(key);
  if (!data) return;
  SetHeap heap(Memory::HEAP_GENERAL);
  // The whole array is built first and then swapped in, replacing the old list rather than
  // extending it.
  auto* array = new JOM::Array;
  for (unsigned i = 0; i < values.count(); ++i) array->add(textValue(values[i]));
  replaceMember(*data, key, new JOM::ValueArray(array));
}

void ProfileStore::removeData(const KivWString& key) {
  JOM::Object* data = getCurrentProfileData();
  // Unlike the setters, this logs nothing when there is no data object.
  if (data) data->remove(key);
}
