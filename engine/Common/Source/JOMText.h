// Building KivWStrings from unit buffers for the JSON reader and writer: one
// allocation and one hash per string, whatever its length.
#pragma once
#include <cstddef>
#include <cstring>

#include "KivWString.h"

namespace JOMText {

// A new string holding n units (embedded 0 units included) and a terminator.
inline KivWString* make(const char16_t* units, size_t n) {
  return new KivWString(units, static_cast<unsigned>(n));
}

// A new string of n units that shares one block with its units: what the
// reader stores (one allocation instead of two). Deleting it frees both; the
// text cannot grow. Null when memory runs out under a test reporter.
KivWString* makeFixed(const char16_t* units, size_t n);
// The same from n bytes widened to units one for one (the reader's plain
// ASCII strings), hashed while they are copied.
KivWString* makeFixed(const char* bytes, size_t n);

inline unsigned length(const KivWString& s) { return s.length(); }
inline const char16_t* units(const KivWString& s) { return s.data(); }

}  // namespace JOMText
