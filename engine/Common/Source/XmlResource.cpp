#include "XmlResource.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include <tinyxml.h>

#include "EncryptBf.h"
#include "KivAssert.h"
#include "KivBuildSettings.h"
#include "KivLog.h"
#include "Memory.h"
#include "ResourceManager.h"

namespace {

constexpr size_t kZeroTail = 4;

std::string* s_pRootTag = nullptr;
std::string* s_pAltRootTag = nullptr;

// The documents one look-up has searched (or is searching). A document met
// again through another include path would give no new hit: skipping it ends
// include cycles and keeps documents that include each other many times from
// being searched once per path.
struct Searched {
  std::vector<const XmlResource*> documents;
  bool holds(const XmlResource* r) const {
    for (const XmlResource* d : documents)
      if (d == r) return true;
    return false;
  }
};

// The XML parser's notion of white space, byte-order marks included.
const char* skipWhite(const char* p) {
  for (;;) {
    const auto* u = reinterpret_cast<const unsigned char*>(p);
    if (u[0] == 0xEF &&
        ((u[1] == 0xBB && u[2] == 0xBF) || (u[1] == 0xBF && (u[2] == 0xBE || u[2] == 0xBF)))) {
      p += 3;
    } else if (*p == ' ' || (*p >= '\t' && *p <= '\r')) {
      ++p;
    } else {
      return p;
    }
  }
}

bool isWhite(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

bool startsWithNoCase(const char* p, const char* word) {
  for (; *word; ++p, ++word)
    if (*p == 0 || std::tolower(static_cast<unsigned char>(*p)) != *word) return false;
  return true;
}

// Where the parser's next character starts: a UTF-8 lead byte takes the
// bytes it announces (0xC2-0xDF two, 0xE0-0xEF three, 0xF0-0xF4 four),
// whatever they are, a quote or a "<" included; every other byte is one
// character. A 0 byte is never stepped over (the text ends there).
const char* parserStep(const char* p) {
  const auto b = static_cast<unsigned char>(*p);
  const unsigned n = b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 1;
  for (unsigned i = 1; i < n; ++i)
    if (p[i] == 0) return p + i;
  return p + n;
}

// The closing quote of a quoted value read as the parser reads values (p
// just after the opening quote), or the 0 that ends the text.
const char* closingQuote(const char* p, char quote) {
  while (*p && *p != quote) p = parserStep(p);
  return p;
}

// The next "<" of text read as the parser reads text; null at the end.
const char* nextMarkup(const char* p) {
  while (*p && *p != '<') p = parserStep(p);
  return *p ? p : nullptr;
}

// Steps over an "<?xml" declaration as the parser reads it (p just after
// "<?xml"): only its version, encoding and standalone values are quoted.
// Null where the parser would stop with an error.
const char* skipDeclaration(const char* p) {
  while (*p) {
    if (*p == '>') return p + 1;
    p = skipWhite(p);
    if (startsWithNoCase(p, "version") || startsWithNoCase(p, "encoding") ||
        startsWithNoCase(p, "standalone")) {
      while (std::isalnum(static_cast<unsigned char>(*p)) || *p == '_' || *p == '-' || *p == '.' ||
             *p == ':' || static_cast<unsigned char>(*p) >= 0x80)
        ++p;
      p = skipWhite(p);
      if (*p != '=') return nullptr;
      p = skipWhite(p + 1);
      if (*p == '"' || *p == '\'') {
        const char* close = closingQuote(p + 1, *p);
        if (!*close) return nullptr;
        p = close + 1;
      } else {
        for (; *p && !isWhite(*p) && *p != '/' && *p != '>'; ++p)
          if (*p == '"' || *p == '\'') return nullptr;
      }
    } else {
      while (*p && *p != '>' && !isWhite(*p)) ++p;
    }
  }
  return nullptr;
}

}  // namespace

// Markup is told apart as the parser does: comments, CDATA sections,
// declarations, other "<!" and "<?" nodes, and quoted attribute values are
// stepped over, and text and quoted values are read by characters as the
// parser reads them (a lead byte takes what it announces).
int XmlResource::nestingDepth(const char* p, int limit) {
  return markupShape(p, limit, INT_MAX, LONG_MAX).deepest;
}

XmlResource::MarkupShape XmlResource::markupShape(const char* p, int depthLimit, int attributeLimit,
                                                  long elementLimit) {
  MarkupShape shape;
  int depth = 0;
  int& deepest = shape.deepest;
  auto skipPast = [&p](const char* from, const char* end) {
    const char* hit = std::strstr(from, end);
    p = hit ? hit + std::strlen(end) : from + std::strlen(from);
  };
  while ((p = nextMarkup(p)) != nullptr) {
    ++p;
    const auto next = static_cast<unsigned char>(*p);
    if (std::strncmp(p, "!--", 3) == 0) {
      skipPast(p + 3, "-->");
    } else if (std::strncmp(p, "![CDATA[", 8) == 0) {
      skipPast(p + 8, "]]>");
    } else if (startsWithNoCase(p, "?xml")) {
      p = skipDeclaration(p + 4);
      if (!p) return shape;
    } else if (*p == '/') {
      if (depth > 0) --depth;
      skipPast(p, ">");
    } else if (!(std::isalpha(next) || next == '_' || next >= 0x7F)) {
      skipPast(p, ">");
    } else {
      char quote = 0;
      char last = 0;
      // Every attribute takes an "=" outside quotes (the count is never
      // below the parser's).
      int attributes = 0;
      while (*p && (quote || *p != '>')) {
        const char* following = p + 1;
        if (quote) {
          if (*p == quote)
            quote = 0;
          else
            following = parserStep(p);
        } else if (*p == '"' || *p == '\'') {
          quote = *p;
        } else if (*p == '=') {
          ++attributes;
        }
        last = *p;
        p = following;
      }
      if (attributes > shape.mostAttributes) shape.mostAttributes = attributes;
      ++shape.elements;
      // An empty element is a level too, with nothing below it.
      const int level = depth + 1;
      if (last != '/') depth = level;
      if (level > deepest) deepest = level;
      if (deepest > depthLimit || shape.mostAttributes > attributeLimit || shape.elements > elementLimit)
        return shape;
      if (*p) ++p;
    }
  }
  return shape;
}

namespace {

bool matches(const TiXmlElement* e, const std::string& type, const std::string& id) {
  if (e->ValueStr() != type) return false;
  if (id.empty()) return true;
  const char* value = e->Attribute("id");
  return value && id == value;
}

// Pre-order walk below root without recursion (documents may nest deeply).
TiXmlElement* searchBelow(TiXmlElement* root, const std::string& type, const std::string& id) {
  TiXmlElement* e = root->FirstChildElement();
  while (e) {
    if (matches(e, type, id)) return e;
    if (TiXmlElement* child = e->FirstChildElement()) {
      e = child;
      continue;
    }
    while (e && e != root) {
      if (TiXmlElement* sibling = e->NextSiblingElement()) {
        e = sibling;
        break;
      }
      TiXmlNode* parent = e->Parent();
      e = parent && parent != root ? parent->ToElement() : nullptr;
    }
  }
  return nullptr;
}

std::string utf8(const KivWString& s) { return KivWStringToChar(s).c_str(); }

}  // namespace

XmlResource::~XmlResource() {
  delete m_pDocument;
  m_pDocument = nullptr;
}

void XmlResource::unload() {
  delete m_pDocument;
  m_pDocument = nullptr;
  DataResource::unload();
}

bool XmlResource::isEnciphered(const KivWString& fileName) {
  return fileName.find(KivWString(".exml"), 0, -1, false) >= 0;
}

void XmlResource::load(void* data, uint32_t size) {
  if (!data) size = 0;
  // TinyXML steps over a UTF-8 sequence by its lead byte's length, so a
  // sequence cut off by the end would take it past one terminating 0: four
  // zeros keep every step inside the buffer.
  auto* text =
      static_cast<char*>(Memory::allocate(static_cast<size_t>(size) + kZeroTail, Memory::HEAP_CURRENT, 4));
  if (!text) {
    Memory::free(data);
    DataResource::load(nullptr, 0);
    return;
  }
  if (size) std::memcpy(text, data, size);
  std::memset(text + size, 0, kZeroTail);
  Memory::free(data);

  if (isEnciphered(getFileName())) {
    if (size % 8 != 0) {
      KIV_LOG("ERROR: Enciphered XML \"%s\" has a size of %u bytes, not a multiple of 8 - not loaded",
              utf8(getId()).c_str(), size);
      Memory::free(text);
      DataResource::load(nullptr, 0);
      return;
    }
    EncryptBf cipher;
    cipher.setKey(KIV_XML_KEY, static_cast<uint32_t>(std::strlen(KIV_XML_KEY)));
    cipher.decrypt(text, size);
    cipher.wipe();
  }
  // The document ends at its first 0 byte. The parser steps over a UTF-8
  // sequence by its lead byte's length, so a lead byte just before a 0 would
  // take it past the 0 into bytes the guard below never measured (nesting
  // hidden there would overflow the stack): the 0 and the three bytes after
  // it, as far as a 4-byte lead just before it reaches, are cleared.
  if (char* end = static_cast<char*>(std::memchr(text, 0, size))) std::memset(end, 0, kZeroTail);
  DataResource::load(text, size + 1);

  const MarkupShape shape = markupShape(text, kMaxNesting, kMaxAttributes, kMaxElements);
  if (shape.deepest > kMaxNesting) {
    KIV_LOG("ERROR: XML \"%s\" nests elements deeper than %d levels - not parsed", utf8(getId()).c_str(),
            kMaxNesting);
    return;
  }
  if (shape.mostAttributes > kMaxAttributes) {
    KIV_LOG("ERROR: XML \"%s\" has an element with more than %d attributes - not parsed",
            utf8(getId()).c_str(), kMaxAttributes);
    return;
  }
  if (shape.elements > kMaxElements) {
    KIV_LOG("ERROR: XML \"%s\" has more than %ld elements - not parsed", utf8(getId()).c_str(), kMaxElements);
    return;
  }
  m_pDocument = new TiXmlDocument;
  // Process-wide in TinyXML: set before every parse, whoever changed it.
  TiXmlBase::SetCondenseWhiteSpace(false);
  m_pDocument->Parse(text, nullptr, TIXML_ENCODING_UTF8);
}

TiXmlElement* XmlResource::findElement(const KivWString& type, const KivWString& id) const {
  Searched searched;
  return findElementIn(type, id, &searched);
}

TiXmlElement* XmlResource::findElementIn(const KivWString& type, const KivWString& id,
                                         void* searchedSoFar) const {
  if (!m_pDocument) return nullptr;
  auto& searched = *static_cast<Searched*>(searchedSoFar);
  searched.documents.push_back(this);
  TiXmlElement* root = m_pDocument->FirstChildElement(getRootTag());
  if (!root) {
    const char* alt = getAltRootTag();
    if (alt && *alt) root = m_pDocument->FirstChildElement(alt);
  }
  if (!root) return nullptr;
  const std::string type8 = utf8(type);
  const std::string id8 = utf8(id);
  if (TiXmlElement* hit = searchBelow(root, type8, id8)) return hit;

  ResourceManager* manager = ResourceManager::existingInstance();
  if (!manager) return nullptr;
  for (TiXmlElement* include = root->FirstChildElement("Include"); include;
       include = include->NextSiblingElement("Include")) {
    const char* file = include->Attribute("file");
    if (!file) continue;
    auto* other = dynamic_cast<const XmlResource*>(manager->getResource(KivWString(file)));
    if (!other || searched.holds(other)) continue;
    if (TiXmlElement* hit = other->findElementIn(type, id, &searched)) return hit;
  }
  return nullptr;
}

void XmlResource::initStatics() {
  if (!s_pRootTag) s_pRootTag = new std::string;
  if (!s_pAltRootTag) s_pAltRootTag = new std::string;
}

void XmlResource::freeStatics() {
  delete s_pRootTag;
  s_pRootTag = nullptr;
  delete s_pAltRootTag;
  s_pAltRootTag = nullptr;
}

void XmlResource::setRootTag(const KivWString& tag) {
  if (!s_pRootTag) s_pRootTag = new std::string;
  if (!s_pRootTag) {
    KIV_ASSERT(false, "Something terribly wrong has happened.");
    return;
  }
  *s_pRootTag = utf8(tag);
}

void XmlResource::setAltRootTag(const KivWString& tag) {
  if (!s_pAltRootTag) s_pAltRootTag = new std::string;
  if (!s_pAltRootTag) {
    KIV_ASSERT(false, "Something terribly wrong has happened.");
    return;
  }
  *s_pAltRootTag = utf8(tag);
}

const char* XmlResource::getRootTag() {
  if (!s_pRootTag) {
    KIV_ASSERT(false, "Statics must be initialized before calling this function");
    return "";
  }
  KIV_ASSERT(!s_pRootTag->empty(), "Root tag must not be \"\"");
  return s_pRootTag->c_str();
}

const char* XmlResource::getAltRootTag() {
  if (!s_pAltRootTag) {
    KIV_ASSERT(false, "Statics must be initialized before calling this function");
    return "";
  }
  return s_pAltRootTag->c_str();
}

void XmlResource::registerExtensions() {
  ResourceManager* manager = ResourceManager::getInstance();
  const uint32_t id = classNameHash("XmlResource");
  manager->addResourceType(id, KivWString("xml"));
  manager->addResourceType(id, KivWString("exml"));
}
