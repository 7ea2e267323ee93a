/*
 * Holds styles and event handler sets as raw pointers in two maps, both served by the same three
 * templates. A successful add passes ownership to the map, a remove deletes the value, and the
 * destructor deletes what remains. The find methods only lend a pointer, which dangles once its id
 * is removed.
 */
#include "UICommon.h"

#include "KivLog.h"
#include "Serializer.h"
#include "UIEventHandler.h"
#include "UIStyle.h"
#include "UIText.h"

UICommon::~UICommon() {
  // Deletes just the values during the walk; the nodes must last until clear because next steps
  // from the current one.
  for (auto* n = m_handlerSets.first(); n; n = m_handlerSets.next(n)) delete n->value;
  m_handlerSets.clear();
  for (auto* n = m_styles.first(); n; n = m_styles.next(n)) delete n->value;
  m_styles.clear();
}

void UICommon::serialize(Serializer& w) {
  writeStyles(w);
  writeEventHandlers(w);
}

void UICommon::writeStyles(Serializer& w) {
  for (auto* n = m_styles.first(); n; n = m_styles.next(n)) {
    // Tested before beginElement so that a skipped style leaves no element behind.
    if (n->value->count() == 0) continue;
    w.beginElement("UIStyle");
    writeUIAttribute(w, "id", n->key);
    n->value->serialize(w);
    w.endElement();
  }
}

void UICommon::writeEventHandlers(Serializer& w) {
  for (auto* n = m_handlerSets.first(); n; n = m_handlerSets.next(n)) {
    w.beginElement("UIEventHandlers");
    writeUIAttribute(w, "id", n->key);
    n->value->serialize(w);
    w.endElement();
  }
}

namespace {

// Styles and handler sets are kept alike: owned values under unique ids.
template <class V>
bool addOwned(KivMap<V*, KivWString>& map, V* value, const KivWString& id, const char* duplicate) {
  if (!value) return false;
  if (map.find(id)) {
    KIV_LOG("%s", duplicate);
    return false;
  }
  // Ownership passes only when insert returns a node; on false, as with null or a duplicate id,
  // the value still belongs to the caller.
  return map.insert(value, id) != nullptr;
}

template <class V>
bool removeOwned(KivMap<V*, KivWString>& map, const KivWString& id) {
  auto* n = map.find(id);
  if (!n) return false;
  // The value goes first because its pointer is read from the node that erase removes.
  delete n->value;
  map.erase(n);
  return true;
}

template <class V>
V* findOwned(const KivMap<V*, KivWString>& map, const KivWString& id) {
  auto* n = map.find(id);
  return n ? n->value : nullptr;
}

}  // namespace

bool UICommon::addStyle(UIStyle* style, const KivWString& id) {
  return addOwned(m_styles, style, id,
                  "Failed to add the UIStyle because a UIStyle with the same key already exists");
}

bool UICommon::removeStyle(const KivWString& id) { return removeOwned(m_styles, id); }

UIStyle* UICommon::findStyle(const KivWString& id) const { return findOwned(m_styles, id); }

bool UICommon::addEventHandlers(UIEventHandlers* handlers, const KivWString& id) {
  return addOwned(
      m_handlerSets, handlers, id,
      "Failed to add the UIEventHandlers because a UIEventHandlers with the same key already exists");
}

bool UICommon::removeEventHandlers(const KivWString& id) { return removeOwned(m_handlerSets, id); }

UIEventHandlers* UICommon::findEventHandlers(const KivWString& id) const {
  return findOwned(m_handlerSets, id);
}
