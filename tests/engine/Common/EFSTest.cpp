/*
 * Checks how mounted archives serve reads, listings and whole-file loads, and what happens when an
 * archive is damaged. A test packs an archive in memory, may overwrite some of its bytes, writes
 * it to a temp folder and mounts it, then looks at what loadedText, IOFile and IODir give back.
 * The fixture sets the data root and the archive key before the first mount. Tests of damage also
 * open a LogCapture, since the wording and number of messages are part of what they check.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "EFS.h"
#include "EfsPacker.h"
#include "IODir.h"
#include "IOFile.h"
#include "IOFileImplementation.h"
#include "LoadedText.h"
#include "LogCapture.h"
#include "Memory.h"
#include "TempFolder.h"
#include "TestRoots.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// Copies the string's bytes by its length, so data with embedded zeros arrives whole.
EfsPacker::File file(const std::string& name, const std::string& data) {
  EfsPacker::File f;
  f.name = name;
  f.data.assign(data.begin(), data.end());
  return f;
}

// A packing failure is recorded with the packer's error but does not stop the test; callers then
// go on with whatever bytes were produced.
Bytes packed(const std::vector<EfsPacker::File>& files, const EfsPacker::Options& options = {}) {
  Bytes archive;
  std::string error;
  EXPECT_TRUE(EfsPacker::pack(files, options, archive, error)) << error;
  return archive;
}

// Data root in a temp folder, archive key set; archives written and mounted.
class EFSTest : public ::testing::Test {
 protected:
  // The key has to be in place before names are looked up: an archive packed under another
  // passphrase mounts but finds nothing.
  EFSTest() : roots(data.path() + "/") { EFS::initArchiveKey(); }

  // Tests that mount two archives at once pass a name for at least one of them, since both would
  // otherwise be written to the same file. The damage messages quote this path.
  bool mount(const Bytes& archive, const std::string& name = "default.efs") {
    return EFS::mount(KivWString(data.write(name, archive).c_str()));
  }

  // The result of list is dropped on purpose of use: damaged listings are judged by the names they
  // still yield. A folder that does not open is reported, and the returned vector shows what list
  // added.
  std::vector<std::string> listOf(const std::string& folder, uint32_t flags, bool recursive) {
    IODir dir;
    dir.open(KivWString(folder.c_str()));
    EXPECT_TRUE(dir.isOpen()) << folder;
    KivList<KivWString> files;
    dir.list(files, flags, recursive);
    std::vector<std::string> out;
    for (const KivWString& f : files) out.push_back(KivWStringToChar(f).c_str());
    return out;
  }

  // Declared before roots, whose constructor needs its path. Members are destroyed in reverse
  // order, so roots goes first.
  TempFolder data;
  TestRoots roots;
};

// Case, slash direction, a leading slash and the data root in front must make no difference to
// which entry a name reaches.
TEST_F(EFSTest, NameVariantsReachOneEntry) {
  ASSERT_TRUE(mount(packed({file("Gfx/Title.PNG", "title"), file("readme", "r")})));
  for (const std::string& name :
       {std::string("Gfx/Title.PNG"), std::string("gfx/title.png"), std::string("GFX\\TITLE.png"),
        std::string("/Gfx/Title.PNG"), std::string("\\Gfx\\Title.PNG"), data.path() + "/Gfx/Title.PNG"}) {
    EXPECT_EQ(loadedText(name), "title") << name;
    IOFile f;
    ASSERT_TRUE(f.open(KivWString(name.c_str()), 0)) << name;
    char buffer[8];
    // Eight bytes are asked for, but the entry ends after the five of "title".
    EXPECT_EQ(f.read(8, buffer), 5u);
  }
  // The whole name has to match; sharing a beginning with an archived name is not enough.
  EXPECT_EQ(loadedText("Gfx/Title.png.bak"), "<null>");
  EXPECT_EQ(loadedText("README"), "r");
}

TEST_F(EFSTest, AnEntryWithOffsetZeroIsAbsentAndTheNativeFileIsUsed) {
  EfsPacker::File gone = file("a.txt", "archived");
  // The entry stays in the table with offset zero, which marks it as having no data, so a lookup
  // has to treat the name as if it were not archived.
  gone.zeroOffset = true;
  ASSERT_TRUE(mount(packed({gone, file("b.txt", "b")})));
  // There is no native file yet, so a null here shows that the archived bytes are not used. The
  // same name loads as soon as the native file is written.
  EXPECT_EQ(loadedText("a.txt"), "<null>");
  data.write("a.txt", "native");
  EXPECT_EQ(loadedText("a.txt"), "native");
  IOFile f;
  ASSERT_TRUE(f.open(KivWString("a.txt"), 0));
  char buffer[16];
  EXPECT_EQ(std::string(buffer, f.read(16, buffer)), "native");
  MountedEFS* mount = nullptr;
  EXPECT_EQ(EFS::lookup("a.txt", mount, nullptr), -1);
}

// The first argument of seek picks the origin: 0 is the start, 1 the end, 2 the current position.
// A target outside an archived file is moved to its nearest end and the call still succeeds,
// unlike the native case, where seeking before the start fails.
TEST_F(EFSTest, ReadsAndSeeksAreClampedToTheFile) {
  const std::string thirty = "0123456789abcdefghijklmnopqrst";
  // The second entry gives the archive other data as well, so positions have to be relative to the
  // entry and not to the archive.
  ASSERT_TRUE(mount(packed({file("pad", "xx"), file("thirty.bin", thirty)})));
  IOFile f;
  ASSERT_TRUE(f.open(KivWString("thirty.bin"), 0));
  IOFileImplementation* io = f.implementation();
  char buffer[100];
  EXPECT_EQ(f.read(100, buffer), 30u);
  EXPECT_EQ(std::string(buffer, 30), thirty);
  EXPECT_EQ(f.read(100, buffer), 0u);
  EXPECT_TRUE(f.eof());
  // Seeking also clears the end-of-file state left by the empty read above.
  EXPECT_TRUE(f.seek(0, -5));
  EXPECT_EQ(io->tell(), 0u);
  EXPECT_FALSE(f.eof());
  EXPECT_TRUE(f.seek(1, 5));
  EXPECT_EQ(io->tell(), 30u);
  EXPECT_TRUE(f.seek(1, -10));
  // From the end, 30 - 10 = 20; three further on is 23, where "n" stands in the string.
  EXPECT_TRUE(f.seek(2, 3));
  EXPECT_EQ(io->tell(), 23u);
  EXPECT_EQ(f.read(4, buffer), 4u);
  EXPECT_EQ(std::string(buffer, 4), "nopq");
  EXPECT_EQ(io->size(), 30u);
  // An archived file cannot be written: the call reports zero bytes.
  EXPECT_EQ(f.write(4, "nope"), 0u);
}

TEST_F(EFSTest, WholeFileLoads) {
  ASSERT_TRUE(
      mount(packed({file("s/blur.vert", "void main(){}"), file("s/BLUR.TXT", "t"), file("empty", "")})));
  uint32_t size = 0;
  void* buffer = IOFile::loadFile(KivWString("s/blur.vert"), size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 13u);
  // Shader sources get one zero byte after their text, so 13 bytes of source take a block of 14,
  // while the reported size stays 13.
  EXPECT_EQ(Memory::blockSize(buffer), 14u);
  EXPECT_EQ(static_cast<char*>(buffer)[13], 0);
  Memory::free(buffer);
  // The lookup folds case, the shader test does not.
  buffer = IOFile::loadFile(KivWString("S/BLUR.VERT"), size);
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(Memory::blockSize(buffer), 13u);
  Memory::free(buffer);
  buffer = IOFile::loadFile(KivWString("empty"), size);
  // An empty file gives a real buffer that must be freed; null is kept for failure.
  ASSERT_NE(buffer, nullptr);
  EXPECT_EQ(size, 0u);
  Memory::free(buffer);
}

// The files are handed over with b before a, yet the listing gives a first, then b, and the
// contents of Sub after the folder's own files. A dot folder is skipped together with what it
// holds.
TEST_F(EFSTest, ListingsSkipDotNamesAndRecurseInRecordOrder) {
  std::vector<EfsPacker::File> files = {file("Pkg/b.txt", "b"),     file("Pkg/a.txt", "a"),
                                        file("Pkg/Sub/c.txt", "c"), file("Pkg/.hidden", "h"),
                                        file("Pkg/.dotdir/x", "x"), file("top.txt", "t")};
  ASSERT_TRUE(mount(packed(files)));
  EXPECT_EQ(listOf("Pkg", IODIR_LIST_FILES, true),
            (std::vector<std::string>{"Pkg/a.txt", "Pkg/b.txt", "Pkg/Sub/c.txt"}));
  EXPECT_EQ(listOf("Pkg", IODIR_LIST_FOLDERS, true), (std::vector<std::string>{"Pkg/Sub"}));
  // Names the package loader forms: data root + folder, in any case.
  const std::string root = data.path() + "/PKG";
  EXPECT_EQ(listOf(root, IODIR_LIST_FILES, true),
            (std::vector<std::string>{root + "/a.txt", root + "/b.txt", root + "/Sub/c.txt"}));
  // Names are the folder as the caller spelled it, a slash and the entry's name, so an empty
  // folder name gives a leading slash.
  EXPECT_EQ(listOf("", IODIR_LIST_FILES | IODIR_LIST_FOLDERS, false),
            (std::vector<std::string>{"/Pkg", "/top.txt"}));
  // Every listed name loads.
  for (const std::string& name : listOf(root, IODIR_LIST_FILES, true))
    EXPECT_NE(loadedText(name), "<null>") << name;
}

TEST_F(EFSTest, WritingModesNeverReachTheArchive) {
  ASSERT_TRUE(mount(packed({file("a.txt", "archived")})));
  const std::string native = data.write("a.txt", "native");
  IOFile f;
  // Mode 2 opens the native file for update and mode 1 starts it afresh: writing three bytes
  // leaves "new", not "newive". Neither looks at the archived file of that name, while a plain
  // read afterwards still gets the archived bytes.
  ASSERT_TRUE(f.open(KivWString(native.c_str()), 2));
  char buffer[16];
  EXPECT_EQ(std::string(buffer, f.read(16, buffer)), "native");
  ASSERT_TRUE(f.open(KivWString(native.c_str()), 1));
  EXPECT_EQ(f.write(3, "new"), 3u);
  f.close();
  EXPECT_EQ(data.read("a.txt"), "new");
  EXPECT_EQ(loadedText("a.txt"), "archived");
  // Renaming an archived name does nothing.
  IOFile::renameFile(KivWString("a.txt"), KivWString((data / "b.txt").c_str()));
  EXPECT_EQ(data.read("a.txt"), "new");
  EXPECT_FALSE(fs::exists(data / "b.txt"));
}

TEST_F(EFSTest, TheFirstMountWins) {
  EfsPacker::Options second;
  // Flipping the bits of one byte gives the two archives different salts, so a lookup has to work
  // across archives that do not share one.
  second.salt[0] ^= 0xFF;
  ASSERT_TRUE(mount(packed({file("same.txt", "first")}), "one.efs"));
  ASSERT_TRUE(mount(packed({file("same.txt", "second"), file("only2.txt", "two")}, second), "two.efs"));
  EXPECT_EQ(loadedText("same.txt"), "first");
  EXPECT_EQ(loadedText("only2.txt"), "two");
}

// The header can be read without the right key, so mounting succeeds. Folder listings are entries
// looked up by name too, which is why the folder "b" does not open either.
TEST_F(EFSTest, AWrongKeyMountsButEveryLookupMisses) {
  EfsPacker::Options wrong;
  wrong.passphrase = "NOTTHEPHRASE!";
  ASSERT_TRUE(mount(packed({file("a.txt", "a"), file("b/c.txt", "c")}, wrong)));
  EXPECT_EQ(loadedText("a.txt"), "<null>");
  EXPECT_EQ(loadedText("b/c.txt"), "<null>");
  IODir dir;
  dir.open(KivWString("b"));
  EXPECT_FALSE(dir.isOpen());
}

TEST_F(EFSTest, AMissingArchiveMountsNothing) {
  EXPECT_FALSE(EFS::mount(KivWString((data / "none.efs").c_str())));
  EXPECT_EQ(EFS::readHeader(KivWString((data / "none.efs").c_str())), nullptr);
}

// Reads four bytes, lowest first. There is no range check: at + 3 must lie inside the buffer.
uint32_t readLittle(const Bytes& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// Overwrites four bytes in place, lowest first, without growing the buffer: the value 10 becomes
// 0A 00 00 00.
void writeLittle(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(v >> (8 * i));
}

TEST_F(EFSTest, BrokenHeadersAreRefused) {
  const Bytes good = packed({file("a.txt", "aaaa"), file("b.txt", "bbbb")});
  // With no extension area, the header is 44 bytes, then a block holding the offset unit at 44 +
  // 20 and the entry count at 44 + 24; the table of 16-byte entries starts at 76. The size of the
  // extension area is at byte 16, and such an area would push everything after byte 44 back by
  // that much.
  const size_t countAt = 44 + 24;
  // Each case breaks one size rule. Cutting to 84 bytes leaves half an entry where three (48
  // bytes) are declared. An extension size of 0xFFFFFFF0 added to 44 in 32 bits would wrap to 28
  // and look valid. An extension size of the file's size less 70 puts the table's start 6 bytes
  // past the end.
  const struct {
    const char* name;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"huge entry count", [](Bytes& b) { writeLittle(b, countAt, 0xFFFFFFFFu); }},
      {"entry count one too many",
       [](Bytes& b) { writeLittle(b, countAt, uint32_t((b.size() - 76) / 16 + 1)); }},
      {"truncated table", [](Bytes& b) { b.resize(76 + 8); }},
      {"truncated header", [](Bytes& b) { b.resize(50); }},
      {"empty file", [](Bytes& b) { b.clear(); }},
      {"extension area past the end", [](Bytes& b) { writeLittle(b, 16, 0xFFFFFFF0u); }},
      {"extension area hides the table", [](Bytes& b) { writeLittle(b, 16, uint32_t(b.size() - 70)); }},
      // Over the cap even where the file would hold the table.
      {"a million and one entries",
       [](Bytes& b) {
         // The file is grown to 16,000,092 bytes so that the table fits; the refusal can then come
         // only from the limit on the count.
         writeLittle(b, countAt, 1000001u);
         b.resize(76 + 16 * 1000001);
       }},
  };
  for (const auto& c : cases) {
    Bytes broken = good;
    c.damage(broken);
    // A new capture for each case, so that a message from an earlier case cannot satisfy the
    // check.
    LogCapture log;
    const std::string path = data.write("broken.efs", broken);
    EXPECT_EQ(EFS::readHeader(KivWString(path.c_str())), nullptr) << c.name;
    EXPECT_FALSE(EFS::mount(KivWString(path.c_str()))) << c.name;
    EXPECT_TRUE(log.contains("Error: The archive \"" + path + "\" is damaged.")) << c.name;
  }
  // The refused archives must leave nothing mounted, and must not stop a good one from mounting
  // afterwards.
  EXPECT_EQ(loadedText("a.txt"), "<null>");
  ASSERT_TRUE(mount(good));
  EXPECT_EQ(loadedText("a.txt"), "aaaa");
  EXPECT_EQ(readLittle(good, countAt), 3u);  // two files and the root listing
}

// A sparse 4 GiB archive (a few KB on disk) whose header declares a table
// that fills it: refused before any table memory is taken.
TEST_F(EFSTest, ASparseArchiveDeclaringAHugeTableIsRefusedInLittleMemory) {
  Bytes archive = packed({file("a.txt", "aaaa")});
  // 16 * 268,435,440 + 76 = 4,294,967,116 bytes, 180 short of 4 GiB, so the declared table really
  // fits the file and a plain size check would let it through.
  const uint32_t count = 0x0FFFFFF0u;
  writeLittle(archive, 44 + 24, count);
  const std::string path = data.write("sparse.efs", archive);
  fs::resize_file(path, 76 + uint64_t(16) * count);
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  // Peak memory is a figure for a whole process and never falls, so the header is read in a child
  // that does nothing else.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(pipeFds[0]);
    EFS* efs = EFS::readHeader(KivWString(path.c_str()));
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // -1 tells the parent that the archive was accepted; otherwise the peak is sent, which Linux
    // gives in KB.
    const long peak = efs ? -1L : usage.ru_maxrss;
    (void)!write(pipeFds[1], &peak, sizeof(peak));
    // Leaves at once, without returning into the test framework or running the parent's exit
    // handlers a second time.
    _exit(0);
  }
  // The parent has to close its copy of the write end: otherwise the read below would wait forever
  // if the child died before writing.
  close(pipeFds[1]);
  long peak = -2;
  EXPECT_EQ(read(pipeFds[0], &peak, sizeof(peak)), ssize_t(sizeof(peak)));
  close(pipeFds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_GE(peak, 0) << "the archive was accepted";
  EXPECT_LT(peak, 64L * 1024) << "KB at the child's peak";
}

TEST_F(EFSTest, EntriesPastTheEndAreAbsent) {
  EfsPacker::File huge = file("huge.bin", "abc");
  // The entry now claims 3 + 1000 bytes, more than the archive holds after its start. It is
  // refused whole rather than cut short, and the entry beside it still loads.
  huge.extraSize = 1000;
  ASSERT_TRUE(mount(packed({huge, file("ok.bin", "ok")})));
  EXPECT_EQ(loadedText("huge.bin"), "<null>");
  EXPECT_EQ(loadedText("ok.bin"), "ok");
}

TEST_F(EFSTest, DamagedListingsAreReadSafely) {
  // Appends one listing record: a flags byte (1 for a folder), a length byte and the name without
  // a terminator. The length is cut to eight bits, so names must stay within 255 bytes.
  auto record = [](Bytes& b, uint8_t flags, const std::string& name) {
    b.push_back(flags);
    b.push_back(uint8_t(name.size()));
    b.insert(b.end(), name.begin(), name.end());
  };
  // Room for the record count, which is filled in after the ten records have been added.
  Bytes bad = {0, 0, 0, 0};
  record(bad, 0, "good.txt");
  record(bad, 0, "../escape.txt");
  record(bad, 1, "..");
  record(bad, 0, "a/b.txt");
  record(bad, 0, "back\\slash");
  record(bad, 0, "c:drive");
  // The explicit length of 5 keeps the zero byte and the "x" after it; a plain literal would end
  // at "nul".
  record(bad, 0, std::string("nul\0x", 5));
  record(bad, 0, "tab\there");
  record(bad, 0, "");
  record(bad, 0, "last.txt");
  writeLittle(bad, 0, 10);
  Bytes cut = {0xE8, 0x03, 0, 0};  // 1000 records claimed
  record(cut, 0, "only.txt");
  cut.push_back(0);
  cut.push_back(200);  // a name longer than what is left
  cut.push_back('x');
  // Two bytes, too short even for the four-byte count, so this listing has to come out empty.
  Bytes countOnly = {5, 0};
  EfsPacker::File badListing, cutListing, tinyListing;
  // The listing of a folder is stored as an entry named "~/", the folder and "/.".
  badListing.name = "~/bad/.";
  badListing.data = bad;
  cutListing.name = "~/cut/.";
  cutListing.data = cut;
  tinyListing.name = "~/tiny/.";
  tinyListing.data = countOnly;
  ASSERT_TRUE(mount(packed({badListing, cutListing, tinyListing})));
  LogCapture log;
  // Bad records are skipped one at a time, so the good name after them is still found.
  EXPECT_EQ(listOf("bad", IODIR_LIST_FILES | IODIR_LIST_FOLDERS, true),
            (std::vector<std::string>{"bad/good.txt", "bad/last.txt"}));
  EXPECT_TRUE(log.contains("Error: Bad name in the archive listing of \"bad\"."));
  const std::string damaged = "Error: The archive \"" + data.path() + "/default.efs\" is damaged.";
  EXPECT_TRUE(log.contains(damaged));
  EXPECT_EQ(log.messages().size(), 9u);  // eight bad names, the archive once
  // Reading stops at the record whose length of 200 runs past the data; the complete record before
  // it is kept.
  EXPECT_EQ(listOf("cut", IODIR_LIST_FILES, true), (std::vector<std::string>{"cut/only.txt"}));
  EXPECT_EQ(listOf("tiny", IODIR_LIST_FILES, true), std::vector<std::string>{});
  const auto messages = log.messages();
  // Three damaged listings have been read by now, yet the archive was named as damaged once.
  EXPECT_EQ(std::count(messages.begin(), messages.end(), damaged), 1);
}

// Damage found after the header read: the archive is named once, at the
// first bad entry or listing, and what is sound still loads.
TEST_F(EFSTest, DamageFoundWhileReadingIsLoggedOncePerArchive) {
  EfsPacker::File huge = file("huge.bin", "abc");
  huge.extraSize = 1000;  // data past the end of the archive
  EfsPacker::File cut;
  cut.name = "~/cut/.";
  cut.data = {0xE8, 0x03, 0, 0};  // 1000 records claimed, none there
  ASSERT_TRUE(mount(packed({huge, cut, file("ok.bin", "ok")})));
  ASSERT_TRUE(mount(packed({file("other.bin", "other")}), "second.efs"));
  LogCapture log;
  EXPECT_EQ(loadedText("ok.bin"), "ok");
  // Neither archive's sound entry is the cause of a message: the damage is met only when the bad
  // entry or listing is used.
  EXPECT_EQ(log.messages(), std::vector<std::string>{});
  EXPECT_EQ(loadedText("huge.bin"), "<null>");
  EXPECT_EQ(loadedText("huge.bin"), "<null>");
  EXPECT_EQ(listOf("cut", IODIR_LIST_FILES, true), std::vector<std::string>{});
  // Found in the second archive after the damaged first one has been passed over; the second must
  // not be blamed.
  EXPECT_EQ(loadedText("other.bin"), "other");
  const std::string damaged = "Error: The archive \"" + data.path() + "/default.efs\" is damaged.";
  const auto messages = log.messages();
  EXPECT_EQ(std::count(messages.begin(), messages.end(), damaged), 1);
  EXPECT_EQ(std::count_if(messages.begin(), messages.end(),
                          [](const std::string& m) { return m.find("second.efs") != std::string::npos; }),
            0);
}

TEST_F(EFSTest, AnArchiveTruncatedToHalfNamesItselfDamaged) {
  const Bytes whole = packed({file("a.txt", std::string(64, 'a')), file("b.txt", std::string(4000, 'b')),
                              file("c.txt", std::string(4000, 'c'))});
  // The table (at the front) stays whole; the data of the later files is cut.
  Bytes half(whole.begin(), whole.begin() + whole.size() / 2);
  // Mounting checks the header and table, which are whole; the missing data shows up when an entry
  // is read.
  ASSERT_TRUE(mount(half));
  LogCapture log;
  int missing = 0;
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) missing += loadedText(name) == "<null>";
  // The two large files need 8000 bytes and the half keeps little more than 4000, so at least one
  // of them is cut, whatever order the packer stores them in.
  EXPECT_GE(missing, 1);
  EXPECT_TRUE(log.contains("Error: The archive \"" + data.path() + "/default.efs\" is damaged."));
}

TEST_F(EFSTest, AnOffsetUnitBeyondTheFileReportsTheArchive) {
  Bytes archive = packed({file("a.txt", "aaaa")});
  // With this unit, data even one unit in would start at byte 4,294,967,295, far past the end. The
  // header is still accepted, so the damage is reported at the lookup.
  writeLittle(archive, 44 + 20, 0xFFFFFFFFu);
  ASSERT_TRUE(mount(archive));
  LogCapture log;
  EXPECT_EQ(loadedText("a.txt"), "<null>");
  EXPECT_TRUE(log.contains("Error: The archive \"" + data.path() + "/default.efs\" is damaged."));
}

TEST_F(EFSTest, AWholeFileOverTheLoadCapIsRefusedBeforeAllocating) {
  // The entry claims 256 MiB + 1 of a sparse archive: nothing is allocated.
  EfsPacker::File big = file("big.bin", "abc");
  // Three bytes are already there, so this brings the claimed size to exactly one over the cap.
  big.extraSize = EFS::kMaxLoadedFileSize + 1 - 3;
  const Bytes archive = packed({big});
  const std::string path = data.write("default.efs", archive);
  // The archive is stretched to cover the claimed size, with 16 bytes to spare. Without this the
  // entry would be refused for running past the end and the cap would not be reached.
  fs::resize_file(path, archive.size() + big.extraSize + 16);
  ASSERT_TRUE(EFS::mount(KivWString(path.c_str())));
  LogCapture log;
  // Starts at 1 so that the zero expected below shows that a failed load sets the size.
  uint32_t size = 1;
  EXPECT_EQ(IOFile::loadFile(KivWString("big.bin"), size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_TRUE(log.contains("Error: The archived file \"big.bin\" is too big (268435457 bytes)."));
}

TEST_F(EFSTest, ARepeatedNameInAListingIsTakenOnce) {
  auto listingFile = [](const std::string& folder, const std::vector<std::pair<std::string, bool>>& records) {
    EfsPacker::File f;
    f.name = "~/" + folder + "/.";
    f.data = EfsPacker::listing(records);
    return f;
  };
  const std::string replacement = "\xEF\xBF\xBD";  // what a cut UTF-8 sequence reads as
  // Names are compared without regard to case, so "SUB" repeats "sub". The two lone lead bytes
  // differ, but both read as the replacement character and so count as one name; its folder is
  // entered once.
  std::vector<EfsPacker::File> files = {
      listingFile("dup", {{"sub", true},
                          {"f.txt", false},
                          {"SUB", true},
                          {"F.TXT", false},
                          {"sub", true},
                          {"\xC3", true},
                          {"\xE1", true}}),
      listingFile("dup/sub", {{"a.txt", false}}),
      listingFile("dup/" + replacement, {{"b.txt", false}}),
  };
  // Every level of "deep" names its one subfolder twice: taken at each copy,
  // the listing would grow as 2 to the depth.
  std::string deep = "deep";
  // Ten levels taken twice each would list the last file 2^10 = 1024 times; it has to appear once.
  for (int level = 0; level < 10; ++level) {
    files.push_back(listingFile(deep, {{"d", true}, {"D", true}}));
    deep += "/d";
  }
  files.push_back(listingFile(deep, {{"end.txt", false}}));
  ASSERT_TRUE(mount(packed(files)));
  LogCapture log;
  EXPECT_EQ(listOf("dup", IODIR_LIST_FILES, true),
            (std::vector<std::string>{"dup/f.txt", "dup/sub/a.txt", "dup/" + replacement + "/b.txt"}));
  EXPECT_TRUE(log.contains("Error: Repeated name in the archive listing of \"dup\"."));
  EXPECT_EQ(listOf("deep", IODIR_LIST_FILES, true), std::vector<std::string>{deep + "/end.txt"});
}

TEST_F(EFSTest, OffsetTimesUnitIsComputedIn64Bits) {
  // One entry, no listings, its data at unit 8 of 16 bytes (offset 128).
  EfsPacker::Options options;
  // Without listings the table has the one entry, which the sizes below depend on.
  options.listings = false;
  options.extensionSize = 36;
  Bytes archive = packed({file("a.bin", std::string(16, 'a'))}, options);
  // 76 + 36 puts the table at 112, its one entry ends at 128, and 16 bytes of data end at 144. If
  // the packer's layout changed, the patch below would hit the wrong field, so the test stops
  // here.
  ASSERT_EQ(archive.size(), 144u);
  // A unit of 16 + 2^29 puts the data at 128 + 2^32: past the end, though
  // 32-bit arithmetic would wrap it back to 128.
  writeLittle(archive, 44 + 36 + 20, 16u + (1u << 29));
  ASSERT_TRUE(mount(archive));
  EXPECT_EQ(loadedText("a.bin"), "<null>");
}

TEST_F(EFSTest, TwoThreadsReadDifferentArchivedFilesAtOnce) {
  std::string one(200000, 0), two(300000, 0);
  // The two patterns step by 7 and by 13, so bytes taken from the other file's position show up as
  // a mismatch.
  for (size_t i = 0; i < one.size(); ++i) one[i] = char(i * 7);
  for (size_t i = 0; i < two.size(); ++i) two[i] = char(i * 13 + 1);
  ASSERT_TRUE(mount(packed({file("one.bin", one), file("two.bin", two)})));
  std::atomic<int> mismatches{0};
  // Runs on both threads, each with its own IOFile and string; the shared counter is atomic.
  // Chunks of 777 bytes make 258 reads a pass for the smaller file, the last one short, which
  // gives the threads many chances to interleave. A position shared between the two files would
  // mix up their bytes.
  auto reader = [&](IOFile* f, const std::string* expected) {
    for (int pass = 0; pass < 20; ++pass) {
      f->seek(0, 0);
      std::string got;
      char chunk[777];
      while (uint32_t n = f->read(sizeof(chunk), chunk)) got.append(chunk, n);
      if (got != *expected) ++mismatches;
    }
  };
  // Lookups run on the main thread; the reads share the mount's file.
  IOFile first, second;
  ASSERT_TRUE(first.open(KivWString("one.bin"), 0));
  ASSERT_TRUE(second.open(KivWString("two.bin"), 0));
  std::thread a(reader, &first, &one), b(reader, &second, &two);
  a.join();
  b.join();
  EXPECT_EQ(mismatches.load(), 0);
}

// Needs no mount, so it stands outside the fixture. Backslashes become slashes, one leading slash
// is ensured and ASCII letters are lowered; the UTF-8 bytes of an accented capital stay as they
// are.
TEST(EFSNames, NormalisedForm) {
  const struct {
    const char* name;
    const char* normalised;
  } cases[] = {{"Foo/Bar.PNG", "/foo/bar.png"},
               {"\\foo", "/foo"},
               {"/foo", "/foo"},
               {"", "/"},
               {"a\\B\\c", "/a/b/c"},
               {"\xC3\x89t\xC3\xA9", "/\xC3\x89t\xC3\xA9"}};
  for (const auto& c : cases) {
    std::string out;
    ASSERT_TRUE(EFS::normaliseName(c.name, out));
    EXPECT_EQ(out, c.normalised) << c.name;
  }
  std::string out;
  // The added slash counts: 254 letters make 255 bytes, which is accepted, and 255 make 256, which
  // is refused.
  EXPECT_TRUE(EFS::normaliseName(std::string(254, 'a').c_str(), out));
  EXPECT_FALSE(EFS::normaliseName(std::string(255, 'a').c_str(), out));
}

}  // namespace
