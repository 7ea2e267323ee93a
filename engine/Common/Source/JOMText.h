// Building KivWStrings from unit buffers for the JSON reader and writer: one
// allocation and one hash per string, whatever its length.
#pragma once
#include <cstddef>
#include <cstring>

#include "KivWString.h"

namespace JOMText {

// A new string holding n units (embedded 0 units included) and a terminator.
inline KivWString* make(const char16_t* units, size_t n) { return new KivWString(units, static_cast<unsigned>(n)); }

inline unsigned length(const KivWString& s) { return s.length(); }
inline const char16_t* units(const KivWString& s) { return s.data(); }

}  // namespace JOMText
