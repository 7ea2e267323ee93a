// An XML-writing Serializer that produces indented text, two spaces per
// level, an element without children closed as "<name .../>", attribute
// values escaped. For comparing what objects write with committed texts.
#pragma once
#include <string>
#include <vector>

#include "Serializer.h"

// Appends XML to one string as the calls arrive, leaving a start tag unfinished until a child or
// the element's end shows how to close it. m_open is the stack of open names and sets the indent;
// m_tagOpen says that the last tag still lacks its end. Attributes go straight to the end of the
// text, so they must come before the element's first child.
class XmlTextSerializer : public Serializer {
 public:
  bool isWriting() override { return true; }
  void bytes(uint32_t*, void*) override {}
  void u32(uint32_t*) override {}
  void beginElement(const char* name) override {
    closeOpenTag();
    // The depth is taken before the push: a root gets no spaces, its child 2, a grandchild 4.
    m_text += std::string(2 * m_open.size(), ' ') + "<" + name;
    m_open.push_back(name);
    m_tagOpen = true;
  }
  void endElement() override {
    if (m_open.empty()) return;
    const std::string name = m_open.back();
    m_open.pop_back();
    if (m_tagOpen) {
      m_text += "/>\n";
      m_tagOpen = false;
    } else {
      // After the pop the stack size is this element's own depth, so the end tag lines up with its
      // start tag.
      m_text += std::string(2 * m_open.size(), ' ') + "</" + name + ">\n";
    }
  }
  void attribute(const char* name, const char* value) override {
    m_text += std::string(" ") + name + "=\"";
    for (const char* p = value; *p; ++p) {
      switch (*p) {
        case '&':
          m_text += "&amp;";
          break;
        case '<':
          m_text += "&lt;";
          break;
        case '>':
          m_text += "&gt;";
          break;
        case '"':
          m_text += "&quot;";
          break;
        default:
          m_text += *p;
      }
    }
    m_text += "\"";
  }

  const std::string& text() const { return m_text; }

 private:
  void closeOpenTag() {
    if (m_tagOpen) m_text += ">\n";
    m_tagOpen = false;
  }

  std::string m_text;
  std::vector<std::string> m_open;
  bool m_tagOpen = false;
};
