/*
 * Checks path helpers and native file access through IOFile: which root a name is resolved
 * against, the open modes, seeking, whole-file loads and renaming. Tests write files into temp
 * folders, set the roots to them and compare bytes afterwards. Misuse of a closed file is checked
 * through the assertion message it raises, and load failures through the captured log.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "IOFile.h"
#include "IOFileImplementation.h"
#include "LogCapture.h"
#include "Memory.h"
#include "TempFolder.h"
#include "TestAssert.h"
#include "TestRoots.h"

namespace {

namespace fs = std::filesystem;

std::string utf8(const KivWString& s) { return KivWStringToChar(s).c_str(); }

// Makes a single read, so content past 4096 bytes would be left out; the string is then cut to the
// count returned.
std::string readAll(IOFile& file) {
  std::string out(4096, '\0');
  out.resize(file.read(uint32_t(out.size()), out.data()));
  return out;
}

// Runs a test body with the working folder moved to `folder`.
struct WorkingFolder {
  // The old folder is saved before the move. Create this after the TempFolder it enters, so that
  // it is destroyed first and the process has left that folder by then.
  explicit WorkingFolder(const std::string& folder) : previous(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingFolder() { fs::current_path(previous); }
  fs::path previous;
};

// Dots in folder names do not count, with either kind of slash. A dot that starts the whole path
// gives no extension (".hidden"), but one that starts a name after a slash does ("dir/.cfg" gives
// "cfg").
TEST(FilePath, Extensions) {
  const struct {
    const char* path;
    const char* extension;
  } cases[] = {
      {"dir.d/file", ""},
      {".hidden", ""},
      {"a.tar.gz", "gz"},
      {"dir\\file.png", "png"},
      {"dir/.cfg", "cfg"},
      {"plain", ""},
      {"x.", ""},
      {"a/b.c/d.e", "e"},
      {"", ""},
      {"UI/Button.XML", "XML"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8(getFileExtension(KivWString(c.path))), c.extension) << c.path;
}

TEST(FilePath, NativePathsUseForwardSlashes) {
  EXPECT_EQ(utf8(toNativePath(KivWString("a\\b/c\\d"))), "a/b/c/d");
  EXPECT_TRUE(isAbsolutePath(KivWString("/home/x")));
  EXPECT_TRUE(isAbsolutePath(KivWString("C:\\x")));
  EXPECT_FALSE(isAbsolutePath(KivWString("Data/x")));
  // The shader marker may be followed by another extension, and its case matters.
  EXPECT_TRUE(IOFile::isShaderSourcePath(KivWString("s/blur.vert.txt")));
  EXPECT_TRUE(IOFile::isShaderSourcePath(KivWString("a.frag")));
  EXPECT_FALSE(IOFile::isShaderSourcePath(KivWString("a.VERT")));
}

TEST(IOFile, RelativeNamesReadUnderTheDataRootAndWriteUnderTheWorkingFolder) {
  TempFolder data, work;
  TestRoots roots(data.path() + "/");
  data.write("Common/a.txt", "data copy");
  work.write("Common/a.txt", "working copy");
  WorkingFolder cwd(work.path());
  IOFile file;
  // Both folders hold this name, so the content shows which root was used; the backslash is
  // accepted as a separator.
  ASSERT_TRUE(file.open(KivWString("Common\\a.txt"), 0));
  EXPECT_EQ(readAll(file), "data copy");
  // Writing: the name is used as it is, relative to the working folder.
  ASSERT_TRUE(file.open(KivWString("out.txt"), 1));
  EXPECT_EQ(file.write(5, "hello"), 5u);
  file.close();
  EXPECT_EQ(work.read("out.txt"), "hello");
  EXPECT_FALSE(fs::exists(data / "out.txt"));
}

TEST(IOFile, AbsoluteNamesAreUsedAsTheyAre) {
  TempFolder data, save;
  TestRoots roots(data.path() + "/", save.path() + "/");
  const std::string profile = save.write("profile.dat", "profile");
  IOFile file;
  // A save-root file is read although it does not begin with the data root.
  ASSERT_TRUE(file.open(KivWString(profile.c_str()), 0));
  EXPECT_EQ(readAll(file), "profile");
  uint32_t size = 0;
  void* buffer = IOFile::loadFile(KivWString(profile.c_str()), size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(buffer), size), "profile");
  Memory::free(buffer);
}

// Mode 2 changes bytes in place: it neither creates a missing file nor empties an existing one.
TEST(IOFile, ModeTwoUpdatesAnExistingFileOnly) {
  TempFolder temp;
  TestRoots roots(temp.path() + "/");
  const std::string path = temp.write("u.bin", "abcdef");
  IOFile file;
  EXPECT_FALSE(file.open(KivWString((temp / "missing").c_str()), 2));
  ASSERT_TRUE(file.open(KivWString(path.c_str()), 2));
  ASSERT_TRUE(file.seek(0, 2));
  // The low byte goes first, so 0x4443 is written as "CD" over "cd"; the next byte replaces "e"
  // and the "f" stays.
  EXPECT_EQ(file.writeShort(0x4443), 2u);
  EXPECT_EQ(file.writeByte('!'), 1u);
  file.close();
  EXPECT_EQ(temp.read("u.bin"), "abCD!f");
  // There is no mode 3, so the open fails even though the file exists.
  EXPECT_FALSE(file.open(KivWString(path.c_str()), 3));
}

TEST(IOFile, ReopenReleasesTheOldFileAndAFailedOpenLeavesItClosed) {
  TempFolder temp;
  TestRoots roots(temp.path() + "/");
  temp.write("a.txt", "a");
  IOFile file;
  ASSERT_TRUE(file.open(KivWString("a.txt"), 0));
  // The old file is let go before the new one is tried, so after a failure the object holds
  // neither.
  EXPECT_FALSE(file.open(KivWString("missing.txt"), 0));
  EXPECT_FALSE(file.isOpen());
  EXPECT_EQ(file.implementation(), nullptr);
  file.close();  // nothing to close: no assertion
  char byte;
  EXPECT_EQ(assertMessageOf([&] { file.read(1, &byte); }), "File is not open");
  EXPECT_EQ(assertMessageOf([&] { file.seek(0, 0); }), "File is not open");
}

TEST(IOFile, ClosedFilesRefuseFurtherUse) {
  TempFolder temp;
  TestRoots roots(temp.path() + "/");
  temp.write("a.txt", "abc");
  IOFile file;
  ASSERT_TRUE(file.open(KivWString("a.txt"), 0));
  file.close();
  // A second close is harmless, whereas reading after it raises the assertion.
  file.close();
  char byte;
  EXPECT_EQ(assertMessageOf([&] { file.read(1, &byte); }), "File is not open");
}

TEST(IOFile, NativeSeekTellSizeAndEof) {
  TempFolder temp;
  TestRoots roots(temp.path() + "/");
  temp.write("n.bin", std::string(30, 'n'));
  IOFile file;
  ASSERT_TRUE(file.open(KivWString("n.bin"), 0));
  IOFileImplementation* io = file.implementation();
  EXPECT_EQ(io->size(), 30u);
  // Origin 1 is the end: 30 - 10 = 20, which leaves ten bytes for the read of 100 below.
  EXPECT_TRUE(file.seek(1, -10));
  EXPECT_EQ(io->tell(), 20u);
  char buffer[100];
  // A short read reports the bytes actually read.
  EXPECT_EQ(file.read(100, buffer), 10u);
  EXPECT_TRUE(file.eof());
  EXPECT_FALSE(io->readExact(1, buffer));
  // A native seek before the start fails, where an archived file would stop at 0. An origin other
  // than 0, 1 or 2 is refused.
  EXPECT_FALSE(file.seek(0, -5));
  EXPECT_FALSE(file.seek(7, 0));
}

TEST(IOFile, LoadFileCases) {
  TempFolder temp;
  TestRoots roots(temp.path() + "/");
  temp.write("empty.bin", "");
  temp.write("shader.vert", "void main(){}");
  // A second file beside shader.vert, so the test needs a file system that tells case apart.
  temp.write("SHADER.VERT", "upper");
  temp.write("empty.frag", "");
  // Starts at 99 so that the zero below has to come from the call.
  uint32_t size = 99;
  void* buffer = IOFile::loadFile(KivWString("empty.bin"), size);
  ASSERT_NE(buffer, nullptr);  // an empty file is a valid buffer of size 0
  EXPECT_EQ(size, 0u);
  Memory::free(buffer);

  buffer = IOFile::loadFile(KivWString("shader.vert"), size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 13u);
  // Shader text gets a closing zero that the reported size leaves out: 13 bytes in a block of 14.
  EXPECT_EQ(Memory::blockSize(buffer), 14u);
  EXPECT_EQ(static_cast<char*>(buffer)[13], 0);
  Memory::free(buffer);

  buffer = IOFile::loadFile(KivWString("SHADER.VERT"), size);
  ASSERT_NE(buffer, nullptr);
  // The upper-case extension does not count as shader source, so the five bytes get no extra zero.
  EXPECT_EQ(Memory::blockSize(buffer), 5u);
  Memory::free(buffer);

  buffer = IOFile::loadFile(KivWString("empty.frag"), size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 0u);
  // An empty shader still gets its closing zero, so the buffer can be read as an empty string.
  EXPECT_EQ(static_cast<char*>(buffer)[0], 0);
  Memory::free(buffer);

  LogCapture log;
  EXPECT_EQ(IOFile::loadFile(KivWString("missing.bin"), size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(log.contains("Error: Can't find the file \"" + temp.path() + "/missing.bin\"."));
  EXPECT_EQ(IOFile::loadFile(KivWString(""), size), nullptr);  // the data root is a folder
}

TEST(IOFile, LoadFileReportsAllocationFailure) {
  TempFolder temp;
  TestRoots roots(temp.path() + "/");
  temp.write("a.bin", "abc");
  // Built outside the loop, so its own allocations are not among those made to fail.
  const KivWString name("a.bin");
  AssertRecorder recorder;
  LogCapture log;
  // Fail each General-heap allocation of the load in turn until the buffer's
  // is reached (the strings before it allocate too).
  for (uint32_t skip = 0; skip < 64 && !log.contains("Error: Not enough memory."); ++skip) {
    // Lets skip allocations through and fails the next one; each round moves the failure one
    // further on.
    Memory::injectFailures(Memory::HEAP_GENERAL, skip, 1);
    uint32_t size = 0;
    void* buffer = IOFile::loadFile(name, size);
    // Takes the injection back before anything else allocates, as a short load may not have used
    // it up.
    Memory::injectFailures(Memory::HEAP_GENERAL, 0, 0);
    // The buffer is null in the rounds where the load failed.
    Memory::free(buffer);
  }
  EXPECT_TRUE(log.contains("Error: Not enough memory."));
}

TEST(IOFile, RenameMovesNativeFiles) {
  TempFolder temp;
  TestRoots roots(temp.path() + "/");
  const std::string from = temp.write("cache.$$$", "bytes");
  IOFile::renameFile(KivWString(from.c_str()), KivWString((temp / "cache.ch32").c_str()));
  EXPECT_EQ(temp.read("cache.ch32"), "bytes");
  EXPECT_FALSE(fs::exists(from));
  // Renaming a file that does not exist leaves no trace under the new name.
  IOFile::renameFile(KivWString((temp / "nothing").c_str()), KivWString((temp / "other").c_str()));
  EXPECT_FALSE(fs::exists(temp / "other"));
  // Relative names are the files under the data root, not the working folder.
  TempFolder work;
  WorkingFolder cwd(work.path());
  work.write("rel.txt", "working");
  temp.write("rel.txt", "data");
  // Both folders hold rel.txt with different content, so the checks below show which one was
  // moved.
  IOFile::renameFile(KivWString("rel.txt"), KivWString("moved.txt"));
  EXPECT_EQ(temp.read("moved.txt"), "data");
  EXPECT_EQ(work.read("rel.txt"), "working");
  EXPECT_FALSE(fs::exists(work / "moved.txt"));
}

}  // namespace
