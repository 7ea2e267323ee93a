// UILoadGuard: what keeps the UI file loader from running in circles. It
// holds the stack of the elements being loaded right now (includes, every
// kind of "inherit", the style and handler-set reads of layer and actor
// elements) and the "UIManager" elements already included by the current
// top-level load. An element already on the stack in the same role, or one
// that would nest more than kMaxDepth elements of one role, is refused with
// a log line naming its kind and id. Main thread only.
#pragma once
#include <cstdint>

class TiXmlElement;

class UILoadGuard {
 public:
  // The roles an element is loaded in; each names its element type in the
  // log lines.
  enum Role : uint8_t { kInclude, kStyle, kHandlers, kLayer, kActor, kTextReload };
  static constexpr unsigned kMaxDepth = 16;

  // One top-level load: the first scope opened starts it, the last one
  // closed ends it (and forgets the included elements).
  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

  // One element entered in a role for as long as the entry lives. A refused
  // element is logged, "UI file: <kind> \"<id>\" is already being loaded -
  // skipped" or "UI file: <kind> \"<id>\" nests deeper than 16 - skipped",
  // and admitted() is false.
  class Entry {
   public:
    Entry(Role role, const TiXmlElement* element);
    ~Entry();
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    bool admitted() const { return m_admitted; }

   private:
    Scope m_scope;
    bool m_admitted = false;
  };

  // True the first time the element is named within the current top-level
  // load (a scope must be open), false afterwards.
  static bool firstInclusion(const TiXmlElement* manager);
};
