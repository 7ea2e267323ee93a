// The key-frame animation library: its log lines for damaged files, key frame
// attribute reading, writing back, and the demo animations read from the
// packed demo archive.
#include "GxAnim2DAttributeLib.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "DataWiring.h"
#include "DemoArchive.h"
#include "GxAnim2DAttribute.h"
#include "LogCapture.h"
#include "ResourceManager.h"
#include "ResourceRegistration.h"
#include "XmlResource.h"
#include "XmlTextSerializer.h"

namespace {

// Binary mode keeps the line endings, which the byte-for-byte comparison with the committed text
// relies on. A file that can't be opened yields an empty string, so the XML tests then stop at
// their null element.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The library element of an XML text rooted at "KIV".
struct LibXml {
  // The document owns the element, so the pointer is good only as long as this object lives. It
  // stays null when the text has no root or the root has no such child; the root's own name is not
  // checked.
  explicit LibXml(const std::string& text) {
    doc.Parse(text.c_str());
    element = doc.RootElement() ? doc.RootElement()->FirstChildElement("GxAnim2DAttribute") : nullptr;
  }
  TiXmlDocument doc;
  TiXmlElement* element = nullptr;
};

// The ids come in the order of the library's map, which sorts by id and not by time of loading.
std::vector<std::string> idsOf(const GxAnim2DAttributeLib& lib) {
  std::vector<std::string> ids;
  for (auto* n = lib.getAnimations().first(); n; n = lib.getAnimations().next(n))
    ids.push_back(KivWStringToChar(n->key).c_str());
  return ids;
}

std::string serialized(GxAnim2DAttributeLib& lib) {
  XmlTextSerializer w;
  lib.serialize(w);
  return w.text();
}

}  // namespace

// Only the damaged part is dropped: NoKey is left without key frames and goes entirely, OneGood
// loses one key frame and stays, and an event without an id does not cost its animation.
TEST(GxAnim2DAttributeLib, DamagedFilesAreLoggedAndSkipped) {
  struct Case {
    const char* file;
    std::vector<std::string> lines;
    std::vector<std::string> ids;
  };
  const std::vector<Case> cases = {
      {"missing-id.xml",
       {"ERROR: No id specified for the Animation in GxSpriteResource - Skipped",
        "ERROR: No id specified for the Animation in GxSpriteResource - Skipped"},
       {"Kept"}},
      {"duplicate-id.xml",
       {"ERROR: Animation with id=\"Twice\" already exists in GxSpriteResource - Skipped"},
       {"Twice"}},
      {"key-missing.xml",
       {"ERROR: Unable to find the key value for animation NoKey  - Skipped",
        "ERROR: Animation NoKey has no key frames - Skipped",
        "ERROR: Unable to find the key value for animation OneGood  - Skipped"},
       {"OneGood"}},
      {"no-keys.xml", {"ERROR: Animation Empty has no key frames - Skipped"}, {}},
      {"event-without-id.xml", {"ERROR: Please add a unique ID for now..."}, {"Events"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    LibXml xml(readFile(std::string(KIV_TEST_FIXTURES) + "/anims/" + c.file));
    ASSERT_NE(xml.element, nullptr);
    LogCapture log;
    GxAnim2DAttributeLib lib;
    lib.load(xml.element);
    // The whole list is compared, so an extra, missing or reordered line fails as well.
    EXPECT_EQ(log.messages(), c.lines);
    EXPECT_EQ(idsOf(lib), c.ids);
  }
}

TEST(GxAnim2DAttributeLib, TheFirstOfAnIdStaysAndLoadsAccumulate) {
  LibXml twice(readFile(std::string(KIV_TEST_FIXTURES) + "/anims/duplicate-id.xml"));
  LibXml kept(readFile(std::string(KIV_TEST_FIXTURES) + "/anims/missing-id.xml"));
  LogCapture log;
  GxAnim2DAttributeLib lib;
  lib.load(twice.element);
  lib.load(kept.element);
  // A null element neither adds anything nor clears what the earlier loads brought.
  lib.load(nullptr);
  EXPECT_EQ(idsOf(lib), (std::vector<std::string>{"Kept", "Twice"}));
  // Both animations of the file share the id, so the maxFrame tells which one was kept.
  EXPECT_FLOAT_EQ(lib.findAnimation(KivWString("Twice"))->getMaxFrame(), 10);
  EXPECT_EQ(lib.findAnimation(KivWString("Twice"))->getId(), KivWString("Twice"));
  EXPECT_EQ(lib.findAnimation(KivWString("Absent")), nullptr);
  lib.clear();
  EXPECT_EQ(idsOf(lib), std::vector<std::string>{});
}

TEST(GxAnim2DAttributeLib, KeyFrameAttributes) {
  LibXml xml(
      "<KIV><GxAnim2DAttribute><Animation id=\"A\">"
      "<KeyFrames key=\"-1\" rotate=\"90\" color=\"10,20,30\" colorMask=\"1,2,3,4\" scale=\"2\" skew=\"\" "
      "translate=\"3,4\" colorcoeff=\"0.5\"/>"
      "<KeyFrames key=\"65537\" scale=\"\" color=\"\"/>"
      "</Animation></GxAnim2DAttribute></KIV>");
  GxAnim2DAttributeLib lib;
  lib.load(xml.element);
  const GxAnim2DAttribute* a = lib.findAnimation(KivWString("A"));
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->getKeyFrames().count(), 2u);
  const KeyFrameData& k = a->getKeyFrames()[0];
  // Keys are cut to 16 bits: -1 becomes 65535, and the 65537 of the second frame becomes 65537 -
  // 65536 = 1.
  EXPECT_EQ(k.key, 65535);
  // The file holds degrees and the key frame radians; 90 becomes half of pi, and writing back
  // turns it into 90.00 again.
  EXPECT_EQ(k.rotate, 1.5707964f);
  // Three numbers set red, green and blue and leave the alpha at its default of 255.
  EXPECT_EQ(std::vector<int>(k.color, k.color + 4), (std::vector<int>{10, 20, 30, 255}));
  EXPECT_EQ(std::vector<int>(k.colorMask, k.colorMask + 4), (std::vector<int>{1, 2, 3, 4}));
  EXPECT_FLOAT_EQ(k.scale.x, 2);
  // A single number in scale fills both axes.
  EXPECT_FLOAT_EQ(k.scale.y, 2);
  EXPECT_FLOAT_EQ(k.skew.x, 0);
  EXPECT_FLOAT_EQ(k.translate.y, 4);
  EXPECT_FLOAT_EQ(k.colorcoeff, 0.5f);
  // Empty attributes keep the defaults.
  const KeyFrameData& e = a->getKeyFrames()[1];
  EXPECT_EQ(e.key, 1);
  EXPECT_FLOAT_EQ(e.scale.x, 1);
  EXPECT_EQ(e.color[0], 255);
  const std::string text = serialized(lib);
  EXPECT_NE(text.find("rotate=\"90.00\""), std::string::npos) << text;
}

TEST(GxAnim2DAttributeLib, AnEmptyLibraryWritesNothing) {
  GxAnim2DAttributeLib lib;
  EXPECT_EQ(serialized(lib), "");
  EXPECT_STREQ(lib.getClassName(), "GxAnim2DAttributeLib");
  EXPECT_EQ(lib.getClassID(), classNameHash("GxAnim2DAttributeLib"));
}

// The archive is mounted and the resource types and root tags are registered before the package is
// loaded, because loading reads through all of them.
TEST(GxAnim2DAttributeLib, TheDemoAnimationsLoadFromThePackedArchive) {
  wireData();
  std::string error;
  ASSERT_NE(mountPackedDemoArchive("anim-archive", error), "") << error;
  ResourceManager* manager = ResourceManager::getInstance();
  registerDataResources();
  registerXmlAndJsonResources();
  XmlResource::setRootTag(KivWString("KIV"));
  XmlResource::setAltRootTag(KivWString("QNV"));
  LogCapture log;
  ASSERT_TRUE(manager->loadPackage(KivWString("Common")));
  // The cast gives null both for a missing resource and for one of another type.
  auto* xml = dynamic_cast<XmlResource*>(manager->getResource(KivWString("Common/Anims/Demo.xml")));
  ASSERT_NE(xml, nullptr);
  GxAnim2DAttributeLib lib;
  lib.load(xml->findElement(KivWString("GxAnim2DAttribute"), KivWString("")));
  // Other log lines are allowed here; only those containing ERROR fail.
  for (const std::string& line : log.messages()) EXPECT_EQ(line.find("ERROR"), std::string::npos) << line;
  EXPECT_EQ(idsOf(lib), (std::vector<std::string>{"Back", "Loop", "Move", "MoveCubic", "Tint", "Turn"}));

  const std::string expected = readFile(std::string(KIV_TEST_FIXTURES) + "/anims/Demo.serialized.xml");
  const std::string actual = serialized(lib);
  if (actual != expected) {
    const std::string out = ::testing::TempDir() + "Demo.serialized.actual.xml";
    // The temporary stream closes at the end of this statement, so the file is complete when the
    // failure message names it.
    std::ofstream(out, std::ios::binary) << actual;
    // This failure does not return from the test, so the manager is still deleted below.
    ADD_FAILURE() << "serialize differs from the committed text; it wrote " << out;
  }
  // Comes last because xml was obtained from the manager.
  ResourceManager::deleteInstance();
}
