// Font resources: the demo fonts, the log line of each damaged definition,
// shared font objects, ids in two files, glyphs made by findFont, faces
// unloaded first and the rebuild after a lost context.
#include "GxFontResource.h"

#include <cstring>
#include <memory>

#include "FTLayout.h"
#include "FontFixture.h"
#include "GxActor2DText.h"
#include "GxContextObject.h"
#include "LogCapture.h"
#include "Memory.h"

namespace {

// Hands font definitions and face files to the resource manager as bytes in memory, then checks
// the fonts, the log lines and the FTFont objects behind them. A definition names its faces by
// resource id, so the faces are registered before loadDefinition adds the text and has the manager
// initialise its resources. fontLines cuts a captured log down to the font code's messages, so
// whole lists can be compared and an extra line fails as surely as a missing one. A rebuild
// replaces the FTFont objects, so tests fetch them again through their GxFont.
class GxFontResourceTest : public FontTest {
 protected:
  static KivResource* assign(const std::string& id, const std::string& bytes) {
    void* data = Memory::allocate(bytes.size() + 1);
    std::memcpy(data, bytes.data(), bytes.size());
    // The terminator sits in the spare byte past the size handed over, so the text can be read as
    // a C string while its length stays that of the bytes.
    static_cast<char*>(data)[bytes.size()] = 0;
    return ResourceManager::getInstance()->assignData(KivWString(id.c_str()), data, uint32_t(bytes.size()));
  }
  void assignFaces() {
    assign(DemoFonts::kSansId, std::string(sans.begin(), sans.end()));
    assign(DemoFonts::kMonoId, std::string(mono.begin(), mono.end()));
  }
  static GxFontResource* loadDefinition(const std::string& id, const std::string& text) {
    auto* resource = dynamic_cast<GxFontResource*>(assign(id, text));
    ResourceManager::getInstance()->initResources();
    return resource;
  }
  static std::string fixture(const std::string& name) {
    return readTextFile(std::string(KIV_TEST_FIXTURES) + "/fonts/" + name);
  }
  static std::string definition(const std::string& fonts) {
    return "<?xml version=\"1.0\"?>\n<KIV><Fonts>" + fonts + "</Fonts></KIV>\n";
  }
  // What the font code logged, the "file(line) : " prefixes taken off.
  static std::vector<std::string> fontLines(const LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& line : log.debugLines()) {
      // Neither file name contains the other, so both have to be looked for; lines from other
      // sources are ignored.
      if (line.find("GxFontResource.cpp") == std::string::npos &&
          line.find("GxFont.cpp") == std::string::npos)
        continue;
      // Cuts after the first separator only: "GxFont.cpp(7) : ERROR: a : b" with a line break at
      // its end becomes "ERROR: a : b".
      std::string message = line.substr(line.find(" : ") + 3);
      if (!message.empty() && message.back() == '\n') message.pop_back();
      out.push_back(message);
    }
    return out;
  }
};

TEST_F(GxFontResourceTest, TheDemoFontsLoadWithoutALogLine) {
  LogCapture log;
  GxFontResource* resource = DemoFonts::load();
  ASSERT_NE(resource, nullptr);
  EXPECT_TRUE(fontLines(log).empty());
  EXPECT_EQ(resource->getFontCount(), 2u);
  struct Expect {
    const char* id;
    uint32_t size;
  };
  for (const Expect& e : {Expect{"Body", 24}, Expect{"Mono", 16}}) {
    GxFont* font = GxFontResource::findFont(KivWString(e.id), nullptr);
    ASSERT_NE(font, nullptr) << e.id;
    ASSERT_NE(font->getFontObject(), nullptr) << e.id;
    EXPECT_EQ(font->getFontObject()->FaceSize(), e.size) << e.id;
    EXPECT_EQ(font->getInfo()->classIndex, uint32_t(FONT_TEXTURE)) << e.id;
  }
  EXPECT_EQ(GxFontResource::findFont(KivWString("Nope"), "abc"), nullptr);
  // The definition's parsed document is released after building.
  EXPECT_EQ(resource->getDocument(), nullptr);
}

TEST_F(GxFontResourceTest, EachDamagedDefinitionLogsItsLine) {
  assignFaces();
  // Registered so that the look-up succeeds and the failure comes from reading the face, which
  // keeps this case apart from MissingFile.font.
  assign("Common/Fonts/NotAFace.ttf", fixture("NotAFace.ttf"));
  struct Case {
    const char* file;
    std::vector<std::string> lines;
    unsigned fonts;
  };
  // DuplicateId.font alone keeps a font, the first with that id; the other definitions end with
  // none. HugeSize.font logs twice, once for the refused size and once for the dropped font, and
  // the order counts.
  const std::vector<Case> cases = {
      {"NoFontsElement.font", {"No <Fonts element found in \"NoFontsElement.font\""}, 0},
      {"NoId.font", {"ERROR: No id specified for the Font in \"NoId.font\""}, 0},
      {"DuplicateId.font", {"ERROR: Font with id=\"A\" already exists in \"DuplicateId.font\" - Skipped"}, 1},
      {"NoFile.font", {"ERROR: No file specified for the Font A in NoFile.font"}, 0},
      {"MissingFile.font",
       {"ERROR: Unable to find the file \"Common/Fonts/Missing.ttf\" specified for the Font A in "
        "MissingFile.font"},
       0},
      {"NoSize.font", {"ERROR: No size specified for the Font A in NoSize.font"}, 0},
      {"NoClass.font",
       {"ERROR: Unsupported Font class, or Failed to read font file Common/Fonts/DejaVuSans.ttf"},
       0},
      {"UnknownClass.font",
       {"ERROR: Unsupported Font class, or Failed to read font file Common/Fonts/DejaVuSans.ttf"},
       0},
      {"NotAFace.font",
       {"ERROR: Unsupported Font class, or Failed to read font file Common/Fonts/NotAFace.ttf"},
       0},
      // A size FreeType refuses leaves the font in error: it is dropped too.
      {"HugeSize.font",
       {"Failed to set font size to 100000",
        "ERROR: Unsupported Font class, or Failed to read font file Common/Fonts/DejaVuSans.ttf"},
       0},
  };
  for (const Case& c : cases) {
    // A fresh capture for each case keeps the lines of one definition out of the next comparison.
    LogCapture log;
    // The id carries the Fonts/ folder, yet the expected messages name the definition by its bare
    // file name.
    GxFontResource* resource = loadDefinition(std::string("Fonts/") + c.file, fixture(c.file));
    ASSERT_NE(resource, nullptr) << c.file;
    EXPECT_EQ(fontLines(log), c.lines) << c.file;
    EXPECT_EQ(resource->getFontCount(), c.fonts) << c.file;
  }
}

TEST_F(GxFontResourceTest, FontsOfOneFaceSizeAndClassShareOneObject) {
  assignFaces();
  const std::string body =
      "<Font id=\"A\" file=\"Common/Fonts/DejaVuSans.ttf\" class=\"texture\" size=\"24\"/>";
  // B repeats A's face, class and size 24 under another id, while C differs in size alone (30), so
  // the size must be part of what decides sharing.
  GxFontResource* first = loadDefinition(
      "Fonts/One.font",
      definition(body + "<Font id=\"B\" file=\"Common/Fonts/DejaVuSans.ttf\" class=\"texture\" "
                        "size=\"24\"/><Font id=\"C\" file=\"Common/Fonts/DejaVuSans.ttf\" "
                        "class=\"texture\" size=\"30\"/>"));
  GxFontResource* second = loadDefinition("Fonts/Two.font", definition(body));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  FTFont* a = first->getFont(KivWString("A"))->getFontObject();
  EXPECT_EQ(first->getFont(KivWString("B"))->getFontObject(), a);
  EXPECT_EQ(second->getFont(KivWString("A"))->getFontObject(), a);
  EXPECT_NE(first->getFont(KivWString("C"))->getFontObject(), a);
  // One rebuild of the shared object, and every sharer reaches the new one.
  ASSERT_GT(a->Advance("x"), 0.0f);
  // The pointer a must not be used after this call, as the rebuild puts a new object in its place;
  // the checks below compare with rebuilt instead.
  GxContextObject::rebuildAll();
  FTFont* rebuilt = first->getFont(KivWString("A"))->getFontObject();
  EXPECT_EQ(second->getFont(KivWString("A"))->getFontObject(), rebuilt);
  EXPECT_EQ(first->getFont(KivWString("B"))->getFontObject(), rebuilt);
  // The first resource going leaves the object to the second.
  ResourceManager::getInstance()->unloadPackage(KivWString("Fonts/One.font"));
  // Measuring goes through the shared object itself, so this also exercises it after one of its
  // two owning resources has gone.
  EXPECT_GT(second->getFont(KivWString("A"))->getFontObject()->Advance("x"), 0.0f);
}

TEST_F(GxFontResourceTest, AnIdInTwoFilesFindsTheOlderAndFindFontMakesTheGlyphsOfBoth) {
  assignFaces();
  GxFontResource* older = loadDefinition(
      "Fonts/Older.font", definition("<Font id=\"T\" file=\"Common/Fonts/DejaVuSans.ttf\" class=\"texture\" "
                                     "size=\"20\"/>"));
  // The same id with a different face gives the two fonts separate objects, whose atlas counts can
  // then be told apart.
  GxFontResource* newer =
      loadDefinition("Fonts/Newer.font",
                     definition("<Font id=\"T\" file=\"Common/Fonts/DejaVuSansMono.ttf\" class=\"texture\" "
                                "size=\"20\"/>"));
  auto* olderFont = static_cast<FTTextureFont*>(older->getFont(KivWString("T"))->getFontObject());
  auto* newerFont = static_cast<FTTextureFont*>(newer->getFont(KivWString("T"))->getFontObject());
  // Loading a definition makes no glyphs; the first atlas appears when findFont is given text.
  EXPECT_EQ(olderFont->AtlasCount(), 0u);
  EXPECT_EQ(GxFontResource::findFont(KivWString("T"), "Hello"), older->getFont(KivWString("T")));
  EXPECT_EQ(olderFont->AtlasCount(), 1u);
  // The look-up returns the older font but must not stop there: it also makes the glyphs of
  // "Hello" in the newer font with the same id.
  EXPECT_EQ(newerFont->AtlasCount(), 1u);
}

TEST_F(GxFontResourceTest, AFaceUnloadedBeforeItsDefinitionStillMeasures) {
  GxFontResource* resource = DemoFonts::load();
  ASSERT_NE(resource, nullptr);
  ResourceManager::getInstance()->unloadPackage(KivWString(DemoFonts::kSansId));
  ASSERT_EQ(ResourceManager::getInstance()->getResource(KivWString(DemoFonts::kSansId)), nullptr);
  // The text asks for glyphs after the face resource has been deleted, so the font must still
  // reach the face data without finding it through the manager. The rebuild below asks the same of
  // a newly made font object.
  FTFont* body = GxFontResource::findFont(KivWString("Body"), "Glyphs after the face went")->getFontObject();
  EXPECT_GT(body->Advance("Glyphs"), 0.0f);
  GxContextObject::rebuildAll();
  EXPECT_GT(GxFontResource::findFont(KivWString("Body"), nullptr)->getFontObject()->Advance("Glyphs"), 0.0f);
}

TEST_F(GxFontResourceTest, AfterARebuildTheSameFontReachesANewObjectOfTheSameSizeAndLayoutsFollow) {
  GxFontResource* resource = DemoFonts::load();
  ASSERT_NE(resource, nullptr);
  GxFont* body = GxFontResource::findFont(KivWString("Body"), "Before");
  auto* before = static_cast<FTTextureFont*>(body->getFontObject());
  ASSERT_EQ(before->AtlasCount(), 1u);
  GxActor2DText actor;
  actor.setFont(body);
  actor.setLayoutMode(1);
  // The layout holds the FTFont object rather than the GxFont, so replacing the object does not
  // reach the layout by itself.
  ASSERT_EQ(actor.getLayout()->GetFont(), before);
  LogCapture log;
  // Fonts come first: the refresh hands each layout its font's current object, and in the reverse
  // order the layouts would be left with the replaced one.
  GxFontResource::recreateTextureFonts();
  GxActor2DText::refreshAllLayoutFonts();
  auto* after = static_cast<FTTextureFont*>(body->getFontObject());
  EXPECT_EQ(resource->getFont(KivWString("Body")), body);
  EXPECT_EQ(after->FaceSize(), 24u);
  // The glyphs made for "Before" are not carried over; the new object starts empty and fills when
  // text next needs it.
  EXPECT_EQ(after->AtlasCount(), 0u);
  EXPECT_EQ(actor.getLayout()->GetFont(), after);
  EXPECT_TRUE(fontLines(log).empty());
  // The shell's road: the registry walk, fonts before layouts.
  GxContextObject::rebuildAll();
  EXPECT_EQ(actor.getLayout()->GetFont(), body->getFontObject());
  // The rebuild flag must be down again once the walk has finished.
  EXPECT_FALSE(FTTextureFont::isContextRebuild());
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

}  // namespace
