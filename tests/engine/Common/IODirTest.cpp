/*
 * Checks folder listing, creation and deletion on native files, with no archive mounted. Each test
 * fills temp folders, points the roots at them and then opens a folder through IODir, comparing
 * complete lists so that order and path form are checked as well as content. The last test uses
 * the static tree calls, which need no open folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "IODir.h"
#include "PlatformFile.h"
#include "TempFolder.h"
#include "TestRoots.h"

namespace {

namespace fs = std::filesystem;

// Needs a folder that has opened, since list returns false otherwise.
std::vector<std::string> listOf(IODir& dir, uint32_t flags, bool recursive) {
  KivList<KivWString> files;
  EXPECT_TRUE(dir.list(files, flags, recursive));
  std::vector<std::string> out;
  for (const KivWString& f : files) out.push_back(KivWStringToChar(f).c_str());
  return out;
}

TEST(IODir, RecursiveListingOrderAndFlags) {
  TempFolder temp;
  TestRoots roots(temp.path() + "/");
  temp.write("pkg/z.txt", "z");
  temp.write("pkg/b.txt", "b");
  temp.write("pkg/sub/c.txt", "c");
  temp.write("pkg/sub/deeper/d.txt", "d");
  // A dot folder with a file in it: neither may show up in the listings below.
  temp.write("pkg/.svn/entries", "x");
  temp.write("pkg/a/e.txt", "e");
  IODir dir;
  dir.open(KivWString("pkg"));
  ASSERT_TRUE(dir.isOpen());
  const std::string base = temp.path() + "/pkg";
  EXPECT_EQ(KivWStringToChar(dir.path()).c_str(), base);
  // The folder's own entries (sorted bytewise) first, then each subfolder's.
  EXPECT_EQ(listOf(dir, IODIR_LIST_FILES, true),
            (std::vector<std::string>{base + "/b.txt", base + "/z.txt", base + "/a/e.txt",
                                      base + "/sub/c.txt", base + "/sub/deeper/d.txt"}));
  EXPECT_EQ(listOf(dir, IODIR_LIST_FOLDERS, false), (std::vector<std::string>{base + "/a", base + "/sub"}));
  EXPECT_EQ(listOf(dir, IODIR_LIST_FOLDERS, true),
            (std::vector<std::string>{base + "/a", base + "/sub", base + "/sub/deeper"}));
  // Files and folders are sorted together by name when both are asked for; folders are not put
  // first.
  EXPECT_EQ(listOf(dir, IODIR_LIST_FILES | IODIR_LIST_FOLDERS, false),
            (std::vector<std::string>{base + "/a", base + "/b.txt", base + "/sub", base + "/z.txt"}));
}

// The first folder lies outside the data root and must not have the root put in front of it; the
// second already begins with the root, which must not be added twice.
TEST(IODir, PathsUnderTheDataRootOrAbsoluteAreUsedAsTheyAre) {
  TempFolder data, other;
  TestRoots roots(data.path() + "/");
  other.write("x/f.txt", "f");
  data.write("x/g.txt", "g");
  IODir dir;
  dir.open(KivWString((other / "x").c_str()));
  ASSERT_TRUE(dir.isOpen());
  EXPECT_EQ(listOf(dir, IODIR_LIST_FILES, false), (std::vector<std::string>{other / "x/f.txt"}));
  dir.open(KivWString((data.path() + "/x").c_str()));
  EXPECT_EQ(listOf(dir, IODIR_LIST_FILES, false), (std::vector<std::string>{data.path() + "/x/g.txt"}));
}

TEST(IODir, AFolderThatDoesNotOpenListsNothing) {
  TempFolder temp;
  TestRoots roots(temp.path() + "/");
  temp.write("file.txt", "x");
  IODir dir;
  // A plain file is not a folder and fails like a missing path; list then returns false and adds
  // nothing.
  for (const char* path : {"missing", "file.txt"}) {
    dir.open(KivWString(path));
    EXPECT_FALSE(dir.isOpen()) << path;
    KivList<KivWString> files;
    EXPECT_FALSE(dir.list(files, IODIR_LIST_FILES, true));
    EXPECT_EQ(files.count(), 0u);
  }
}

TEST(IODir, LinkedFoldersAreNotFollowed) {
  TempFolder temp;
  TestRoots roots(temp.path() + "/");
  temp.write("loop/a.txt", "a");
  // The link points back at its own parent, so following it would list loop/self/self and so on.
  // It is reported among the files instead.
  fs::create_directory_symlink(temp / "loop", temp / "loop/self");
  IODir dir;
  dir.open(KivWString("loop"));
  const std::string base = temp / "loop";
  EXPECT_EQ(listOf(dir, IODIR_LIST_FILES, true), (std::vector<std::string>{base + "/a.txt", base + "/self"}));
}

TEST(IODir, FolderTreesAreCreatedAndDeletedOnlyUnderTheCacheRoot) {
  TempFolder temp;
  const std::string cache = temp / "cache/";
  TestRoots roots(temp.path() + "/", "", cache);
  EXPECT_EQ(IODir::createDirectoryTree(KivWString((cache + "imgcache/Gfx").c_str())), 0);
  // The same folder spelled with a backslash: it exists by now, so the call gives 183 rather than
  // 0.
  EXPECT_EQ(IODir::createDirectoryTree(KivWString((cache + "imgcache\\Gfx").c_str())), 183);
  // A file inside makes the later deletion deal with a tree that is not empty.
  temp.write("cache/imgcache/Gfx/t.ch32", "x");
  temp.write("keep/k.txt", "k");
  // This folder exists but lies outside the cache root. The empty name and "/" must be refused as
  // well, or a bad path could delete far more than the cache.
  EXPECT_EQ(IODir::deleteDirectoryTree(KivWString((temp / "keep").c_str())), Platform::FOLDER_ACCESS_DENIED);
  EXPECT_EQ(IODir::deleteDirectoryTree(KivWString("")), Platform::FOLDER_ACCESS_DENIED);
  EXPECT_EQ(IODir::deleteDirectoryTree(KivWString("/")), Platform::FOLDER_ACCESS_DENIED);
  EXPECT_EQ(IODir::deleteDirectoryTree(KivWString((cache + "imgcache").c_str())), 0);
  EXPECT_FALSE(fs::exists(cache + "imgcache"));
  EXPECT_TRUE(fs::exists(temp / "keep/k.txt"));
}

}  // namespace
