/*
 * Packs files into an archive and reads them back through the engine's own EFS code, so packer and
 * reader are tested against each other. The first test goes the whole way: folder tree, efspack
 * program, mounted archive, then single files and a folder listing. The second holds the inputs
 * the packer must refuse, with their messages. The third reads the header of an archive packed in
 * memory and compares sizes, offsets and bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "EFS.h"
#include "EfsPacker.h"
#include "IODir.h"
#include "IOFile.h"
#include "LoadedText.h"
#include "Memory.h"
#include "TempFolder.h"
#include "TestRoots.h"

namespace {

// The command the demo data is made with: a folder tree in, an archive out.
TEST(EfsPack, PacksAFolderTreeTheEngineMounts) {
  TempFolder source, data;
  source.write("Common/Strings.xml", "<strings/>");
  source.write("Common/Gfx/Logo.png", "logo");
  // An empty file that has to be left out: the lookup below gives "<null>" for it, and the listing
  // does not show it.
  source.write("Common/.gitkeep", "");
  source.write("Loc/en/Common/Strings.xml", "<en/>");
  const std::string archive = data / "default.efs";
  const std::string command = std::string(KIV_TOOLS_DIR) + "/efspack " + archive + " " + source.path();
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  TestRoots roots(data.path() + "/");
  // The packing ran in another process, so this one has to set up the archive key itself before it
  // mounts.
  EFS::initArchiveKey();
  ASSERT_TRUE(EFS::mount(KivWString(archive.c_str())));
  EXPECT_EQ(loadedText("Common/Strings.xml"), "<strings/>");
  // The same file by a full path under the data root and in lower case: lookups ignore case and
  // accept both forms of path.
  EXPECT_EQ(loadedText(data.path() + "/common/gfx/logo.png"), "logo");
  EXPECT_EQ(loadedText("Loc/en/Common/Strings.xml"), "<en/>");
  EXPECT_EQ(loadedText("Common/.gitkeep"), "<null>");

  IODir dir;
  dir.open(KivWString((data.path() + "/Common").c_str()));
  ASSERT_TRUE(dir.isOpen());
  KivList<KivWString> files;
  dir.list(files, IODIR_LIST_FILES, true);
  std::vector<std::string> names;
  for (const KivWString& f : files) names.push_back(KivWStringToChar(f).c_str());
  // The listing gives back names in the case they were packed with and goes down into Gfx, but
  // does not contain the files under Loc.
  EXPECT_EQ(names, (std::vector<std::string>{data.path() + "/Common/Strings.xml",
                                             data.path() + "/Common/Gfx/Logo.png"}));
}

TEST(EfsPack, RefusesWhatTheFormatCannotHold) {
  std::vector<uint8_t> archive;
  std::string error;
  EfsPacker::File empty;
  EXPECT_FALSE(EfsPacker::pack({empty}, EfsPacker::Options(), archive, error));
  EXPECT_EQ(error, "bad name \"\"");
  EfsPacker::Options zeroUnit;
  zeroUnit.unit = 0;
  EXPECT_FALSE(EfsPacker::pack({}, zeroUnit, archive, error));
  EXPECT_FALSE(EfsPacker::packFolder("/nonexistent/folder", "/tmp/never.efs", EfsPacker::Options(), error));
  EXPECT_EQ(error, "cannot read the folder /nonexistent/folder");
  // Names a lookup cannot tell apart: one of the files would be lost.
  EfsPacker::File upper, lower, inFolder, inOtherCase;
  // These two differ in letter case and in the kind of slash, and both differences vanish in a
  // lookup.
  upper.name = "Gfx/Logo.png";
  lower.name = "gfx\\logo.PNG";
  EXPECT_FALSE(EfsPacker::pack({upper, lower}, EfsPacker::Options(), archive, error));
  EXPECT_EQ(error, "\"Gfx/Logo.png\" and \"gfx\\logo.PNG\" are the same name in the archive");
  // The files are distinct here, but their folders are not: the clash is between the entries the
  // archive keeps for the folders Pkg and pkg.
  inFolder.name = "Pkg/a.txt";
  inOtherCase.name = "pkg/b.txt";
  EXPECT_FALSE(EfsPacker::pack({inFolder, inOtherCase}, EfsPacker::Options(), archive, error));
  EXPECT_EQ(error, "\"/~/Pkg/.\" and \"/~/pkg/.\" are the same name in the archive");
  // Called without arguments, the program has to fail.
  const std::string usage = std::string(KIV_TOOLS_DIR) + "/efspack > /dev/null 2>&1";
  EXPECT_NE(std::system(usage.c_str()), 0);
}

TEST(EfsPack, LaysOutEntriesSortedWithOffsetsInUnits) {
  EFS::initArchiveKey();
  TempFolder data;
  TestRoots roots(data.path() + "/");
  std::vector<EfsPacker::File> files;
  // File i holds i bytes of the value i, so a wrong size, a wrong offset or mixed-up files show in
  // the data itself. f0 is the empty file.
  for (int i = 0; i < 50; ++i) {
    EfsPacker::File f;
    f.name = "f" + std::to_string(i);
    f.data.assign(size_t(i), uint8_t(i));
    files.push_back(f);
  }
  EfsPacker::Options options;
  options.unit = 64;
  options.extensionSize = 24;
  std::vector<uint8_t> bytes;
  std::string error;
  ASSERT_TRUE(EfsPacker::pack(files, options, bytes, error)) << error;
  const std::string path = data.write("a.efs", bytes);
  EFS* efs = EFS::readHeader(KivWString(path.c_str()));
  ASSERT_NE(efs, nullptr);
  EXPECT_EQ(efs->offsetUnit(), 64u);
  EXPECT_EQ(efs->entryCount(), 51u);  // and the root listing
  for (int i = 0; i < 50; ++i) {
    EFS::Entry entry;
    std::string name;
    // Asks for "F7" where "f7" was packed: names must go through normaliseName before find().
    EFS::normaliseName(("F" + std::to_string(i)).c_str(), name);
    ASSERT_GE(efs->find(name.c_str(), &entry), 0) << i;
    EXPECT_EQ(entry.size(), uint32_t(i));
    // Offsets are stored in units of 64 bytes, so an offset of 3 means byte 192. The product is
    // made in 64 bits to keep it from overflowing.
    const uint64_t start = uint64_t(entry.offset()) * 64;
    EXPECT_TRUE(std::all_of(bytes.begin() + long(start), bytes.begin() + long(start) + i,
                            [i](uint8_t b) { return b == uint8_t(i); }));
  }
  // readHeader hands the object over to the caller, who has to delete it.
  delete efs;
}

}  // namespace
