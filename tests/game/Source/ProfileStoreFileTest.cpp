// The settings file: load attempts and their fall-backs over signed
// fixtures, the kept copy of a rejected file, and what a save writes.
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProfileStoreFixture.h"

namespace {

using ProfileStoreFileTest = ProfileStoreFixture;

KivWString W(const char* text) { return KivWString(text); }
// The converted text is a temporary that dies at the end of the statement, so its characters are
// copied into a std::string here instead of handing out the pointer.
std::string U(const KivWString& text) { return KivWStringToChar(text).c_str(); }

// Index 1 selects "B", so a profile name of "B" shows that this text was loaded: the defaults hold
// empty names and no "curprofile". The music volume 0.25 differs from the default 0.5 for the same
// reason.
const std::string kSaved = R"({"curprofile":1,"musicvol":0.25,"profiles":[{"data":{},"name":"A"},)"
                           R"({"data":{"x.finished":true},"name":"B"},{},{},{}]})";

std::string lowerCased(std::string text) {
  // tolower takes an int that must fit an unsigned char; a plain char may be negative, hence the
  // cast before the call.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

TEST_F(ProfileStoreFileTest, NoFileGivesTheDefaultsAndWritesNothing) {
  // The flag is static and outlives the store, so it is raised here by hand. The false expected
  // below then shows that the load attempt itself clears it.
  ProfileStore::wasLoadedFromFile = 1;
  EXPECT_EQ(documentText(), kDefaultSettings);
  EXPECT_FALSE(store().m_corrupt);
  EXPECT_FALSE(ProfileStore::wasLoadedFromFile);
  EXPECT_TRUE(files().empty());
  EXPECT_TRUE(m_log.messages().empty());
  EXPECT_STREQ(ProfileStore::getFileName(), "BrindlemoorVantorDE_DE_.per");
}

// Each row puts other bytes under the current name and expects the same default document. What
// differs is whether the corrupt flag is raised, what is logged and whether a ".bad" copy appears.
TEST_F(ProfileStoreFileTest, RejectedCurrentFilesAreKeptAndFallBackToTheDefaults) {
  const std::string good = signedProfile(kSaved);
  std::string changed = good;
  // Position 10 is the "l" of "curprofile", inside the signed text and not in the digest, and it
  // becomes '1'. The conditional guarantees a different character even if the position held a '1'.
  changed[10] = changed[10] == '1' ? '2' : '1';
  // The digest of an empty text is 32 characters long. Used whole, it is a file with a matching
  // digest and nothing before it; with its first character cut off, it is one byte short of a
  // digest.
  const std::string keyOnly = profileDigest("");
  struct Row {
    const char* name;
    std::string bytes;
    // True for a file too short for a digest or with a digest that does not match. A matching
    // digest over text that is no object is rejected too, but leaves the flag false, and so does
    // an empty file.
    bool corrupt;
    std::string logged;  // "" when nothing is logged and nothing kept
  };
  const std::string path = pathOf(kCurrent);
  const std::string digestLine = "The settings file \"" + path + "\" fails its digest check";
  const std::vector<Row> rows = {
      {"lower-case digest", kSaved + lowerCased(profileDigest(kSaved)), true, digestLine},
      {"one changed character", changed, true, digestLine},
      {"another key", signedProfile(kSaved, "AnotherKeyOf23Character"), true, digestLine},
      {"1 byte", "{", true, "The settings file \"" + path + "\" is too short to hold its digest (1 bytes)"},
      {"31 bytes", keyOnly.substr(1), true,
       "The settings file \"" + path + "\" is too short to hold its digest (31 bytes)"},
      {"the digest of the key alone", keyOnly, false,
       "The settings file \"" + path + "\" holds no settings object"},
      {"digest right, text no object", signedProfile("[1,2]"), false,
       "The settings file \"" + path + "\" holds no settings object"},
      {"0 bytes", "", false, ""},
  };
  for (const Row& row : rows) {
    // The store loads when it is created, so the old one has to go before the new bytes can be
    // seen. The previous row's ".bad" goes as well, or it could pass for this row's copy.
    ProfileStore::deleteInstance();
    std::filesystem::remove(pathOf(std::string(kCurrent) + ".bad"));
    write(kCurrent, row.bytes);
    m_log.clear();
    EXPECT_EQ(documentText(), kDefaultSettings) << row.name;
    EXPECT_EQ(store().m_corrupt, row.corrupt) << row.name;
    EXPECT_FALSE(ProfileStore::wasLoadedFromFile) << row.name;
    if (row.logged.empty()) {
      EXPECT_TRUE(m_log.messages().empty()) << row.name;
      EXPECT_FALSE(exists(std::string(kCurrent) + ".bad")) << row.name;
    } else {
      // Comparing the whole list also proves that nothing else is logged and that the reason comes
      // before the note about the copy.
      EXPECT_EQ(m_log.messages(),
                (std::vector<std::string>{row.logged,
                                          "The rejected settings file was kept as \"" + path + ".bad\""}))
          << row.name;
      EXPECT_EQ(read(std::string(kCurrent) + ".bad"), row.bytes) << row.name;
    }
    // The rejected file is copied, not moved: its bytes stay under the current name until a save
    // replaces them.
    EXPECT_EQ(read(kCurrent), row.bytes) << row.name;
  }
}

TEST_F(ProfileStoreFileTest, ARoundTripGivesTheSameDocumentAndTheSameBytes) {
  store().setCurrentProfileIndex(3);
  // The emoji is a surrogate pair in UTF-16 and the four bytes F0 9F 98 80 in UTF-8. With the
  // quote, slash and backslash it covers the conversion and the escaping in one name.
  store().setProfileName(KivWString(u"Zo\U0001F600 \"q\"/\\"));
  store().setInt(W("Aa"), 1);
  store().setInt(W("BB"), 2);
  store().setInt(W("currentPoints"), 1234567);
  store().setBool(W("started"), true);
  store().setString(W("tab"), W("a\tb\nc\x12"));
  KivArray<KivWString> list;
  list.add(W("one"));
  list.add(W(""));
  store().setStringArray(W("list"), list);
  store().setGamma(0.7f);
  ASSERT_TRUE(store().saveProfile());
  const std::string text = documentText();
  // The file is the document's compact text followed by its digest, so the expected bytes can be
  // built from documentText() alone.
  EXPECT_EQ(read(kCurrent), signedProfile(text));
  // These two keys have equal hashes, so a fixed order between them has to come from their
  // characters.
  EXPECT_NE(text.find("\"Aa\":1,\"BB\":2,"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("tab":"a\tb\nc\u0012")"), std::string::npos) << text;
  EXPECT_NE(text.find("\"name\":\"Zo\xF0\x9F\x98\x80 \\\"q\\\"\\/\\\\\""), std::string::npos) << text;
  // From here on the values come from the file, not from the store that wrote it.
  reload();
  EXPECT_TRUE(ProfileStore::wasLoadedFromFile);
  EXPECT_FALSE(store().m_corrupt);
  EXPECT_EQ(documentText(), text);
  EXPECT_EQ(store().getInt(W("currentPoints")), 1234567);
  EXPECT_EQ(store().getProfileName().view(), u"Zo\U0001F600 \"q\"/\\");
  // Saving the loaded document must give the same bytes again. A difference here would mean that
  // loading changes the order of keys, the number format or the escapes.
  ASSERT_TRUE(store().saveProfile());
  EXPECT_EQ(read(kCurrent), signedProfile(text));
  EXPECT_EQ(files(), (std::vector<std::string>{kCurrent}));
}

TEST_F(ProfileStoreFileTest, AnEscapedZeroInTheFileIsWrittenBackEscaped) {
  const std::string text = R"({"profiles":[{"data":{"s":"a\u0000b"},"name":""}]})";
  writeSigned(kCurrent, text);
  // Three units: "a", the zero and "b". Loading keeps a zero, while the setters drop it, so a file
  // is the way to get one into the document.
  EXPECT_EQ(store().getString(W("s")).length(), 3u);
  ASSERT_TRUE(store().saveProfile());
  EXPECT_NE(read(kCurrent).find(R"("s":"a\u0000b")"), std::string::npos);
  reload();
  // The length is spelled out because a view made from the bare literal would end at the zero.
  EXPECT_EQ(store().getString(W("s")).view(), std::u16string_view(u"a\0b", 3));
}

TEST_F(ProfileStoreFileTest, TheLegacyFileIsReadWhenTheCurrentOneFailsAndNeverWritten) {
  const std::string legacy = signedProfile(kSaved);
  write(kLegacy, legacy);
  struct Row {
    const char* name;
    const char* current;  // null: no current file
    bool corrupt;
  };
  // The second row's current file is a readable object followed by 32 characters that are not its
  // digest. It raises the flag, and the flag stays up although the legacy file then loads well.
  const Row rows[] = {{"legacy only", nullptr, false},
                      {"damaged current beside it", "{\"a\":1}0123456789ABCDEF0123456789ABCDEF", true}};
  for (const Row& row : rows) {
    ProfileStore::deleteInstance();
    // The previous row's save created a current file, and a row with null writes none of its own.
    std::filesystem::remove(pathOf(kCurrent));
    if (row.current) write(kCurrent, row.current);
    EXPECT_EQ(U(store().getProfileName()), "B") << row.name;
    EXPECT_TRUE(store().getBool(W("x.finished"))) << row.name;
    EXPECT_EQ(store().getMusicVolume(), 0.25f) << row.name;
    EXPECT_TRUE(ProfileStore::wasLoadedFromFile) << row.name;
    EXPECT_EQ(store().m_corrupt, row.corrupt) << row.name;
    ASSERT_TRUE(store().saveProfile()) << row.name;
    // Data read from the legacy file is saved under the current name, which moves it over while
    // the legacy file keeps its bytes.
    EXPECT_EQ(read(kCurrent), signedProfile(documentText())) << row.name;
    EXPECT_EQ(read(kLegacy), legacy) << row.name;
  }
}

TEST_F(ProfileStoreFileTest, ADamagedLegacyFileAloneSetsTheFlagButIsNotCopied) {
  write(kLegacy, "{}0123456789ABCDEF0123456789ABCDEF");
  EXPECT_EQ(documentText(), kDefaultSettings);
  EXPECT_TRUE(store().m_corrupt);
  // The legacy file is still the sole entry, so neither a ".bad" copy nor a current file was made.
  EXPECT_EQ(files(), (std::vector<std::string>{kLegacy}));
}

TEST_F(ProfileStoreFileTest, ExtraProfilesAreKeptAndWrittenBackUnchanged) {
  // Its keys are already in the order the writer uses, so it can be looked for byte for byte after
  // the save.
  const std::string six = R"({"data":{"k":[1,{"z":null}]},"extra":true,"name":"six"})";
  const std::string seven = R"("not a profile")";
  writeSigned(kCurrent, R"({"profiles":[{},{},{},{},{},)" + six + "," + seven + "]}");
  ASSERT_TRUE(store().saveProfile());
  // The searched text starts with the fifth profile, filled in from {}, and ends with the array's
  // bracket. That pins the two extra entries to their places right after the five.
  EXPECT_NE(read(kCurrent).find(R"({"data":{},"name":""},)" + six + "," + seven + "]"), std::string::npos);
}

TEST_F(ProfileStoreFileTest, ASaveWritesTheWindowModeOfTheFullscreenSetting) {
  const struct {
    float fullscreen;
    bool mode;
  } rows[] = {{1.0f, true}, {0.5f, false}, {0.51f, true}, {0.0f, false}};
  // The recorder adds one entry for each call, so equal lists also show one call per save. Exactly
  // 0.5 counts as windowed; 0.51 is already full screen.
  std::vector<bool> expected;
  for (const auto& row : rows) {
    store().setFullscreen(row.fullscreen);
    ASSERT_TRUE(store().saveProfile());
    expected.push_back(row.mode);
  }
  EXPECT_EQ(s_windowModes, expected);
  // Without a writer (tests, tools) a save writes the settings file alone.
  ProfileStore::setWindowModeWriter(nullptr);
  EXPECT_TRUE(store().saveProfile());
  EXPECT_EQ(files(), (std::vector<std::string>{kCurrent}));
}

TEST_F(ProfileStoreFileTest, TheDigestKeyCanBeSetBeforeTheStoreIsMade) {
  // Held in a variable because the setter keeps the pointer: the later call returns this same
  // address, which EXPECT_EQ compares as a pointer and not as text.
  const std::string key = "TestKeyOfTwentyThreeChs";
  EXPECT_STREQ(ProfileStore::setDigestKey(key.c_str()), KIV_SETTINGS_DIGEST_KEY);
  write(kCurrent, signedProfile(kSaved, key));
  EXPECT_FALSE(store().m_corrupt);
  EXPECT_EQ(U(store().getProfileName()), "B");
  ASSERT_TRUE(store().saveProfile());
  EXPECT_EQ(read(kCurrent), signedProfile(documentText(), key));
  EXPECT_EQ(ProfileStore::setDigestKey(nullptr), key.c_str());
  // Passing null brought the built-in key back, so the file just signed with the test key now
  // fails its check.
  reload();
  EXPECT_TRUE(store().m_corrupt);
}

}  // namespace
