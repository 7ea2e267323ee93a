// The JSON reader on outside bytes: whatever it accepts, it writes, and what
// it writes reads back to an equal tree.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "JOM.h"
#include "KivWString.h"

namespace {

// UTF-8 has no form for a lone surrogate (a "\\udc00" escape): the text
// written for the second parse carries U+FFFD instead.
std::u16string asUtf8Sees(const KivWString& s) {
  std::u16string units(s.view());
  for (size_t i = 0; i < units.size(); ++i) {
    const char16_t u = units[i];
    if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
        units[i + 1] <= 0xDFFF) {
      ++i;
    } else if (u >= 0xD800 && u <= 0xDFFF) {
      units[i] = 0xFFFD;
    }
  }
  return units;
}

bool sameValue(const JOM::Value* a, const JOM::Value* b);

// Two keys of one object that differ only in lone surrogates ("\ud83d" and
// a bad byte, both U+FFFD once written) become one key when the text is read
// again: such a tree cannot come back whole.
bool hasKeysUtf8Merges(const JOM::Value* v);

bool objectHasKeysUtf8Merges(const JOM::Object* o) {
  if (!o) return false;
  std::set<std::u16string> seen;
  for (auto* x = o->first(); x; x = o->next(x))
    if (!seen.insert(asUtf8Sees(x->key)).second || hasKeysUtf8Merges(x->value)) return true;
  return false;
}

bool hasKeysUtf8Merges(const JOM::Value* v) {
  if (!v) return false;
  if (v->getType() == JOM::TYPE_OBJECT) return objectHasKeysUtf8Merges(v->getObject());
  if (v->getType() == JOM::TYPE_ARRAY) {
    const JOM::Array* a = v->getArray();
    for (unsigned i = 0; i < a->count(); ++i)
      if (hasKeysUtf8Merges(a->at(i))) return true;
  }
  return false;
}

// Keys are matched as UTF-8 sees them, not in the objects' order: a lone
// surrogate sorts elsewhere than the U+FFFD it is written as.
bool sameObject(const JOM::Object* a, const JOM::Object* b) {
  if (!a || !b) return a == b;
  if (a->count() != b->count()) return false;
  std::map<std::u16string, const JOM::Value*> written;
  for (auto* y = b->first(); y; y = b->next(y)) written[asUtf8Sees(y->key)] = y->value;
  for (auto* x = a->first(); x; x = a->next(x)) {
    const auto found = written.find(asUtf8Sees(x->key));
    if (found == written.end() || !sameValue(x->value, found->second)) return false;
  }
  return true;
}

bool sameValue(const JOM::Value* a, const JOM::Value* b) {
  if (!a || !b) return !a && !b ? true : (a ? a->getType() : b->getType()) == JOM::TYPE_NULL;
  if (a->getType() != b->getType()) return false;
  switch (a->getType()) {
    case JOM::TYPE_STRING: {
      const KivWString* x = a->getText();
      const KivWString* y = b->getText();
      const bool xEmpty = !x || x->length() == 0;
      const bool yEmpty = !y || y->length() == 0;
      return xEmpty || yEmpty ? xEmpty == yEmpty : asUtf8Sees(*x) == asUtf8Sees(*y);
    }
    case JOM::TYPE_NUMBER:
      return a->getValue() == b->getValue();
    case JOM::TYPE_OBJECT:
      return sameObject(a->getObject(), b->getObject());
    case JOM::TYPE_ARRAY: {
      const JOM::Array* x = a->getArray();
      const JOM::Array* y = b->getArray();
      if (x->count() != y->count()) return false;
      for (unsigned i = 0; i < x->count(); ++i)
        if (!sameValue(x->at(i), y->at(i))) return false;
      return true;
    }
    default:
      return true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  JOM first;
  if (!first.parse(reinterpret_cast<const char*>(data), static_cast<uint32_t>(size))) return 0;
  if (objectHasKeysUtf8Merges(first.getRoot())) return 0;
  KivWString* written = first.toJSON();
  // An escaped U+0000 puts a 0 unit in a string; 8-bit text ends there.
  if (written->view().find(u'\0') != std::u16string_view::npos) {
    delete written;
    return 0;
  }
  const std::string text = KivWStringToChar(*written).c_str();
  delete written;
  JOM second;
  if (!second.parse(text.data(), static_cast<uint32_t>(text.size())) ||
      !sameObject(first.getRoot(), second.getRoot())) {
    std::fprintf(stderr, "JSON round trip changed the tree: %s\n", text.c_str());
    std::abort();
  }
  return 0;
}
