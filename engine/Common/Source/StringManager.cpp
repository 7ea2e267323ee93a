/*
 * Holds the string tables as a list of pointers, answers a look-up from the first table that
 * returns a text, and unescapes that text on the way out.
 */
#include "StringManager.h"

#include "KivLog.h"
#include "StringResource.h"

namespace {
SingletonSlot<StringManager> s_slot;
}

StringManager* StringManager::getInstance() { return s_slot.get(Memory::HEAP_CURRENT); }

void StringManager::add(StringResource* table) {
  if (!table) {
    KIV_LOG("StringManager: trying to add NULL StringResource");
    return;
  }
  m_tables.pushFront(table);
}

void StringManager::remove(StringResource* table) {
  if (!m_tables.remove(table)) KIV_LOG("StringManager: Failed To remove StringResource");
}

bool StringManager::lookup(const KivWString& id, KivWString& out) const {
  const char* text = nullptr;
  // A table that answers null, even for an id it holds without a text, does not end the search;
  // older tables are still asked.
  for (auto* node = m_tables.sentinel()->next; node != m_tables.sentinel() && !text; node = node->next)
    text = node->value->lookup(id);
  if (!text) {
    out = "NULL";
    return false;
  }
  out = text;
  // A line feed never forms a new pair, so one pass equals replacing the
  // first pair again and again.
  const std::u16string_view units = out.view();
  std::u16string result;
  result.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    // The bounds test keeps a lone backslash at the end as it is.
    if (units[i] == u'\\' && i + 1 < units.size() && units[i + 1] == u'n') {
      result.push_back(u'\n');
      ++i;
    } else {
      result.push_back(units[i]);
    }
  }
  // Each replaced pair shortens the text by one unit, so equal sizes mean nothing changed and out
  // already holds the answer.
  if (result.size() != units.size()) out = KivWString(result.c_str());
  return true;
}
