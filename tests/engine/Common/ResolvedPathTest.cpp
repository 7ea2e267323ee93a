/*
 * Checks how one resource name becomes two lookups: a native path for the file system and a
 * lower-case key for the archives. The use passed to ResolvedPath::of decides when the data root
 * is put in front and what form the key takes, while the id keeps the name as given. TestRoots
 * supplies the roots in the first test; the second resolves without them.
 */
#include <gtest/gtest.h>

#include <string>

#include "ResolvedPath.h"
#include "TestRoots.h"

namespace {

// Relative roots show every resolution: a name under one of them is left as
// it stands only where that use says so.
TEST(ResolvedPath, NativePathsAndArchiveKeysPerUse) {
  TestRoots roots("data/", "save/", "cache/");
  const std::string tooLong(300, 'a');
  // READ leaves cache/ names alone but puts data/ before save/, LOAD leaves both alone, and FOLDER
  // prefixes even cache/. Keys drop the data root and lower ASCII letters only, so the bytes
  // \303\234 stay. "Gfx" and "data/Gfx" as folders therefore share the key "/~/gfx/.".
  const struct {
    const char* name;
    ResolvedPath::Use use;
    const char* native;
    const char* key;
  } cases[] = {
      {"Gfx\\Title.PNG", ResolvedPath::READ, "data/Gfx/Title.PNG", "/gfx/title.png"},
      {"data/Gfx/Title.png", ResolvedPath::READ, "data/Gfx/Title.png", "/gfx/title.png"},
      {"data\\Gfx\\Title.png", ResolvedPath::READ, "data/Gfx/Title.png", "/gfx/title.png"},
      {"/abs/Gfx/a.png", ResolvedPath::READ, "/abs/Gfx/a.png", "/abs/gfx/a.png"},
      {"C:\\Gfx\\a.png", ResolvedPath::READ, "C:/Gfx/a.png", "/c:/gfx/a.png"},
      {"cache/t.bin", ResolvedPath::READ, "cache/t.bin", "/cache/t.bin"},
      {"save/p.dat", ResolvedPath::READ, "data/save/p.dat", "/save/p.dat"},
      {"save/p.dat", ResolvedPath::LOAD, "save/p.dat", "/save/p.dat"},
      {"cache/t.bin", ResolvedPath::LOAD, "cache/t.bin", "/cache/t.bin"},
      {"Gfx/\303\234ber.png", ResolvedPath::READ, "data/Gfx/\303\234ber.png", "/gfx/\303\234ber.png"},
      {"Gfx", ResolvedPath::FOLDER, "data/Gfx", "/~/gfx/."},
      {"data/Gfx", ResolvedPath::FOLDER, "data/Gfx", "/~/gfx/."},
      {"/Gfx", ResolvedPath::FOLDER, "/Gfx", "/~/gfx/."},
      {"", ResolvedPath::FOLDER, "data/", "/~/."},
      {"cache/x", ResolvedPath::FOLDER, "data/cache/x", "/~/cache/x/."},
      {"Out\\a.txt", ResolvedPath::AS_GIVEN, "Out/a.txt", ""},
  };
  for (const auto& c : cases) {
    const ResolvedPath path = ResolvedPath::of(KivWString(c.name), c.use);
    EXPECT_EQ(path.native, c.native) << c.name << " use " << int(c.use);
    EXPECT_EQ(path.archiveKey, c.key) << c.name << " use " << int(c.use);
    EXPECT_TRUE(path.id == KivWString(c.name)) << c.name;
  }
  // A name too long for the archives is only looked for natively.
  const ResolvedPath path = ResolvedPath::of(KivWString(tooLong.c_str()), ResolvedPath::READ);
  EXPECT_EQ(path.archiveKey, "");
  EXPECT_EQ(path.native, "data/" + tooLong);
}

TEST(ResolvedPath, RootsAreKeptInUtf8WithForwardSlashes) {
  const FileRoot root(KivWString("D:\\Games\\\xC3\xA9t\xC3\xA9/"));
  EXPECT_EQ(root.utf8(), "D:/Games/\xC3\xA9t\xC3\xA9/");
  // Only the UTF-8 form has its slashes turned; path() still equals the text passed in.
  EXPECT_TRUE(root.path() == KivWString("D:\\Games\\\xC3\xA9t\xC3\xA9/"));
  // Without roots nothing is joined or stripped.
  const ResolvedPath path = ResolvedPath::of(KivWString("Gfx/a.png"), ResolvedPath::READ);
  EXPECT_EQ(path.native, "Gfx/a.png");
  // The key does not depend on a root: it is still lowered and given its leading slash.
  EXPECT_EQ(path.archiveKey, "/gfx/a.png");
}

}  // namespace
