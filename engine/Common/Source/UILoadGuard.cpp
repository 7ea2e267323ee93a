/*
 * Keeps recursive loading of UI file elements finite by recording what is being loaded in one
 * process-wide state. A load opens an Entry for its element and asks admitted() before reading on;
 * the Entry also holds a Scope, so the included list survives until the outermost one ends.
 * Entries have to end in the reverse order of their start, because the destructor pops whatever is
 * on top of the stack.
 */
#include "UILoadGuard.h"

#include <tinyxml.h>

#include <utility>
#include <vector>

#include "KivLog.h"

namespace {

struct LoadState {
  std::vector<std::pair<UILoadGuard::Role, const TiXmlElement*>> stack;
  std::vector<const TiXmlElement*> included;
  unsigned scopes = 0;
};

LoadState& state() {
  static LoadState s;
  return s;
}

const char* kindName(UILoadGuard::Role role) {
  switch (role) {
    case UILoadGuard::kInclude:
      return "UIManager";
    case UILoadGuard::kStyle:
      return "UIStyle";
    case UILoadGuard::kHandlers:
      return "UIEventHandlers";
    case UILoadGuard::kLayer:
      return "UILayer";
    case UILoadGuard::kActor:
    case UILoadGuard::kTextReload:
      return "UIActor";
  }
  return "element";
}

}  // namespace

UILoadGuard::Scope::Scope() { ++state().scopes; }

UILoadGuard::Scope::~Scope() {
  LoadState& s = state();
  if (--s.scopes == 0) {
    s.included.clear();
    s.included.shrink_to_fit();
    s.stack.shrink_to_fit();
  }
}

UILoadGuard::Entry::Entry(Role role, const TiXmlElement* element) {
  if (!element) return;
  LoadState& s = state();
  unsigned sameRole = 0;
  for (const auto& e : s.stack) {
    if (e.first != role) continue;
    if (e.second == element) {
      const char* id = element->Attribute("id");
      KIV_LOG("UI file: %s \"%s\" is already being loaded - skipped", kindName(role), id ? id : "");
      return;
    }
    ++sameRole;
  }
  // Only entries of the same role count: with 16 kLayer entries open a further kLayer is refused,
  // while a kStyle one still enters.
  if (sameRole >= kMaxDepth) {
    const char* id = element->Attribute("id");
    KIV_LOG("UI file: %s \"%s\" nests deeper than %u - skipped", kindName(role), id ? id : "", kMaxDepth);
    return;
  }
  s.stack.emplace_back(role, element);
  m_admitted = true;
}

UILoadGuard::Entry::~Entry() {
  // A refused entry pushed nothing, so popping for it would remove an outer entry.
  if (m_admitted) state().stack.pop_back();
}

bool UILoadGuard::firstInclusion(const TiXmlElement* manager) {
  LoadState& s = state();
  for (const TiXmlElement* e : s.included)
    if (e == manager) return false;
  s.included.push_back(manager);
  return true;
}
