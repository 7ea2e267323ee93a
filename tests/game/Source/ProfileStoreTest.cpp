// The store's settings, profiles and data accessors over documents loaded
// from signed files.
#include "ProfileStore.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "ProfileStoreFixture.h"

namespace {

using ProfileStoreTest = ProfileStoreFixture;

KivWString W(const char* text) { return KivWString(text); }
// The result ends at the first zero character, so texts that may hold a zero are better compared
// through view().
std::string U(const KivWString& text) { return KivWStringToChar(text).c_str(); }

// Profile 0's data with one member per getter case.
const std::string kDataCases =
    R"({"curprofile":0,"profiles":[{"name":"Ann","data":{)"
    R"("one":1,"trueText":"true","true":true,"false":false,"trueOne":[true],"trueTwo":[true,true],)"
    R"("pos":2.9,"neg":-2.9,"twelve":"12","sevenOne":[7],"sevenTwo":[7,8],"three":3,"nul":null,)"
    R"("textOne":["x"],"words":["a","",3,null,true],"obj":{"k":1}}}]})";

// Every key is read through all three getters, whatever its JSON type, which fixes the conversions
// as well as the plain reads.
TEST_F(ProfileStoreTest, DataGettersReadEveryTypeLeniently) {
  writeSigned(kCurrent, kDataCases);
  struct Row {
    const char* key;
    bool asBool;
    int asInt;
    const char* asString;
  };
  // A bool is true for JSON true or an array of just that; the number 1 and the text "true" give
  // false. An int is cut towards zero (2.9 gives 2, -2.9 gives -2), parsed from text ("12" gives
  // 12) and taken from an array of one ([7] gives 7); the rest give 0. A string is the value's
  // text, or its JSON for a longer array; a missing key gives "", while a null gives "null".
  const Row rows[] = {
      {"one", false, 1, "1"},       {"trueText", false, 0, "true"},  {"true", true, 0, "true"},
      {"false", false, 0, "false"}, {"trueOne", true, 0, "true"},    {"trueTwo", false, 0, "[true,true]"},
      {"pos", false, 2, "2.9"},     {"neg", false, -2, "-2.9"},      {"twelve", false, 12, "12"},
      {"sevenOne", false, 7, "7"},  {"sevenTwo", false, 0, "[7,8]"}, {"three", false, 3, "3"},
      {"nul", false, 0, "null"},    {"textOne", false, 0, "x"},      {"missing", false, 0, ""},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(store().getBool(W(row.key)), row.asBool) << row.key;
    EXPECT_EQ(store().getInt(W(row.key)), row.asInt) << row.key;
    EXPECT_EQ(U(store().getString(W(row.key))), row.asString) << row.key;
  }
}

TEST_F(ProfileStoreTest, StringArraysAreReadElementByElementAndClearedFirst) {
  writeSigned(kCurrent, kDataCases);
  KivArray<KivWString> out;
  ASSERT_EQ(store().getStringArray(W("words"), out), 5u);
  // Elements that are no strings become their JSON text, so the 3 reads as "3" and the null as
  // "null"; none is skipped, and the empty string keeps its place.
  const char* expected[] = {"a", "", "3", "null", "true"};
  for (unsigned i = 0; i < 5; ++i) EXPECT_EQ(U(out[i]), expected[i]) << i;
  EXPECT_EQ(store().getStringArray(W("missing"), out), 0u);
  EXPECT_EQ(out.count(), 0u);
  // The array is filled again because the next key holds the number 3 and not an array. The result
  // must be cleared on that path too, or a caller would take old entries for current ones.
  out.add(W("stale"));
  EXPECT_EQ(store().getStringArray(W("three"), out), 0u);
  EXPECT_EQ(out.count(), 0u);

  KivArray<KivWString> values;
  values.add(W("p"));
  // The comma inside a value shows that elements are stored one by one, not joined into a text and
  // split again.
  values.add(W("q,r"));
  store().setStringArray(W("three"), values);
  EXPECT_EQ(store().getStringArray(W("three"), out), 2u);
  EXPECT_EQ(U(out[1]), "q,r");
}

TEST_F(ProfileStoreTest, SettersReplaceWhateverTypeWasThere) {
  // In this file "words" is an array, "pos" a number and "obj" an object, so each setter below
  // meets a value of another type.
  writeSigned(kCurrent, kDataCases);
  store().setInt(W("words"), 5);
  store().setBool(W("pos"), true);
  store().setString(W("obj"), W("t"));
  store().removeData(W("nul"));
  // Removing a key that is not there is allowed and leaves the other members as they are.
  store().removeData(W("never there"));
  const JOM::Object* data = store().getCurrentProfileData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->member(W("words"))->getType(), JOM::TYPE_NUMBER);
  EXPECT_EQ(data->member(W("pos"))->getType(), JOM::TYPE_TRUE);
  EXPECT_EQ(data->member(W("obj"))->getType(), JOM::TYPE_STRING);
  // The member itself is gone; it is not set to null in its place.
  EXPECT_EQ(data->member(W("nul")), nullptr);
  EXPECT_EQ(store().getInt(W("words")), 5);
}

TEST_F(ProfileStoreTest, CurrentProfileIndexIsInsertedClampedAndFollowedByTheData) {
  // No "curprofile" in the file: the first read inserts 0, the save writes it.
  writeSigned(kCurrent, R"({"profiles":[{"name":"A","data":{"k":1}},{"name":"B","data":{"k":2}}]})");
  EXPECT_EQ(store().document()->getRoot()->member(W("curprofile")), nullptr);
  // This read changes the document: the getter inserts the missing member, and the save below then
  // writes it. Code that compares document texts has to allow for that.
  EXPECT_EQ(store().getCurrentProfileIndex(), 0);
  ASSERT_TRUE(store().saveProfile());
  EXPECT_NE(read(kCurrent).find("\"curprofile\":0,"), std::string::npos);

  // The file names two profiles and the defaults pass fills them up to five, so the valid range is
  // 0 to 4: 7 and 5 become 4, and -3 becomes 0. The clamped value is what gets stored, not the one
  // passed in.
  const struct {
    int set;
    int stored;
  } rows[] = {{7, 4}, {-3, 0}, {2, 2}, {4, 4}, {5, 4}};
  for (const auto& row : rows) {
    store().setCurrentProfileIndex(row.set);
    EXPECT_EQ(store().document()->getRoot()->getInt(W("curprofile")), row.stored) << row.set;
    EXPECT_EQ(store().getCurrentProfileIndex(), row.stored) << row.set;
  }
  store().setCurrentProfileIndex(1);
  EXPECT_EQ(U(store().getProfileName()), "B");
  EXPECT_EQ(store().getInt(W("k")), 2);
  // The new name goes to profile 1. Reading "A" after the switch back shows that name and data
  // follow the index and are not copies held by the store.
  store().setProfileName(W("Bea"));
  store().setCurrentProfileIndex(0);
  EXPECT_EQ(U(store().getProfileName()), "A");
  EXPECT_EQ(store().getInt(W("k")), 1);
}

TEST_F(ProfileStoreTest, AnIndexOutOfRangeInTheFileIsReadClampedAndNotWritten) {
  // The binding called read hides the fixture's read() inside this loop.
  for (const auto& [held, read] : {std::pair{9, 4}, std::pair{-4, 0}}) {
    writeSigned(kCurrent, R"({"curprofile":)" + std::to_string(held) +
                              R"(,"profiles":[{"name":"n0"},{},{},{},{"name":"n4"}]})");
    // Needed from the second row on, when a store with the previous file's document still exists.
    reload();
    EXPECT_EQ(store().getCurrentProfileIndex(), read) << held;
    EXPECT_EQ(U(store().getProfileName()), read == 4 ? "n4" : "n0") << held;
    // Clamping happens on the way out: the document keeps 9 or -4 as the file had it. Setting an
    // index differs, as it stores the clamped number.
    EXPECT_EQ(store().document()->getRoot()->getInt(W("curprofile")), held);
  }
}

TEST_F(ProfileStoreTest, ResettingAProfileEmptiesOnlyItAndTheSharedVolumes) {
  writeSigned(
      kCurrent,
      R"({"curprofile":2,"musicvol":0.1,"sfxvol":0.2,"gamma":0.3,"profiles":[)"
      R"({"name":"A","data":{"k":1}},{"name":"B","data":{"k":2}},{"name":"C","data":{"k":3,"j":4}}]})");
  // Profile 2 loses its name and data, and both volumes return to 0.5. The gamma of 0.3 stays, so
  // this is no reset of all settings.
  store().resetCurrentProfile();
  // The whole document is compared so that a change to profile 0 or 1 would show. The last two
  // empty profiles come from the defaults pass, which filled three up to five.
  EXPECT_EQ(
      documentText(),
      R"({"curprofile":2,"cursor":1,"fullscreen":1,"gamma":0.3,"language":"","musicvol":0.5,"profiles":[)"
      R"({"data":{"k":1},"name":"A"},{"data":{"k":2},"name":"B"},{"data":{},"name":""},)"
      R"({"data":{},"name":""},{"data":{},"name":""}],"renderQ":1,"sfxvol":0.5})");
}

TEST_F(ProfileStoreTest, SettingsAreStoredAsTheShortestTextOfTheFloat) {
  store().setMusicVolume(0.7f);
  store().setSfxVolume(0.3f);
  // A float holds this only roughly; 0.12345679 is the shortest text that reads back as the same
  // float. Written as a double, 0.7f would come out as a longer number such as 0.699999988.
  store().setGamma(0.123456789f);
  store().setRenderQuality(1.0f);
  store().setCursorSetting(0.0f);
  store().setFullscreen(0.5f);
  store().setLanguage(W("fr"));
  ASSERT_TRUE(store().saveProfile());
  // Keys are written in sorted order, so the five settings before "profiles" form one stretch of
  // text, and "renderQ" and "sfxvol" follow the array.
  const std::string saved = read(kCurrent);
  EXPECT_EQ(saved.substr(0, saved.find("\"profiles\"")),
            R"({"cursor":0,"fullscreen":0.5,"gamma":0.12345679,"language":"fr","musicvol":0.7,)");
  EXPECT_NE(saved.find(R"("renderQ":1,"sfxvol":0.3})"), std::string::npos);
  reload();
  EXPECT_EQ(store().getMusicVolume(), 0.7f);
  EXPECT_EQ(store().getSfxVolume(), 0.3f);
  EXPECT_EQ(store().getGamma(), 0.123456789f);
  EXPECT_EQ(store().getRenderQuality(), 1.0f);
  EXPECT_EQ(store().getCursorSetting(), 0.0f);
  EXPECT_EQ(store().getFullscreen(), 0.5f);
  EXPECT_EQ(U(store().getLanguage()), "fr");
}

TEST_F(ProfileStoreTest, NonFiniteSettingsAreRefusedAndTheOldValueKept) {
  store().setGamma(0.25f);
  m_log.clear();
  // JSON has no way to write these three values, so storing one would leave a file that cannot be
  // read back.
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (const float value : bad) store().setGamma(value);
  EXPECT_EQ(store().getGamma(), 0.25f);
  // Each refused call logs one line with the value it was given, and the 0.25 set before stays in
  // place.
  EXPECT_EQ(m_log.messages(),
            (std::vector<std::string>{"The setting \"gamma\" cannot be nan; it keeps its value",
                                      "The setting \"gamma\" cannot be inf; it keeps its value",
                                      "The setting \"gamma\" cannot be -inf; it keeps its value"}));
}

TEST_F(ProfileStoreTest, ZeroUnitsAreDroppedFromStoredTexts) {
  const char16_t withZero[] = {u'a', 0, u'b', 0};
  // The length of 3 makes the inner zero part of the text; the fourth unit lies outside it.
  const KivWString text(withZero, 3);
  store().setString(W("s"), text);
  store().setProfileName(text);
  store().setLanguage(text);
  KivArray<KivWString> values;
  values.add(text);
  store().setStringArray(W("list"), values);
  // If the zero had been kept, the converted text would end early and not read "ab".
  EXPECT_EQ(U(store().getString(W("s"))), "ab");
  EXPECT_EQ(U(store().getProfileName()), "ab");
  EXPECT_EQ(U(store().getLanguage()), "ab");
  KivArray<KivWString> out;
  store().getStringArray(W("list"), out);
  // Compared by units, where a leftover zero would count as a difference.
  EXPECT_EQ(out[0].view(), u"ab");
}

TEST_F(ProfileStoreTest, ProfilesAndDataThatAreNoObjectsGiveDefaultsAndRefuseChanges) {
  // Seven profiles: the defaults pass repairs the first five only.
  writeSigned(kCurrent,
              R"({"curprofile":5,"profiles":[1,{"data":[1,2]},{},{},{},"five",{"name":"six","data":3}]})");
  // The number at index 0 becomes an empty profile, and the array used as data at index 1 becomes
  // {}. Entries 5 and 6 lie past the repaired five and keep their text, so the accessors have to
  // cope with them.
  EXPECT_EQ(
      documentText(),
      R"({"curprofile":5,"cursor":1,"fullscreen":1,"gamma":0.5,"language":"","musicvol":0.5,"profiles":[)"
      R"({"data":{},"name":""},{"data":{},"name":""},{"data":{},"name":""},{"data":{},"name":""},)"
      R"({"data":{},"name":""},"five",{"data":3,"name":"six"}],"renderQ":1,"sfxvol":0.5})");
  // Index 5 is a string and no profile at all; index 6 is a profile whose data is the number 3.
  // Both can be selected because the upper limit follows the actual count of seven.
  for (const int index : {5, 6}) {
    store().setCurrentProfileIndex(index);
    // Taken after the index is set, since the index is part of the document; from here on nothing
    // may change.
    const std::string held = documentText();
    EXPECT_EQ(store().getCurrentProfileData(), nullptr) << index;
    EXPECT_FALSE(store().getBool(W("k")));
    EXPECT_EQ(store().getInt(W("k")), 0);
    EXPECT_EQ(U(store().getString(W("k"))), "");
    KivArray<KivWString> out;
    EXPECT_EQ(store().getStringArray(W("k"), out), 0u);
    m_log.clear();
    store().setBool(W("k"), true);
    store().setInt(W("k"), 1);
    store().setString(W("k"), W("v"));
    store().setStringArray(W("k"), out);
    store().removeData(W("k"));
    const std::string refused = "The current profile has no data object; \"k\" is not set";
    // Five calls leave four messages, all worded for a set, and the document stays as it was after
    // each of them.
    EXPECT_EQ(m_log.messages(), (std::vector<std::string>{refused, refused, refused, refused})) << index;
    EXPECT_EQ(documentText(), held) << index;
  }
  // The loop ended on index 6. Its name is readable because that needs just the profile to be an
  // object, not its data.
  EXPECT_EQ(U(store().getProfileName()), "six");
  store().setCurrentProfileIndex(5);
  EXPECT_EQ(store().getCurrentProfile(), nullptr);
  EXPECT_EQ(U(store().getProfileName()), "");
  m_log.clear();
  store().setProfileName(W("x"));
  EXPECT_TRUE(m_log.contains("The current profile is not an object; its name is not set"));
}

TEST_F(ProfileStoreTest, ProfilesThatAreNoArrayAreReplacedByFiveEmptyOnes) {
  // The volume is given as text to show that the settings are read as leniently as the profile
  // data: "0.25" gives 0.25.
  writeSigned(kCurrent, R"({"profiles":12,"musicvol":"0.25"})");
  EXPECT_EQ(store().getMusicVolume(), 0.25f);
  EXPECT_EQ(store().document()->getRoot()->getArray(W("profiles"))->count(), 5u);
  // The replacement profiles are full ones: the first of them takes data straight away.
  store().setInt(W("k"), 3);
  EXPECT_EQ(store().getInt(W("k")), 3);
}

TEST_F(ProfileStoreTest, KeysOfOneHashStayTwoMembers) {
  // "Aa" and "BB" have the same hash; the map tells them apart by their units.
  ASSERT_EQ(W("Aa").hash(), W("BB").hash());
  store().setInt(W("Aa"), 1);
  store().setInt(W("BB"), 2);
  EXPECT_EQ(store().getInt(W("Aa")), 1);
  EXPECT_EQ(store().getInt(W("BB")), 2);
  // Removal must compare the keys and not just their hashes, or it could take out "BB" instead.
  store().removeData(W("Aa"));
  EXPECT_EQ(store().getInt(W("BB")), 2);
  EXPECT_EQ(store().getInt(W("Aa")), 0);
}

}  // namespace
