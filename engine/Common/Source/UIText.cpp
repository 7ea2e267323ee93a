/*
 * Converts between the text of UI attribute values and lists, numbers and XML attributes. The
 * narrow and wide list splitters differ in how they treat a trailing comma, and the float list
 * builds on the wide one. Both integer readers share one template, and the number writers share
 * one formatter that grows to the length needed.
 */
#include "UIText.h"

#include <climits>
#include <cstdio>
#include <string>

#include "Serializer.h"

void parseStringArray(const char* text, KivArray<KivWString>& out) {
  if (!text || !*text) return;
  const char* start = text;
  for (const char* p = text;; ++p) {
    // Splitting by bytes works for UTF-8, where a comma byte never occurs inside a longer
    // sequence. The terminator closes the last item just as a comma does.
    if (*p == ',' || *p == '\0') {
      // A comma right before the end closes the last item: nothing follows.
      if (*p == '\0' && p == start && p != text) return;
      out.add(KivWString(start, static_cast<unsigned>(p - start)));
      if (*p == '\0') return;
      start = p + 1;
    }
  }
}

void parseWStringArray(const KivWString& text, KivArray<KivWString>& out) {
  const std::u16string_view units = text.view();
  if (units.empty()) return;
  size_t start = 0;
  // Running i up to the size itself makes the end act as a last comma; the size test comes first,
  // so no unit past the end is read.
  for (size_t i = 0; i <= units.size(); ++i) {
    if (i == units.size() || units[i] == u',') {
      out.add(KivWString(units.data() + start, static_cast<unsigned>(i - start)));
      start = i + 1;
    }
  }
}

void parseFloatArray(const KivWString& text, KivArray<float>& out) {
  KivArray<KivWString> fields;
  parseWStringArray(text, fields);
  // Empty fields keep their place: "1,,3" gives 1, 0, 3.
  for (const KivWString& f : fields) out.add(f.toFloat());
}

namespace {

template <class Unit>
int readSaturatingInt(const Unit* p, const Unit* end) {
  bool negative = false;
  if (p != end && (*p == '-' || *p == '+')) {
    negative = *p == '-';
    ++p;
  }
  int64_t v = 0;
  for (; p != end && *p >= '0' && *p <= '9'; ++p) {
    v = v * 10 + (*p - '0');
    // The cap is one above INT_MAX so that INT_MIN can still be reached after negation. Capping at
    // every digit keeps the next multiplication far inside 64 bits: "99999999999" stops at
    // 2147483648 and comes back as 2147483647, with a minus as -2147483648.
    if (v > static_cast<int64_t>(INT_MAX) + 1) v = static_cast<int64_t>(INT_MAX) + 1;
  }
  if (negative) v = -v;
  return v > INT_MAX ? INT_MAX : static_cast<int>(v);
}

}  // namespace

int parseSaturatingInt(const char* text) {
  if (!text) return 0;
  const char* end = text;
  while (*end) ++end;
  return readSaturatingInt(text, end);
}

int parseSaturatingInt(const KivWString& text) {
  const std::u16string_view units = text.view();
  return readSaturatingInt(units.data(), units.data() + units.size());
}

void writeUIAttribute(Serializer& w, const char* name, const KivWString& value) {
  w.attribute(name, KivWStringToChar(value).c_str());
}

namespace {

// printf into a string of whatever length the values need.
template <class... Args>
std::string formatted(const char* format, Args... args) {
  char small[64];
  const int n = std::snprintf(small, sizeof small, format, args...);
  if (n < 0) return std::string();
  // snprintf returns the full length without the terminator, so up to 63 characters fit here. Two
  // floats near the largest value need about 85 and take the second pass.
  if (static_cast<size_t>(n) < sizeof small) return std::string(small, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), format, args...);
  big.resize(static_cast<size_t>(n));
  return big;
}

}  // namespace

void writeUIPair(Serializer& w, const char* name, float x, float y) {
  // The temporary string lives until the end of the full expression, so the pointer stays valid
  // during the call. Values are rounded to two decimals: 1 and 0.5 give "1.00,0.50".
  w.attribute(name, formatted("%4.2f,%4.2f", double(x), double(y)).c_str());
}

// The value is passed as a double, so the conversion in the format has to be a floating-point one.
void writeUIFloat(Serializer& w, const char* name, const char* format, float value) {
  w.attribute(name, formatted(format, double(value)).c_str());
}

void writeUIBool(Serializer& w, const char* name, bool value) { w.attribute(name, value ? "true" : "false"); }
