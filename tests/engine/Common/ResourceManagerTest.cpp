/*
 * Exercises the resource manager over temporary folders: resources enter through loadPackage,
 * assignData or addResource, are found again by id, and leave through unloadLevel, unloadPackage
 * or a reload. The extension of an id selects the class to create, so a type has to be registered
 * before its files are loaded or assigned. The current level is stamped on what is added, and the
 * locale and cache paths decide which file supplies the bytes. The fixture gives each test a
 * manager on its own data root and deletes that manager afterwards. Hooks are static, so the tests
 * that set them also clear them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FactoryManager.h"
#include "EFS.h"
#include "EventManager.h"
#include "State.h"
#include "StateManager.h"
#include "EfsPacker.h"
#include "LogCapture.h"
#include "ResourceFixture.h"
#include "TestAssert.h"

namespace {

// Stands in for the graphics code's image class: the manager treats a
// resource as an image by the class identifier of "GxImageResource".
class FakeImageResource : public DataResource {
 public:
  uint32_t getClassID() const override { return classNameHash("GxImageResource"); }
  const char* getClassName() const override { return "GxImageResource"; }
};

// Counts postLoad calls, so that a repeated call on the same object shows up as 2.
class CountingResource : public DataResource {
 public:
  uint32_t getClassID() const override { return classNameHash("CountingResource"); }
  void postLoad() override { ++postLoads; }
  int postLoads = 0;
};

// Both halves are needed: the factory creates the object, and the extension leads to the factory.
// An extension without a factory makes assignData assert. "jp2" is registered too because a lookup
// of a ".png" id may end at a ".jp2" one.
void registerFakeImages(ResourceManager* manager) {
  const uint32_t id = classNameHash("GxImageResource");
  registerClassFactory<FakeImageResource>("GxImageResource");
  manager->addResourceType(id, KivWString("png"));
  manager->addResourceType(id, KivWString("jp2"));
}

// Takes over the list and deletes it, but not the resources it points to, which stay with the
// manager. The list is circular, so the walk ends on coming back to the sentinel. Each resource
// must still have its map entry, since the id is read from there.
std::vector<std::string> idsOf(KivList<KivResource*>* list) {
  std::vector<std::string> ids;
  for (auto* n = list->sentinel()->next; n != list->sentinel(); n = n->next)
    ids.push_back(KivWStringToChar(n->value->getMapEntry()->key).c_str());
  delete list;
  return ids;
}

// Builds a texture cache file: four letters, four 16-bit numbers with the low byte first, then
// filler pixels. The header takes 4 + 4 x 2 = 12 bytes, so ch32(3, 2, 4, 2, 32) gives 44 bytes.
std::vector<uint8_t> ch32(int w, int h, int tw, int th, size_t pixelBytes) {
  std::vector<uint8_t> b = {'C', 'H', '3', '2'};
  for (int v : {w, h, tw, th}) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  }
  b.resize(12 + pixelBytes, 0x7F);
  return b;
}

using ResourceManagerTest = ResourceFixture;

TEST_F(ResourceManagerTest, LocaleOverridePassWinsAndASecondLoadAddsNothing) {
  data.write("Loc/fr/Common/a.txt", "fr");
  data.write("Common/a.txt", "en");
  data.write("Common/Sub/b.txt", "b");
  data.write("Common/skip.unknown", "?");
  // Has to come before loadPackage. The locale folder is read first and claims the id
  // "Common/a.txt", so the plain file of the same name is passed over. The id itself does not
  // contain the locale folder.
  manager->setLocalePath(KivWString("Loc/fr/"));
  LogCapture log;
  EXPECT_TRUE(manager->loadPackage(KivWString("Common")));
  EXPECT_EQ(textOf(get("Common/a.txt")), "fr");
  EXPECT_EQ(textOf(get("Common/Sub/b.txt")), "b");
  EXPECT_EQ(get("Common/skip.unknown"), nullptr);
  EXPECT_EQ(manager->getResourceCount(), 2u);
  EXPECT_TRUE(log.contains("loadPackage(Common)"));
  EXPECT_TRUE(log.contains("sFullPath=" + data.path() + "/Loc/fr/Common"));
  EXPECT_TRUE(
      log.contains("ResID: \"Common/a.txt\", ResFilename: \"" + data.path() + "/Loc/fr/Common/a.txt\""));
  // Success does not mean that something was added: the folder exists, so the answer is true while
  // the count stays at 2.
  EXPECT_TRUE(manager->loadPackage(KivWString("Common")));
  EXPECT_EQ(manager->getResourceCount(), 2u);
  EXPECT_FALSE(manager->loadPackage(KivWString("Missing")));
}

// A package that ends up with nothing loaded is missing or damaged data (a
// black screen later): it is said. One whose files are all loaded already is
// not.
TEST_F(ResourceManagerTest, APackageThatLoadsNothingIsLogged) {
  data.write("Common/a.txt", "a");
  data.write("Odd/skip.unknown", "?");
  std::filesystem::create_directories(std::filesystem::path(data.path()) / "Empty");
  LogCapture log;
  EXPECT_TRUE(manager->loadPackage(KivWString("Common")));
  EXPECT_TRUE(manager->loadPackage(KivWString("Common")));
  EXPECT_TRUE(manager->loadPackage(KivWString("Empty")));
  EXPECT_TRUE(manager->loadPackage(KivWString("Odd")));
  EXPECT_FALSE(manager->loadPackage(KivWString("Missing")));
  const auto messages = log.messages();
  std::vector<std::string> nothing;
  for (const std::string& m : messages)
    if (m.find("loaded nothing") != std::string::npos) nothing.push_back(m);
  // The order is that of the calls, and the second load of "Common" is absent. "Empty" and "Odd"
  // are logged although loadPackage returned true for them; only the missing folder returns false.
  EXPECT_EQ(nothing, (std::vector<std::string>{"Error: The package \"Empty\" loaded nothing.",
                                               "Error: The package \"Odd\" loaded nothing.",
                                               "Error: The package \"Missing\" loaded nothing."}));
}

TEST_F(ResourceManagerTest, FindAliasesPngToJp2AndXmlToExmlAndTurnsBackslashes) {
  // Without this the ".jp2" id below has no registered type, and assignData would assert.
  registerFakeImages(manager);
  assign("Pics/x.jp2", "jp2");
  assign("Ui/menu.exml", std::string(8, ' '));
  assign("Docs/plain.txt", "t");
  EXPECT_EQ(idOf(get("Pics/x.png")), "Pics/x.jp2");
  EXPECT_EQ(idOf(get("Pics\\x.png")), "Pics/x.jp2");
  EXPECT_EQ(idOf(get("Ui/menu.xml")), "Ui/menu.exml");
  EXPECT_EQ(get("Pics/y.png"), nullptr);
  // The alias counts as loaded: a ".png" beside its ".jp2" is refused.
  LogCapture log;
  // Only "Pics/x.jp2" is loaded, yet the ".png" id is refused, because the duplicate check follows
  // the same alias as the lookup.
  EXPECT_EQ(assign("Pics/x.png", "png"), nullptr);
  EXPECT_TRUE(log.contains("WARNING: Resource Pics/x.png was already loaded"));
}

TEST_F(ResourceManagerTest, RelativeIdsAlsoTryTheDataRoot) {
  const std::string root = data.path() + "/";
  // The id stored here is the full path. The short "abs.txt" finds it because the lookup tries
  // again with the data root in front.
  assign(root + "abs.txt", "a");
  EXPECT_EQ(textOf(get("abs.txt")), "a");
  EXPECT_EQ(get(root + "other.txt"), nullptr);
  EXPECT_EQ(get("other.txt"), nullptr);
}

TEST_F(ResourceManagerTest, UnloadLevelKeepsTheLowerLevels) {
  LogCapture log;
  // The level has to be set before the assign, because a resource takes the level that is current
  // when it is added.
  for (uint32_t level = 0; level < 4; ++level) {
    manager->setCurrentLevel(level);
    assign("L" + std::to_string(level) + ".txt", "x");
  }
  EXPECT_TRUE(log.contains("[WD] Setting current resource level: 3"));
  // Unloads the given level and those above it: 2 and 3 go, 0 and 1 stay.
  manager->unloadLevel(2);
  EXPECT_NE(get("L0.txt"), nullptr);
  EXPECT_NE(get("L1.txt"), nullptr);
  EXPECT_EQ(get("L2.txt"), nullptr);
  EXPECT_EQ(get("L3.txt"), nullptr);
  EXPECT_TRUE(log.contains("[WD] Unloading resource level: 2"));
  EXPECT_TRUE(log.contains("[WD] Unloading Resource \"L3.txt\" level:3"));
}

TEST_F(ResourceManagerTest, UnloadLevelImagesOnly) {
  registerFakeImages(manager);
  assign("a.png", "p");
  assign("a.txt", "t");
  // Both resources sit on level 0, so the flag alone decides that the text file survives.
  manager->unloadLevel(0, true);
  EXPECT_EQ(get("a.png"), nullptr);
  EXPECT_NE(get("a.txt"), nullptr);
}

TEST_F(ResourceManagerTest, UnloadPackageMatchesThePrefixInAnyCase) {
  assign("txtMenu/a.txt", "1");
  assign("TXT/b.txt", "2");
  assign("other/txt.txt", "3");
  LogCapture log;
  // The argument is compared with the start of the id, not with a folder name, so "txt" also takes
  // "txtMenu/a.txt". In "other/txt.txt" it stands further on and does not count.
  manager->unloadPackage(KivWString("txt"));
  EXPECT_EQ(get("txtMenu/a.txt"), nullptr);
  EXPECT_EQ(get("TXT/b.txt"), nullptr);
  EXPECT_NE(get("other/txt.txt"), nullptr);
  EXPECT_TRUE(log.contains("[WD] Unloading Resource \"TXT/b.txt\""));
}

TEST_F(ResourceManagerTest, ListResourcesByFolderAndExtension) {
  registerFakeImages(manager);
  for (const char* id : {"Pics/a.png", "Pics/b.jp2", "Pics/c.txt", "Pics/Sub/d.png", "Picsx/e.png", "f.png"})
    assign(id, "x");
  // Asks for the folder "Pics" each time; "Picsx/e.png" begins with the same letters but must not
  // appear in a result.
  auto list = [&](const char* ext, bool recursive) {
    return idsOf(manager->listResources(KivWString("Pics"), KivWString(ext), recursive));
  };
  EXPECT_EQ(list("png", false), (std::vector<std::string>{"Pics/a.png", "Pics/b.jp2"}));
  // The order is by character code and not by time of assignment: "S" (83) sorts before "a" (97),
  // which puts the subfolder first.
  EXPECT_EQ(list("png", true), (std::vector<std::string>{"Pics/Sub/d.png", "Pics/a.png", "Pics/b.jp2"}));
  EXPECT_EQ(list("*", false), (std::vector<std::string>{"Pics/a.png", "Pics/b.jp2", "Pics/c.txt"}));
  // The alias works one way: asking for "png" also lists ".jp2" files, but asking for "jp2" does
  // not list ".png" ones.
  EXPECT_EQ(list("jp2", false), (std::vector<std::string>{"Pics/b.jp2"}));
  EXPECT_EQ(list("PNG", false), std::vector<std::string>{});
}

TEST_F(ResourceManagerTest, ExtensionsAreRegisteredOnce) {
  LogCapture log;
  // No factory exists for this class and registration still succeeds; the lack would only show
  // when a resource has to be created.
  manager->addResourceType(classNameHash("Something"), KivWString("abc"));
  EXPECT_TRUE(log.contains("Adding resource type abc"));
  EXPECT_EQ(
      assertMessageOf([&] { manager->addResourceType(classNameHash("JSONResource"), KivWString("txt")); }),
      "Extension has been added already");
  // The refused second registration leaves the first mapping in place. Extensions are compared
  // with case, and 0 is the answer for an unregistered one.
  EXPECT_EQ(manager->getResourceType(KivWString("txt")), classNameHash("DataResource"));
  EXPECT_EQ(manager->getResourceType(KivWString("TXT")), 0u);
}

TEST_F(ResourceManagerTest, DuplicateIdsKeepTheFirstResource) {
  KivResource* first = assign("Common/a.txt", "one");
  LogCapture log;
  EXPECT_EQ(assign("Common/a.txt", "two"), nullptr);
  EXPECT_TRUE(log.contains("WARNING: Resource Common/a.txt was already loaded"));
  EXPECT_EQ(get("Common/a.txt"), first);
  EXPECT_EQ(textOf(first), "one");
  auto* made = new DataResource;
  // addResource owns the object even when it refuses it, so "made" must not be used or deleted
  // after this call.
  EXPECT_FALSE(manager->addResource(made, KivWString("Common/a.txt")));  // deleted, not leaked
  auto* added = new DataResource;
  manager->setCurrentLevel(3);
  // The id is stored with forward slashes, which is why the lookup below uses "Atlas/cell.txt".
  EXPECT_TRUE(manager->addResource(added, KivWString("Atlas\\cell.txt")));
  EXPECT_EQ(get("Atlas/cell.txt"), added);
  EXPECT_EQ(added->getLevel(), 3u);
}

TEST_F(ResourceManagerTest, AssignDataErrorsOfTheCaller) {
  EXPECT_EQ(assertMessageOf([&] { manager->assignData(KivWString("a.txt"), nullptr, 0); }),
            "Data is null in assign data");
  EXPECT_EQ(assertMessageOf([&] { assign("a.nothing", "x"); }),
            "Invalid resource extension passed to assignData");
  // The extension is known here but its class has no factory, so the failure comes one step later
  // than for "a.nothing" and carries another message.
  manager->addResourceType(classNameHash("NoFactory"), KivWString("nof"));
  EXPECT_EQ(assertMessageOf([&] { assign("a.nof", "x"); }), "The class is not a DataResource");
  // A refused assign leaves no half-made entry behind.
  EXPECT_EQ(manager->getResourceCount(), 0u);
}

TEST_F(ResourceManagerTest, ArchiveAndLooseFilesGiveTheSameIds) {
  const std::vector<std::pair<std::string, std::string>> files = {
      {"Common/a.txt", "A"}, {"Common/Ui/menu.xml", "<KIV/>"}, {"Common/Ui/deep/x.json", "{}"}};
  // Loose files.
  for (const auto& [name, text] : files) data.write(name, text);
  ASSERT_TRUE(manager->loadPackage(KivWString("Common")));
  auto allIds = [&] { return idsOf(manager->listResources(KivWString("Common"), KivWString("*"), true)); };
  const std::vector<std::string> looseIds = allIds();
  // Empties the manager, so the ids listed later can only come from the archive.
  manager->unloadLevel(0);

  // The same files in an archive under another data root.
  TempFolder other;
  std::vector<EfsPacker::File> packed;
  for (const auto& [name, text] : files)
    packed.push_back({name, std::vector<uint8_t>(text.begin(), text.end())});
  std::vector<uint8_t> archive;
  std::string error;
  ASSERT_TRUE(EfsPacker::pack(packed, EfsPacker::Options(), archive, error)) << error;
  // The second root holds nothing but the archive; there is no loose "Common" folder to fall back
  // on.
  other.write("default.efs", archive);
  // The root is switched before mounting, so that the archive and the package lookup refer to the
  // same folder.
  manager->setDataPath(KivWString((other.path() + "/").c_str()));
  ASSERT_TRUE(EFS::mount(KivWString((other.path() + "/default.efs").c_str())));
  ASSERT_TRUE(manager->loadPackage(KivWString("Common")));
  EXPECT_EQ(allIds(), looseIds);
  // Keeps the comparison above from passing on two empty lists.
  EXPECT_EQ(looseIds.size(), 3u);
  EXPECT_EQ(textOf(get("Common/a.txt")), "A");
}

TEST_F(ResourceManagerTest, ReloadRetiresTheOldResourceUntilItsLevelUnloads) {
  data.write("Common/a.txt", "old");
  manager->setCurrentLevel(1);
  ASSERT_TRUE(manager->loadPackage(KivWString("Common")));
  KivResource* old = get("Common/a.txt");
  data.write("Common/a.txt", "new");
  // A single file can be named in place of a folder; the second argument asks for loaded ids to be
  // read again.
  manager->loadPackage(KivWString("Common/a.txt"), true);
  KivResource* fresh = get("Common/a.txt");
  // Comparing addresses is sound because the old object is still alive, so its memory cannot have
  // been reused for the new one.
  ASSERT_NE(fresh, old);
  EXPECT_EQ(textOf(fresh), "new");
  EXPECT_EQ(textOf(old), "old");  // holders of the old object keep a valid one
  // The old object has left the map, so it can no longer be found by id, but it still belongs to
  // its level.
  EXPECT_EQ(old->getMapEntry(), nullptr);
  // From here on both "old" and "fresh" dangle.
  manager->unloadLevel(1);  // frees both; LeakSanitizer checks the old one
  EXPECT_EQ(manager->getResourceCount(), 0u);
}

TEST_F(ResourceManagerTest, ReloadKeepsTheLocaleFile) {
  data.write("Loc/de/Txt/s.txt", "de");
  data.write("Txt/s.txt", "en");
  manager->setLocalePath(KivWString("Loc/de/"));
  // Reloading replaces loaded ids, and the plain folder is read after the locale one. The plain
  // "en" file must still not replace the "de" text loaded a moment before.
  manager->loadPackage(KivWString("Txt"), true);
  EXPECT_EQ(textOf(get("Txt/s.txt")), "de");
}

TEST_F(ResourceManagerTest, EmptyFilesLoadAndUnreadableOnesAreSkipped) {
  data.write("Pack/empty.txt", "");
  data.write("Pack/ok.txt", "ok");
  // A link to a file that does not exist: it is listed with the folder but cannot be opened.
  std::filesystem::create_symlink(data / "nowhere.txt", data / "Pack/broken.txt");
  LogCapture log;
  // One unreadable file does not make the package fail; the files beside it are loaded all the
  // same.
  EXPECT_TRUE(manager->loadPackage(KivWString("Pack")));
  auto* empty = dynamic_cast<DataResource*>(get("Pack/empty.txt"));
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->getSize(), 0u);
  EXPECT_EQ(textOf(get("Pack/ok.txt")), "ok");
  EXPECT_EQ(get("Pack/broken.txt"), nullptr);
  EXPECT_TRUE(
      log.contains("ERROR: Unable to read resource file \"" + data.path() + "/Pack/broken.txt\" - skipped"));
}

TEST_F(ResourceManagerTest, ImagesReadAValidTextureCacheAndDropADamagedOne) {
  registerFakeImages(manager);
  TempFolder cache;
  manager->setCachePath(KivWString((cache.path() + "/").c_str()));
  manager->setLocalePath(KivWString("Loc/fr/"));
  data.write("Loc/fr/Pics/loc.png", "LOCALISED-PNG");
  data.write("Pics/good.png", "GOOD-PNG");
  data.write("Pics/short.png", "SHORT-PNG");
  data.write("Pics/npot.png", "NPOT-PNG");
  // A 3 x 2 picture in a 4 x 2 texture at 4 bytes a pixel, which needs 32 bytes of pixels. The
  // "short" file below has 31. The "npot" one has its full 24 but is 3 wide.
  const auto good = ch32(3, 2, 4, 2, 4 * 4 * 2);
  cache.write("Loc/fr/Pics/loc.png", good);  // keyed with the locale folder
  cache.write("Pics/good.png", good);
  cache.write("Pics/short.png", ch32(3, 2, 4, 2, 31));        // pixels cut short
  cache.write("Pics/npot.png", ch32(3, 2, 3, 2, 4 * 3 * 2));  // texture size not a power of two
  LogCapture log;
  ASSERT_TRUE(manager->loadPackage(KivWString("Pics")));
  const std::string cached(good.begin(), good.end());
  // The resource holds the bytes of the cache file and not those of the PNG, under an id without
  // the locale folder.
  EXPECT_EQ(textOf(get("Pics/loc.png")), cached);
  EXPECT_EQ(textOf(get("Pics/good.png")), cached);
  EXPECT_EQ(textOf(get("Pics/short.png")), "SHORT-PNG");
  EXPECT_EQ(textOf(get("Pics/npot.png")), "NPOT-PNG");
  // A damaged file is deleted as well as ignored, so the next load does not meet it again.
  EXPECT_FALSE(std::filesystem::exists(cache / "Pics/short.png"));
  EXPECT_FALSE(std::filesystem::exists(cache / "Pics/npot.png"));
  EXPECT_TRUE(
      log.contains("WARNING: Dropping damaged texture cache file \"" + cache.path() + "/Pics/short.png\""));
  auto* loc = dynamic_cast<DataResource*>(get("Pics/loc.png"));
  // The source name keeps the locale folder that the id lacks, and it matches the path used inside
  // the cache folder.
  EXPECT_EQ(std::string(KivWStringToChar(loc->getSourceName()).c_str()), "Loc/fr/Pics/loc.png");
}

TEST_F(ResourceManagerTest, ImagesOnlyLoadsImages) {
  registerFakeImages(manager);
  data.write("Mixed/a.png", "p");
  data.write("Mixed/b.txt", "t");
  manager->loadPackage(KivWString("Mixed"), false, true);
  EXPECT_NE(get("Mixed/a.png"), nullptr);
  EXPECT_EQ(get("Mixed/b.txt"), nullptr);
}

// These three are globals because the hooks capture nothing and have no other place to leave their
// results.
int g_frames = 0;
std::vector<std::string> g_assigned;
std::vector<std::string> g_imageData;

TEST_F(ResourceManagerTest, GraphicsHooksSeeLoadsAndImages) {
  registerFakeImages(manager);
  ResourceManager::GraphicsHooks hooks;
  hooks.renderWhileLoading = [] { ++g_frames; };
  hooks.imageAssigned = [](KivResource*, const KivWString& id) {
    g_assigned.push_back(KivWStringToChar(id).c_str());
  };
  hooks.imageData = [](KivResource*, const uint8_t* data, uint32_t size) {
    // The bytes are copied, so the check after the call does not depend on how long the buffer
    // lives.
    g_imageData.emplace_back(reinterpret_cast<const char*>(data), size);
  };
  ResourceManager::setGraphicsHooks(hooks);
  data.write("G/a.png", "PNG-A");
  data.write("G/b.txt", "t");
  data.write("G/c.unknown", "u");
  manager->loadPackage(KivWString("G"));
  EXPECT_EQ(g_frames, 3);  // every listed file, claimed or not
  // Despite its name the hook also fires for the text file; "c.unknown" has no registered type and
  // creates no resource to report.
  EXPECT_EQ(g_assigned, (std::vector<std::string>{"G/a.png", "G/b.txt"}));
  // Hands the file's bytes to the imageData hook for an existing resource. The package load above
  // did not call that hook, so this is its single entry.
  manager->loadImageFile(get("G/a.png"), KivWString("G/a.png"));
  EXPECT_EQ(g_imageData, std::vector<std::string>{"PNG-A"});
  manager->loadImageFile(nullptr, KivWString("G/none.png"));  // nothing there: nothing happens
  EXPECT_EQ(g_imageData.size(), 1u);
  // The hooks are static and would otherwise stay set after this test's manager is deleted.
  ResourceManager::setGraphicsHooks({});
}

TEST_F(ResourceManagerTest, InitResourcesPostLoadsOnce) {
  const uint32_t id = classNameHash("CountingResource");
  registerClassFactory<CountingResource>("CountingResource");
  manager->addResourceType(id, KivWString("cnt"));
  auto* r = dynamic_cast<CountingResource*>(assign("a.cnt", "x"));
  ASSERT_NE(r, nullptr);
  manager->initResources();
  manager->initResources();
  // The second initResources skips the resource because it is already marked as post-loaded.
  EXPECT_EQ(r->postLoads, 1);
  EXPECT_TRUE(r->isPostLoaded());
}

std::vector<std::string> g_stopped;

TEST_F(ResourceManagerTest, ReleasingBytesStopsTheStreamsReadingThemFirst) {
  // Reads the bytes inside the hook, so it has to be called before the buffer is freed; called
  // later, this copy would read released memory.
  DataResource::setStopAudioHook([](const void* data, size_t size) {
    g_stopped.push_back(std::string(static_cast<const char*>(data), size));
  });
  assign("Sound/click.wav", "RIFF");
  assign("Music/theme.ogg", "OggS");
  assign("Sound/notes.txt", "t");
  manager->unloadLevel(0);
  // The order in which a level frees its resources is not part of the check. The text file is in
  // the result too: the hook is called for data of any kind, not just audio.
  std::sort(g_stopped.begin(), g_stopped.end());
  EXPECT_EQ(g_stopped, (std::vector<std::string>{"OggS", "RIFF", "t"}));
  DataResource::setStopAudioHook(nullptr);
}

// A state that loads one text file when pushed.
class LoadingState : public State {
 public:
  explicit LoadingState(std::string id) : m_id(std::move(id)) {}
  void enter() override {}
  void exit(bool) override {}
  void resume() override {}
  void update(float) override {}
  void loadResources() override {
    // The one byte is never filled in, since the test looks only at ids and levels. The buffer
    // passes to the manager.
    ResourceManager::getInstance()->assignData(KivWString(m_id.c_str()), Memory::allocate(1, -1, 4), 1);
  }
  bool isLoading() override { return false; }

 private:
  std::string m_id;
};

TEST_F(ResourceManagerTest, TheStateStackTagsAndUnloadsLevels) {
  StateManager* states = StateManager::getInstance();
  // Each push or pop is followed by an update before its effect is checked. The first state's file
  // lands on level 0 and the second's on level 1.
  states->pushState(new LoadingState("root.txt"));
  states->update(16);
  states->pushState(new LoadingState("menu.txt"));
  states->update(16);
  EXPECT_EQ(get("root.txt")->getLevel(), 0u);
  EXPECT_EQ(get("menu.txt")->getLevel(), 1u);
  // Removing the upper state unloads level 1 and makes level 0 current again, so the root state's
  // file is kept.
  states->popState(true);
  states->update(16);
  EXPECT_EQ(get("menu.txt"), nullptr);
  EXPECT_NE(get("root.txt"), nullptr);
  EXPECT_EQ(manager->getCurrentLevel(), 0u);
  EventManager::deleteInstance();  // deletes the state manager and its states
}

TEST_F(ResourceManagerTest, AsyncLoadingStubs) {
  EXPECT_FALSE(manager->isAsyncLoading());
  // The argument makes no difference to the state: loading is reported as not asynchronous before
  // and after.
  EXPECT_FALSE(manager->disableAsyncLoading(true));
  EXPECT_FALSE(manager->isAsyncLoading());
}

}  // namespace
