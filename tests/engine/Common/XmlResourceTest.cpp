/*
 * Checks how XmlResource loads, limits and searches XML documents, with smaller tests for JSON
 * resources and for streaming resource data. Most tests pass a text to the resource manager, look
 * up an element by type and id, and compare a short "type:id" string. A text refused before
 * parsing still yields a resource, but one without a document, and the reason is logged. The
 * random test compares the scan made before parsing with the tree TinyXML really builds. The root
 * tags are static state, which the XmlRootTags test sets up and frees itself.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "ExmlCipher.h"
#include "LogCapture.h"
#include "MemorySerializer.h"
#include "ResourceFixture.h"
#include "JSONResource.h"
#include "TestAssert.h"

namespace {

class XmlResourceTest : public ResourceFixture {
 protected:
  XmlResource* xml(const std::string& id, const std::string& text) {
    return dynamic_cast<XmlResource*>(assign(id, text));
  }
  // The id needs ".exml" in it, because the name alone decides whether the bytes are deciphered on
  // load.
  XmlResource* exml(const std::string& id, const std::string& text) {
    const auto sealed = ExmlCipher::encipher(std::vector<uint8_t>(text.begin(), text.end()));
    return xml(id, std::string(sealed.begin(), sealed.end()));
  }
  // Keeps "no element found" apart from an element without an id, which gives its tag and a colon,
  // such as "Thing:".
  static std::string idAttr(const TiXmlElement* e) {
    if (!e) return "<none>";
    const char* id = e->Attribute("id");
    return std::string(e->Value()) + ":" + (id ? id : "");
  }
  // An empty id matches any element of the type, so the result is the first one in search order.
  static std::string find(const XmlResource* r, const char* type, const char* id = "") {
    return idAttr(r->findElement(KivWString(type), KivWString(id)));
  }
};

// The first Button in the text is x, inside the Layer, while y is a direct child of the root. A
// search that went level by level would find y first, so this text tells the two orders apart.
const char* kMenu = R"(<?xml version="1.0"?>
<KIV>
  <Layer id="a"><Button id="x"/><Text id="t">  two  spaces
 and a line </Text></Layer>
  <Button id="y"><Button id="z"/></Button>
</KIV>)";

TEST_F(XmlResourceTest, EncipheredFilesAreRecognisedByNameInAnyCase) {
  const std::string text = kMenu;
  const auto sealed = ExmlCipher::encipher(std::vector<uint8_t>(text.begin(), text.end()));
  // The extension may stand anywhere in the name and in any letter case, even with another one
  // after it.
  for (const char* id : {"Ui/a.exml", "Ui/B.EXML", "Ui/c.Exml.xml", "Ui/d.exml.bak"}) {
    XmlResource r;
    r.setNameAndFolder(KivWString(id));
    r.load(bytes(std::string(sealed.begin(), sealed.end())), static_cast<uint32_t>(sealed.size()));
    ASSERT_NE(r.getDocument(), nullptr) << id;
    EXPECT_EQ(find(&r, "Button", "z"), "Button:z") << id;
  }
  // A plain file is not deciphered.
  EXPECT_EQ(find(xml("Ui/plain.xml", kMenu), "Button", "z"), "Button:z");
}

TEST_F(XmlResourceTest, DamagedEncipheredFileIsLoggedAndNotParsed) {
  LogCapture log;
  // 13 bytes cannot be whole blocks of 8. The manager still returns a resource, but its data and
  // its document are empty.
  XmlResource* r = xml("Ui/broken.exml", std::string(13, 'x'));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->getDocument(), nullptr);
  EXPECT_EQ(r->getSize(), 0u);
  EXPECT_EQ(find(r, "Button"), "<none>");
  EXPECT_TRUE(log.contains(
      "ERROR: Enciphered XML \"Ui/broken.exml\" has a size of 13 bytes, not a multiple of 8 - not loaded"));
}

TEST_F(XmlResourceTest, FindElementWalksDepthFirstInDocumentOrder) {
  TiXmlBase::SetCondenseWhiteSpace(true);  // process-wide: every load sets it off again
  XmlResource* r = xml("Ui/menu.xml", kMenu);
  EXPECT_EQ(find(r, "Button"), "Button:x");
  EXPECT_EQ(find(r, "Button", "z"), "Button:z");
  EXPECT_EQ(find(r, "Button", "y"), "Button:y");
  EXPECT_EQ(find(r, "Layer", "a"), "Layer:a");
  EXPECT_EQ(find(r, "Button", "Z"), "<none>");
  EXPECT_EQ(find(r, "KIV"), "<none>");  // the root itself is not a candidate
  // White space inside text is kept as written.
  const TiXmlElement* text = r->findElement(KivWString("Text"), KivWString("t"));
  ASSERT_NE(text, nullptr);
  // With condensing left on, TinyXML would return "two spaces and a line", so this also shows that
  // the load switched the setting off.
  EXPECT_STREQ(text->GetText(), "  two  spaces\n and a line ");
  EXPECT_NE(r->getSize(), 0u);
}

// Both documents have a Thing, and a finds its own although its Include comes earlier in the text.
// The include that names a missing file does not stop the search.
TEST_F(XmlResourceTest, IncludesAreSearchedAfterTheDocumentAndCyclesEnd) {
  XmlResource* a = xml(
      "Ui/a.xml", R"(<KIV><Include file="Ui/b.xml"/><Include file="Ui/missing.xml"/><Thing id="a"/></KIV>)");
  XmlResource* b =
      exml("Ui/b.exml", R"(<KIV><Include file="Ui/a.xml"/><Thing id="b"/><Other id="b"/></KIV>)");
  EXPECT_EQ(find(a, "Thing"), "Thing:a");
  EXPECT_EQ(find(a, "Other"), "Other:b");  // through ".xml" finding the ".exml"
  EXPECT_EQ(find(b, "Thing", "a"), "Thing:a");
  EXPECT_EQ(find(a, "Nothing"), "<none>");  // a -> b -> a is not searched again
}

TEST_F(XmlResourceTest, EachIncludedDocumentIsSearchedOncePerLookUp) {
  // Every document includes the next one twice: searched once per path, the
  // 40 documents would take 2^40 searches.
  const int n = 40;
  for (int i = 0; i < n; ++i) {
    const std::string next = "Ui/d" + std::to_string(i + 1) + ".xml";
    const std::string body = i + 1 < n ? "<Include file=\"" + next + "\"/><Include file=\"" + next + "\"/>"
                                       : std::string("<Thing id=\"last\"/>");
    // Each document is assigned before the one it includes exists, so an include has to be found
    // even if its file arrives later.
    xml("Ui/d" + std::to_string(i) + ".xml", "<KIV>" + body + "</KIV>");
  }
  XmlResource* top = dynamic_cast<XmlResource*>(get("Ui/d0.xml"));
  ASSERT_NE(top, nullptr);
  // A look-up that fails is the worst case, since no match can end the search early.
  EXPECT_EQ(find(top, "Nothing"), "<none>");
  EXPECT_EQ(find(top, "Thing", "last"), "Thing:last");
}

TEST_F(XmlResourceTest, AlternateRootTagIsSearchedLikeTheFirst) {
  EXPECT_EQ(find(xml("Ui/q.xml", R"(<QNV><Thing id="q"/></QNV>)"), "Thing"), "Thing:q");
  EXPECT_EQ(find(xml("Ui/n.xml", R"(<Other><Thing id="q"/></Other>)"), "Thing"), "<none>");
}

// The Open element is never closed. The parser reports an error, but the document stays available
// instead of being dropped.
TEST_F(XmlResourceTest, MalformedXmlKeepsWhatWasParsed) {
  XmlResource* r = xml("Ui/bad.xml", "<KIV><Thing id=\"1\"/><Open>");
  ASSERT_NE(r->getDocument(), nullptr);
  EXPECT_TRUE(r->getDocument()->Error());
}

TEST_F(XmlResourceTest, NestingBeyondTheLimitIsLoggedAndNotParsed) {
  // The XML parser recurses once per level: a deep enough file would
  // overflow the stack.
  const auto nested = [](int depth, const char* tag) {
    std::string text = "<KIV>";
    // The quoted value looks like a closing tag and a comment. A scan that took it for markup
    // would lose count of the levels.
    for (int i = 0; i < depth; ++i) text += std::string("<") + tag + " note=\"</a> <!-- -->\">";
    text += "<Thing id=\"deep\"/>";
    for (int i = 0; i < depth; ++i) text += std::string("</") + tag + ">";
    return text + "<!-- <a><a><a> --><![CDATA[<a><a>]]></KIV>";
  };
  // The root and the innermost Thing take one level each, so two fewer nested elements land
  // exactly on the limit.
  XmlResource* fits = xml("Ui/fits.xml", nested(XmlResource::kMaxNesting - 2, "a"));
  EXPECT_EQ(find(fits, "Thing"), "Thing:deep");

  LogCapture log;
  XmlResource* deep = xml("Ui/deep.xml", nested(200000, "a"));
  ASSERT_NE(deep, nullptr);
  EXPECT_EQ(deep->getDocument(), nullptr);
  EXPECT_EQ(find(deep, "Thing"), "<none>");
  EXPECT_TRUE(log.contains("ERROR: XML \"Ui/deep.xml\" nests elements deeper than 1024 levels - not parsed"));
}

TEST_F(XmlResourceTest, WideElementsAndHugeDocumentsAreLoggedAndNotParsed) {
  // The parser's attribute list makes each new attribute search the others.
  const auto wide = [](int attributes) {
    std::string text = "<KIV><Thing id=\"w\"";
    // Starts at 1 because the id is already the first attribute, so wide(3) has id, a1 and a2. The
    // "=" inside each quoted value must not count as another attribute.
    for (int i = 1; i < attributes; ++i) text += " a" + std::to_string(i) + "='x=y'";
    return text + "/></KIV>";
  };
  const auto many = [](long elements) {
    std::string text = "<KIV>";
    // The root and the final Thing are two of the elements, so the loop adds two fewer than asked
    // for.
    for (long i = 1; i < elements - 1; ++i) text += "<a/>";
    return text + "<Thing id=\"m\"/></KIV>";
  };
  struct Case {
    std::string id, text, line;
  };
  // An empty line marks a text exactly at a limit, which must load. The last two rows differ by a
  // single element.
  const Case cases[] = {
      {"Ui/fits.xml", wide(XmlResource::kMaxAttributes), ""},
      {"Ui/wide.xml", wide(40000),
       "ERROR: XML \"Ui/wide.xml\" has an element with more than 4096 attributes - not parsed"},
      {"Ui/full.xml", many(XmlResource::kMaxElements), ""},
      {"Ui/many.xml", many(XmlResource::kMaxElements + 1),
       "ERROR: XML \"Ui/many.xml\" has more than 1000000 elements - not parsed"},
  };
  for (const Case& c : cases) {
    // A new capture for each row keeps a message from an earlier one from satisfying the check.
    LogCapture log;
    XmlResource* r = xml(c.id, c.text);
    ASSERT_NE(r, nullptr) << c.id;
    if (c.line.empty()) {
      EXPECT_NE(find(r, "Thing"), "<none>") << c.id;
    } else {
      EXPECT_EQ(r->getDocument(), nullptr) << c.id;
      EXPECT_TRUE(log.contains(c.line)) << c.id;
    }
  }
}

// The parser steps over a UTF-8 sequence by its lead byte even past a 0
// byte; the document ends at its first 0 byte, so deep nesting hidden behind
// one is never parsed (it would overflow the stack, the guard never saw it).
TEST_F(XmlResourceTest, NothingAfterTheFirstZeroByteIsParsed) {
  for (const char* lead : {"\xD8", "\xE2", "\xF0", "\xE2\x82"}) {
    // The lead byte E2 announces three bytes, so a parser trusting it would step over the zero and
    // the ">" and carry on into the nested elements.
    std::string text = std::string("<KIV><Thing id=\"before\"/>ho") + lead + std::string(1, '\0') + ">";
    for (int i = 0; i < 200000; ++i) text += "<a>";
    text += "<Thing id=\"after\"/>";
    XmlResource* r = xml("Ui/zero.xml", text);
    ASSERT_NE(r, nullptr) << lead;
    EXPECT_EQ(find(r, "Thing", "before"), "Thing:before") << lead;
    EXPECT_EQ(find(r, "Thing", "after"), "<none>") << lead;
    // Each round assigns the same id, so the earlier document is unloaded first.
    ResourceManager::getInstance()->unloadLevel(0);
  }
}

// The guard must never count fewer levels, attributes or elements than the
// parser builds, whatever the markup around them: random soups of XML
// fragments.
TEST(XmlNesting, NeverBelowWhatTheParserBuilds) {
  const std::vector<std::string> pieces = {
      "<a>", "<b x='1'>", "</a>", "</b>", "<a/>", "<!--", "-->", "<![CDATA[", "]]>", "<?xml", "<?XmL ",
      "<?pi", " version=", " encoding=", " standalone=", " other=", "'", "\"", ">", "/>", " ", "\n", "<!",
      "<!DOCTYPE", "<", "/", "=", "x", "<1", "< a>", "<_u>", "<\xC3\xA9>", "\xEF\xBB\xBF", "<a b=c/>",
      "<a b=c\">", "?>", "<b x='1' y=\"2\" z=3>",
      // Lead bytes: the parser steps over the bytes they announce, quotes
      // and brackets included.
      "\xC3", "\xE2", "\xF0", "\xC3\"", "\xE2<", "<b x=\"\xC3\">"};
  // The fixed seed gives the same texts on each run, so a failure can be repeated.
  std::mt19937 random(6);
  TiXmlBase::SetCondenseWhiteSpace(false);
  // Walks the tree with its own stack instead of recursion. Only elements add a level; a text or
  // comment keeps its parent's depth. For "<a><b/></a>" the deepest level is 2 and there are two
  // elements.
  const auto treeShape = [](const TiXmlNode* node) {
    XmlResource::MarkupShape shape;
    std::vector<std::pair<const TiXmlNode*, int>> stack{{node, 0}};
    while (!stack.empty()) {
      auto [n, d] = stack.back();
      stack.pop_back();
      shape.deepest = std::max(shape.deepest, d);
      if (const TiXmlElement* e = n->ToElement()) {
        ++shape.elements;
        int attributes = 0;
        for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) ++attributes;
        shape.mostAttributes = std::max(shape.mostAttributes, attributes);
      }
      for (const TiXmlNode* c = n->FirstChild(); c; c = c->NextSibling())
        stack.push_back({c, c->ToElement() ? d + 1 : d});
    }
    return shape;
  };
  for (int round = 0; round < 20000; ++round) {
    // Every second text starts inside an open element, where the parser reads the pieces as
    // content rather than at document level.
    std::string text = round % 2 ? "<a>" : "";
    const int n = 1 + static_cast<int>(random() % 40);
    for (int i = 0; i < n; ++i) text += pieces[random() % pieces.size()];
    // Zeros after the end, as a loaded file has them: the parser steps over
    // a sequence cut short by the end.
    const std::string padded = text + std::string(4, '\0');
    TiXmlDocument document;
    document.Parse(padded.c_str(), nullptr, TIXML_ENCODING_UTF8);
    const XmlResource::MarkupShape parsed = treeShape(&document);
    // The limits are far above what these short texts can reach, so the scan counts to the end
    // instead of stopping early.
    const XmlResource::MarkupShape guessed =
        XmlResource::markupShape(text.c_str(), 1 << 30, 1 << 30, 1L << 40);
    // A count that is too high only refuses a document, but one that is too low would let deep
    // nesting through to the recursive parser.
    ASSERT_GE(XmlResource::nestingDepth(text.c_str(), 1 << 30), parsed.deepest) << text;
    ASSERT_GE(guessed.mostAttributes, parsed.mostAttributes) << text;
    ASSERT_GE(guessed.elements, parsed.elements) << text;
  }
}

// The order matters: both getters assert until initStatics has run. After that an empty root tag
// still asserts, while an empty alternate tag is allowed.
TEST(XmlRootTags, AssertWhenUsedBeforeBeingSet) {
  EXPECT_EQ(assertMessageOf([] { XmlResource::getRootTag(); }),
            "Statics must be initialized before calling this function");
  EXPECT_EQ(assertMessageOf([] { XmlResource::getAltRootTag(); }),
            "Statics must be initialized before calling this function");
  XmlResource::initStatics();
  EXPECT_EQ(assertMessageOf([] { XmlResource::getRootTag(); }), "Root tag must not be \"\"");
  EXPECT_STREQ(XmlResource::getAltRootTag(), "");
  XmlResource::setRootTag(KivWString("KIV"));
  EXPECT_STREQ(XmlResource::getRootTag(), "KIV");
  XmlResource::freeStatics();
}

TEST_F(XmlResourceTest, JsonResourcesParseAndKeepNoRootOnFailure) {
  auto* good = dynamic_cast<JSONResource*>(assign("Data/a.json", R"({"n":3})"));
  // An array is valid JSON, so there is a document, but its top level is not an object and the
  // root stays null. Looking up a name in it gives 0.
  auto* bad = dynamic_cast<JSONResource*>(assign("Data/b.jsn", "[1]"));
  ASSERT_NE(good, nullptr);
  ASSERT_NE(bad, nullptr);
  EXPECT_EQ(good->getRoot()->getInt(KivWString("n")), 3);
  ASSERT_NE(bad->getDocument(), nullptr);
  EXPECT_EQ(bad->getRoot(), nullptr);
  EXPECT_EQ(bad->getDocument()->getInt(KivWString("n")), 0);
}

TEST_F(XmlResourceTest, DataStreamsThroughASerializer) {
  XmlResource* r = xml("Ui/menu.xml", "<KIV/>");
  MemorySerializer writer;
  r->serialize(writer);
  ASSERT_EQ(writer.data().size(), 4u + 7u);  // u32 size, then the bytes with their terminating 0
  DataResource copy;
  MemorySerializer reader(writer.data());
  copy.serialize(reader);
  ASSERT_EQ(copy.getSize(), 7u);
  EXPECT_EQ(std::string(static_cast<const char*>(copy.getData())), "<KIV/>");
  // A size of 0 also clears what the copy held before, so no old bytes remain.
  MemorySerializer empty(std::vector<uint8_t>{0, 0, 0, 0});
  copy.serialize(empty);
  EXPECT_EQ(copy.getSize(), 0u);
  EXPECT_EQ(copy.getData(), nullptr);
  // A declared size over the cap is refused before anything is allocated.
  MemorySerializer again(writer.data());
  copy.serialize(again);
  ASSERT_EQ(copy.getSize(), 7u);
  LogCapture log;
  // The size is stored lowest byte first: 01 00 00 10 is 0x10000001, or 268435457, one more than 2
  // to the power 28. Only one byte follows it.
  MemorySerializer huge(std::vector<uint8_t>{0x01, 0x00, 0x00, 0x10, 'x'});
  copy.serialize(huge);
  EXPECT_EQ(copy.getSize(), 0u);
  EXPECT_EQ(copy.getData(), nullptr);
  EXPECT_TRUE(log.contains("Refusing to read a data stream of 268435457 bytes"));
}

}  // namespace
