/*
 * Runs the Platform file functions on real files, each test in a temporary folder of its own. The
 * tests pin down more than success: which paths and kinds of file are refused, which code each
 * refusal gives, and that links are never followed when deleting. Where something must survive,
 * the disk is checked as well as the return value. Some tests rely on Linux, with its FIFOs,
 * /dev/zero and /proc.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "PlatformFile.h"
#include "TempFolder.h"

namespace {

namespace fs = std::filesystem;

TEST(PlatformFile, ListingIsSortedBytewiseWithFolderFlags) {
  TempFolder temp;
  for (const char* name : {"b.txt", "B.txt", "a.txt", "_x", "Z", ".hidden"}) temp.write(name, "x");
  fs::create_directory(temp / "sub");
  fs::create_symlink(temp / "sub", temp / "link");
  std::vector<Platform::FolderEntry> entries;
  ASSERT_TRUE(Platform::listFolder(temp.path().c_str(), entries));
  std::vector<std::string> names;
  for (const auto& e : entries) names.push_back(e.name + (e.isFolder ? "/" : ""));
  // "." and ".." are left out; a link to a folder is not a folder.
  EXPECT_EQ(names,
            (std::vector<std::string>{".hidden", "B.txt", "Z", "_x", "a.txt", "b.txt", "link", "sub/"}));
  EXPECT_FALSE(Platform::listFolder((temp / "missing").c_str(), entries));
}

TEST(PlatformFile, OpenRefusesFolders) {
  TempFolder temp;
  // Needs a check of its own, because on Linux fopen() opens a folder for reading and only the
  // reads fail.
  EXPECT_EQ(Platform::openFile(temp.path().c_str(), "rb"), nullptr);
  EXPECT_EQ(Platform::openFile("", "rb"), nullptr);
  uint64_t size = 1;
  EXPECT_FALSE(Platform::fileSize(temp.path().c_str(), size));
}

TEST(PlatformFile, FilesReadWriteSeekAndAnswerNothingOnceClosed) {
  TempFolder temp;
  const std::string path = temp / "f.bin";
  std::unique_ptr<Platform::File> file = Platform::openFile(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->write("abcdef", 6), 6u);
  file->close();
  EXPECT_EQ(file->write("x", 1), 0u);
  file = Platform::openFile(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  char buffer[8] = {};
  // Two back from the end of 6 bytes is 4, and three back from there is 1. Asking for 8 bytes then
  // yields the 5 that are left, and coming up short sets the end mark.
  EXPECT_TRUE(file->seek(-2, Platform::SEEK_FROM_END));
  EXPECT_EQ(file->tell(), 4);
  EXPECT_TRUE(file->seek(-3, Platform::SEEK_FROM_CURRENT));
  EXPECT_EQ(file->read(buffer, 8), 5u);
  EXPECT_EQ(std::string(buffer), "bcdef");
  EXPECT_TRUE(file->eof());
  EXPECT_TRUE(file->seek(0, Platform::SEEK_FROM_START));
  EXPECT_FALSE(file->eof());
  EXPECT_FALSE(file->seek(-1, Platform::SEEK_FROM_START));
  file->close();
  EXPECT_EQ(file->read(buffer, 8), 0u);
  EXPECT_FALSE(file->seek(0, Platform::SEEK_FROM_START));
  EXPECT_EQ(file->tell(), -1);
  // A closed file reports its end, so a loop that reads until eof() stops.
  EXPECT_TRUE(file->eof());
  EXPECT_EQ(Platform::openFile((temp / "missing").c_str(), "rb"), nullptr);
}

TEST(PlatformFile, OpenRefusesFifosAndDevicesWithoutWaiting) {
  TempFolder temp;
  const std::string fifo = temp / "default.efs";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // No writer ever comes: a blocking open would never return.
  for (const char* mode : {"rb", "r+b", "wb"})
    EXPECT_EQ(Platform::openFile(fifo.c_str(), mode), nullptr) << mode;
  // Opening this device does not wait, so it has to be refused for its kind; reading it would
  // never reach an end.
  EXPECT_EQ(Platform::openFile("/dev/zero", "rb"), nullptr);
  uint64_t size = 1;
  EXPECT_FALSE(Platform::fileSize(fifo.c_str(), size));
}

// The descriptor of this process that has `path` open; -1 when none has.
int descriptorOf(const std::string& path) {
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    // Entries here are links to the open files. One that cannot be read gives an empty path
    // through the error code instead of throwing, and so does not match.
    if (fs::read_symlink(entry.path(), ec) == path) return std::stoi(entry.path().filename().string());
  }
  return -1;
}

TEST(PlatformFile, OpenedFilesBlockAgainAndCloseOnExec) {
  TempFolder temp;
  temp.write("a.txt", "abc");
  // The links under /proc show resolved paths, so the path searched for must be resolved too.
  const std::string path = fs::canonical(temp / "a.txt").string();
  std::unique_ptr<Platform::File> file = Platform::openFile(path.c_str(), "r+b");
  ASSERT_NE(file, nullptr);
  const int fd = descriptorOf(path);
  ASSERT_GE(fd, 0);
  const int flags = fcntl(fd, F_GETFL);
  // A descriptor left non-blocking after opening would change how later reads and writes behave.
  // This flag belongs to the open file and close-on-exec to the descriptor, hence the two
  // different fcntl() queries.
  EXPECT_EQ(flags & O_NONBLOCK, 0);
  EXPECT_EQ(flags & O_ACCMODE, O_RDWR);
  EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
  char got[4] = {};
  EXPECT_EQ(file->read(got, 3), 3u);
  EXPECT_STREQ(got, "abc");
  file->close();
  // "wb" creates and truncates, "r+b" needs the file to be there.
  file = Platform::openFile(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  file->close();
  EXPECT_EQ(temp.read("a.txt"), "");
  EXPECT_EQ(Platform::openFile((temp / "new.txt").c_str(), "r+b"), nullptr);
  EXPECT_NE(Platform::openFile((temp / "new.txt").c_str(), "wb"), nullptr);
}

TEST(PlatformFile, CreateFolderTreeCodes) {
  TempFolder temp;
  EXPECT_EQ(Platform::createFolderTree((temp / "a/b/c").c_str()), Platform::FOLDER_OK);
  EXPECT_TRUE(fs::is_directory(temp / "a/b/c"));
  EXPECT_EQ(Platform::createFolderTree((temp / "a/b/c").c_str()), Platform::FOLDER_ALREADY_EXISTS);
  EXPECT_EQ(Platform::createFolderTree((temp / "a/b/c/").c_str()), Platform::FOLDER_ALREADY_EXISTS);
  temp.write("file", "x");
  // A file in the place of the last folder and a file in the place of a parent give different
  // codes.
  EXPECT_EQ(Platform::createFolderTree((temp / "file").c_str()), Platform::FOLDER_FILE_EXISTS);
  EXPECT_EQ(Platform::createFolderTree((temp / "file/below").c_str()), Platform::FOLDER_PATH_NOT_FOUND);
  EXPECT_EQ(Platform::createFolderTree(""), Platform::FOLDER_BAD_PATHNAME);
  // Doubled and trailing slashes do not count as folders of their own.
  EXPECT_EQ(Platform::createFolderTree((temp / "d//e/").c_str()), Platform::FOLDER_OK);
  EXPECT_TRUE(fs::is_directory(temp / "d/e"));
}

TEST(PlatformFile, DeleteRemovesALinkNotItsTarget) {
  TempFolder temp;
  const std::string cache = temp / "cache";
  temp.write("outside/keep.txt", "keep");
  temp.write("cache/tree/a.txt", "a");
  temp.write("cache/tree/deep/b.txt", "b");
  // One link to a folder deep in the tree and one to a file: following either while deleting would
  // destroy keep.txt.
  fs::create_directory_symlink(temp / "outside", cache + "/tree/deep/link");
  fs::create_symlink(temp / "outside/keep.txt", cache + "/tree/filelink");
  EXPECT_EQ(Platform::deleteFolderTree((cache + "/tree").c_str(), cache.c_str()), Platform::FOLDER_OK);
  EXPECT_FALSE(fs::exists(cache + "/tree"));
  EXPECT_EQ(temp.read("outside/keep.txt"), "keep");
  // A link given as the tree itself is removed as a link.
  fs::create_directory_symlink(temp / "outside", cache + "/top");
  EXPECT_EQ(Platform::deleteFolderTree((cache + "/top").c_str(), cache.c_str()), Platform::FOLDER_OK);
  EXPECT_FALSE(fs::is_symlink(cache + "/top"));
  EXPECT_EQ(temp.read("outside/keep.txt"), "keep");
  // A missing path inside the root is reported as not found, while a path outside it is denied.
  EXPECT_EQ(Platform::deleteFolderTree((cache + "/gone").c_str(), cache.c_str()),
            Platform::FOLDER_FILE_NOT_FOUND);
}

TEST(PlatformFile, DeleteRefusesPathsOutsideTheRoot) {
  TempFolder temp;
  const std::string cache = temp / "cache";
  temp.write("cache/x.txt", "x");
  temp.write("other/y.txt", "y");
  fs::create_directory_symlink(temp / "other", cache + "/via");
  // Each pair must be denied for where it points. Comparing text alone is not enough: /../ and the
  // link lead out of the root, and cachex merely begins with its name. An empty root or "/" allows
  // nothing, not even a folder that exists.
  const struct {
    std::string path, root;
  } refused[] = {
      {"", cache},
      {"/", cache},
      {temp / "other", cache},
      {cache + "/../other", cache},
      {cache + "/via/y.txt", cache},  // inside only through a link
      {temp / "cachex", cache},       // a sibling sharing the root's prefix
      {cache, ""},
      {cache, "/"},
      {temp / "other", "/"},
  };
  // Made to exist, so that the refusal cannot come from the folder being absent.
  fs::create_directory(temp / "cachex");
  for (const auto& r : refused)
    EXPECT_EQ(Platform::deleteFolderTree(r.path.c_str(), r.root.c_str()), Platform::FOLDER_ACCESS_DENIED)
        << r.path << " in " << r.root;
  EXPECT_EQ(temp.read("other/y.txt"), "y");
  EXPECT_TRUE(fs::exists(temp / "cachex"));
  // The root itself may go.
  EXPECT_EQ(Platform::deleteFolderTree(cache.c_str(), (cache + "/").c_str()), Platform::FOLDER_OK);
  EXPECT_FALSE(fs::exists(cache));
  // The cache held a link to this folder; deleting the root removed the link and left the file.
  EXPECT_EQ(temp.read("other/y.txt"), "y");
}

TEST(PlatformFile, RenameReplacesTheTarget) {
  TempFolder temp;
  temp.write("a.$$$", "new");
  temp.write("a", "old");
  // The old target need not be deleted first: after the rename the name holds the new content. A
  // missing source fails.
  EXPECT_TRUE(Platform::renameFile((temp / "a.$$$").c_str(), (temp / "a").c_str()));
  EXPECT_EQ(temp.read("a"), "new");
  EXPECT_FALSE(Platform::renameFile((temp / "missing").c_str(), (temp / "b").c_str()));
}

}  // namespace
