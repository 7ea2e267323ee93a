// ProfileStore: every setting of the game and up to five player profiles in
// one JSON document, kept in one signed file in the save root.
//
// Settings live at the document's root and are shared by all profiles;
// profile data always address the "data" object of the current profile
// ("profiles"[curprofile]). Callers name their own data keys. Getters never
// fail: a missing member or one of another type gives 0, 0.0, false, an
// empty text, an empty array or null. A current profile or "data" that is
// not an object (a file written by hand) gives those defaults too, and its
// setters log one line and change nothing.
//
// The file is the compact JSON text of the root followed by 32 upper-case
// hexadecimal digits of MD5(key, text). A file whose digest does not match
// is not used: the corrupt flag is set for the main menu, and the rejected
// bytes are kept beside it as "<name>.bad" before anything can overwrite
// them. Saving replaces the file whole through a synced temporary file, so a
// crash or a full disk leaves either the old or the new file, never a mix.
//
// Main thread only; no locking.
#pragma once
#include <cstdint>
#include <string>

#include "JOM.h"
#include "KivArray.h"
#include "KivWString.h"
#include "SingletonSlot.h"

class ProfileStore {
 public:
  // The store, created and loaded from the settings file on the first call.
  static ProfileStore* getInstance();
  // The store when it exists, else null (never creates it).
  static ProfileStore* existingInstance();
  // Deletes the store (tests); the next getInstance loads the file again.
  static void deleteInstance();

  // The digest key of later loads and saves (tests and fuzzing set it before
  // the first getInstance); null restores the build's key. Returns the
  // previous one. The key is not copied.
  static const char* setDigestKey(const char* key);

  // Writes the "windowmode" file after a successful save (the shell installs
  // its own); without one nothing is written. Null removes it. Returns the
  // previous one.
  using WindowModeWriter = bool (*)(bool fullScreen);
  static WindowModeWriter setWindowModeWriter(WindowModeWriter writer);

  // True when the last load read a settings file, false when it fell back to
  // the defaults (a first start). Written only by load().
  static uint8_t wasLoadedFromFile;

  // ---- settings (root members, read as floats) ----
  // The setters store the float's shortest text as a double (0.7 is saved as
  // 0.7); NaN and infinities are refused with one log line, the old value
  // kept.
  float getMusicVolume() const;
  void setMusicVolume(float value);
  float getSfxVolume() const;
  void setSfxVolume(float value);
  float getGamma() const;
  void setGamma(float value);
  float getRenderQuality() const;
  void setRenderQuality(float value);
  float getCursorSetting() const;
  void setCursorSetting(float value);
  float getFullscreen() const;
  void setFullscreen(float value);

  // "language": its text, empty when missing.
  KivWString getLanguage() const;
  void setLanguage(const KivWString& language);

  // ---- profiles ----
  // Inserts "curprofile" = 0 when the root has none, then answers it clamped
  // to the profiles that exist (0 when there are none); the clamped value is
  // not written.
  int getCurrentProfileIndex();
  // Stores the index clamped to 0 .. count of "profiles" - 1.
  void setCurrentProfileIndex(int index);
  // The current profile (a one-element array read as its element); null
  // when it is not an object.
  JOM::Object* getCurrentProfile();
  KivWString getProfileName();
  void setProfileName(const KivWString& name);
  // Empties the current profile's data and name and puts the shared music and
  // effect volumes back to 0.5.
  void resetCurrentProfile();

  // ---- data of the current profile ----
  // The current profile's "data" object, or null.
  JOM::Object* getCurrentProfileData();
  // True only for JSON true (a one-element array read as its element).
  bool getBool(const KivWString& key);
  void setBool(const KivWString& key, bool value);
  // A number truncated toward zero, a text as a whole number; 0 when missing.
  int getInt(const KivWString& key);
  void setInt(const KivWString& key, int value);
  // The member's text (numbers in "%g" form, literals as words); "" when
  // missing.
  KivWString getString(const KivWString& key);
  // Texts are stored without U+0000 units.
  void setString(const KivWString& key, const KivWString& value);
  // Clears out, then appends the text of each element of the array member;
  // returns the count of out (0 when the member is missing or no array).
  uint32_t getStringArray(const KivWString& key, KivArray<KivWString>& out);
  void setStringArray(const KivWString& key, const KivArray<KivWString>& values);
  void removeData(const KivWString& key);

  // ---- the file ----
  // The current file name, formatted into a process-wide buffer.
  static const char* getFileName();
  // The load at creation: the current file, else the legacy one, else the
  // defaults. True when a file was used.
  bool load();
  // One attempt at the save root's file: true when its digest matched and
  // its text parsed (the document is then replaced); a mismatch sets the
  // corrupt flag. A rejected current file is kept as "<name>.bad".
  bool loadSignedProfile(const char* fileName, const char* key);
  // Adds every missing setting and fills the first five profiles with
  // "name" and "data"; replaces a "profiles" that is no array, and a profile
  // or "data" among the first five that is no object, by an empty one.
  void fillProfileDefaults();
  // A new empty document in place of the current one.
  void resetDocument();
  // Writes the file under the current name, then the window mode. False
  // (and one log line, no window mode) when the file could not be replaced.
  bool saveProfile();
  // One write of the whole document under the save root's fileName.
  bool writeSignedProfile(const char* fileName, const char* key);
  // The bytes of the file for the current document under `key`: the UTF-8
  // text and its digest, built in memory; false when memory runs out.
  bool buildSignedText(const char* key, std::string& out) const;

  // The document (tests and tools); never null, nor is its root.
  JOM* document() const { return m_pDocument; }

  // Set by a load attempt whose file failed its check; the store never
  // clears it (the main menu does once it has shown the corrupt screen).
  uint8_t m_corrupt;

 private:
  friend class SingletonSlot<ProfileStore>;
  ProfileStore();
  ~ProfileStore();
  ProfileStore(const ProfileStore&) = delete;
  ProfileStore& operator=(const ProfileStore&) = delete;

  JOM::Object& root() const { return *m_pDocument->getRoot(); }
  JOM::Array* profiles() const;
  void setSetting(const char* key, float value);
  // The data object a setter may change, or null after logging why not.
  JOM::Object* writableData(const KivWString& key);
  void keepRejectedFile(const char* fileName, const void* bytes, uint32_t size);

  JOM* m_pDocument;
};
