// XmlResource: an XML file parsed with TinyXML (UTF-8, white space kept as
// written). A file whose name holds ".exml" (any letter case, anywhere in the
// name) is enciphered with Blowfish under the build's XML key and deciphered
// before parsing; one whose size is not a multiple of 8 is damaged: it is
// logged and nothing is parsed.
//
// Look-ups start at the document's first element named by the root tag (else
// the alternate root tag; the game sets "KIV" and "QNV"). Main thread only.
#pragma once
#include <string>

#include "DataResource.h"

class TiXmlDocument;
class TiXmlElement;

class XmlResource : public DataResource {
 public:
  // Files nesting elements deeper than this are refused (the parser
  // recurses once per level).
  static constexpr int kMaxNesting = 1024;
  // Likewise more attributes on one element or more elements in all (the
  // parser's attribute look-up makes many attributes quadratic).
  static constexpr int kMaxAttributes = 4096;
  static constexpr long kMaxElements = 1000000;

  XmlResource() = default;
  ~XmlResource() override;

  KIV_CLASS_NAME(XmlResource)
  // Deletes the document, then DataResource::unload.
  void unload() override;
  // Keeps a 0-terminated copy of the bytes (deciphered for ".exml"), releases
  // the given buffer and parses. A damaged ".exml" leaves no document and no
  // data (log line "ERROR: Enciphered XML \"%s\" has a size of %u bytes, not a
  // multiple of 8 - not loaded"). A file nesting elements deeper than
  // kMaxNesting keeps its bytes but gets no document (log line "ERROR: XML
  // \"%s\" nests elements deeper than %d levels - not parsed"); so does one
  // with more than kMaxAttributes on an element ("ERROR: XML \"%s\" has an
  // element with more than %d attributes - not parsed") or more than
  // kMaxElements ("ERROR: XML \"%s\" has more than %ld elements - not
  // parsed").
  void load(void* data, uint32_t size) override;

  // The parsed document, or null when nothing is loaded. A malformed file
  // leaves the document holding what the parser produced.
  TiXmlDocument* getDocument() const { return m_pDocument; }

  // The first element named type (and, unless id is empty, whose "id"
  // attribute equals id) in depth-first document order below the root; when
  // none, the same search in each already-loaded resource named by an
  // "Include" child's "file" attribute, in order (a document this look-up has
  // already searched is skipped, so include cycles end and each document is
  // searched at most once). Null when nothing matches,
  // nothing is loaded or the document has no root element of either tag.
  // The root tag must have been set (assertion otherwise).
  TiXmlElement* findElement(const KivWString& type, const KivWString& id) const;

  // Root tags. getRootTag asserts "Statics must be initialized before calling
  // this function" before initStatics/set and "Root tag must not be \"\"" when
  // it is empty; getAltRootTag asserts only the first.
  static void setRootTag(const KivWString& tag);
  static void setAltRootTag(const KivWString& tag);
  static const char* getRootTag();
  static const char* getAltRootTag();
  static void initStatics();
  static void freeStatics();
  // Registers "xml" and "exml" with the resource manager.
  static void registerExtensions();

  // The deepest element nesting the XML parser would build from the
  // 0-terminated text (never less), or a value above limit once it is passed.
  static int nestingDepth(const char* text, int limit);
  // What the guard measures: the deepest nesting, the most attributes on one
  // element and the elements in all, each never below the parser's. The scan
  // stops once a limit is passed.
  struct MarkupShape {
    int deepest = 0;
    int mostAttributes = 0;
    long elements = 0;
  };
  static MarkupShape markupShape(const char* text, int depthLimit, int attributeLimit, long elementLimit);

  // Whether a file name marks an enciphered file (".exml", letters in any case).
  static bool isEnciphered(const KivWString& fileName);

 private:
  TiXmlElement* findElementIn(const KivWString& type, const KivWString& id, void* searchedSoFar) const;

  TiXmlDocument* m_pDocument = nullptr;
};
