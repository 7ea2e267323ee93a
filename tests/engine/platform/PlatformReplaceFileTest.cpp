/*
 * Runs Platform::replaceFile on real files, each test in its own TempFolder, and checks the
 * result, the reason text and what is left on disk, including the ".tmp" name beside the target.
 */
#include "PlatformReplaceFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(PlatformReplaceFile, TheNewContentTakesThePlaceOfTheOldWithOwnerOnlyMode) {
  TempFolder temp;
  // The old text is longer so that an overwrite without truncation would show as a leftover tail
  // after "new".
  const std::string target = temp.write("settings", "old content, longer than the new");
  // Starts non-empty, so the check below proves that success clears it.
  std::string reason = "stale";
  ASSERT_TRUE(Platform::replaceFile(target.c_str(), "new", 3, reason));
  EXPECT_EQ(reason, "");
  EXPECT_EQ(temp.read("settings"), "new");
  struct stat info;
  ASSERT_EQ(stat(target.c_str(), &info), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  EXPECT_FALSE(fs::exists(temp / "settings.tmp"));
  // An empty content is a file of 0 bytes.
  ASSERT_TRUE(Platform::replaceFile(target.c_str(), nullptr, 0, reason));
  EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(PlatformReplaceFile, ALeftOverTemporaryNameIsReplacedNeverWrittenThrough) {
  TempFolder temp;
  const std::string target = temp / "settings";
  const std::string victim = temp.write("victim", "untouched");
  // A plain open for writing would follow this link and put "abc" into victim.
  fs::create_symlink(victim, temp / "settings.tmp");
  std::string reason;
  ASSERT_TRUE(Platform::replaceFile(target.c_str(), "abc", 3, reason)) << reason;
  EXPECT_EQ(temp.read("settings"), "abc");
  EXPECT_EQ(temp.read("victim"), "untouched");
  EXPECT_FALSE(fs::is_symlink(target));
}

TEST(PlatformReplaceFile, AFolderInTheWayIsReportedAndLeftAlone) {
  TempFolder temp;
  fs::create_directory(temp / "settings.tmp");
  const std::string target = temp.write("settings", "old");
  std::string reason;
  EXPECT_FALSE(Platform::replaceFile(target.c_str(), "abc", 3, reason));
  // "File exists" is the system's text for EEXIST.
  EXPECT_EQ(reason, "cannot create the temporary file: File exists");
  EXPECT_EQ(temp.read("settings"), "old");
  EXPECT_TRUE(fs::is_directory(temp / "settings.tmp"));
  // reason still holds the previous failure, so this call must overwrite it.
  EXPECT_FALSE(Platform::replaceFile("", "abc", 3, reason));
  EXPECT_EQ(reason, "no file name");
}

}  // namespace
