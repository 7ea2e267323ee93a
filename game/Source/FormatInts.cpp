/*
 * Formats a printf-like string with a span of ints: plain text is copied, each conversion is
 * parsed into a Spec, and convert builds its text from sign, prefix, padding and digits. Only d,
 * i, u and x are converted; others, and conversions left without an int, are copied as written and
 * reported through copiedLiterally. A conversion copied this way uses up no int, so "%s %d" with 5
 * gives "%s 5".
 */
#include "FormatInts.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr unsigned kMaxField = 255;

struct Spec {
  bool left = false, plus = false, space = false, alternate = false, zero = false;
  unsigned width = 0;
  // -1 means no precision was given, which differs from 0: a given precision, even 0, turns off
  // zero padding.
  int precision = -1;
  char conversion = 0;
};

// Reads flags, width and precision after the '%'; p is left on the
// conversion character. False when a width or precision is not plain digits.
const char* readSpec(const char* p, Spec& spec) {
  for (;; ++p) {
    if (*p == '-')
      spec.left = true;
    else if (*p == '+')
      spec.plus = true;
    else if (*p == ' ')
      spec.space = true;
    else if (*p == '#')
      spec.alternate = true;
    else if (*p == '0')
      spec.zero = true;
    else
      break;
  }
  while (*p >= '0' && *p <= '9') {
    spec.width = spec.width * 10 + static_cast<unsigned>(*p++ - '0');
    // Clamping after each digit keeps a long number from overflowing.
    if (spec.width > kMaxField) spec.width = kMaxField;
  }
  if (*p == '.') {
    ++p;
    spec.precision = 0;
    while (*p >= '0' && *p <= '9') {
      spec.precision = spec.precision * 10 + (*p++ - '0');
      if (spec.precision > static_cast<int>(kMaxField)) spec.precision = kMaxField;
    }
  }
  spec.conversion = *p;
  return p;
}

// The digits of value in base 10 or 16, at least `minimum` of them.
std::string digits(uint64_t value, unsigned base, size_t minimum) {
  // A 64-bit value has at most 20 decimal digits; they are stored lowest first and read back in
  // reverse.
  char buffer[24];
  size_t n = 0;
  while (value) {
    buffer[n++] = "0123456789abcdef"[value % base];
    value /= base;
  }
  std::string out;
  out.reserve(minimum > n ? minimum : n);
  for (size_t i = n; i < minimum; ++i) out += '0';
  while (n) out += buffer[--n];
  return out;
}

std::string convert(const Spec& spec, int value) {
  // No precision: at least one digit; precision 0 and value 0: none.
  const size_t minimum = spec.precision < 0 ? 1 : static_cast<size_t>(spec.precision);
  const char* sign = "";
  const char* prefix = "";
  std::string body;
  if (spec.conversion == 'd' || spec.conversion == 'i') {
    // Widened first, since negating the smallest int would overflow in 32 bits.
    const int64_t v = value;
    body = digits(static_cast<uint64_t>(v < 0 ? -v : v), 10, minimum);
    sign = v < 0 ? "-" : spec.plus ? "+" : spec.space ? " " : "";
  } else {
    const uint32_t v = static_cast<uint32_t>(value);
    body = digits(v, spec.conversion == 'x' ? 16 : 10, minimum);
    if (spec.conversion == 'x' && spec.alternate && v != 0) prefix = "0x";
  }
  const size_t used = std::strlen(sign) + std::strlen(prefix) + body.size();
  const size_t pad = spec.width > used ? spec.width - used : 0;
  // "%05d" with -42 uses 3 characters, so 2 zeros go between sign and digits: "-0042". "%05.3d"
  // with 7 gets 2 spaces before "007" instead.
  const bool zeros = spec.zero && !spec.left && spec.precision < 0;
  std::string out;
  if (!spec.left && !zeros) out.append(pad, ' ');
  out += sign;
  out += prefix;
  if (zeros) out.append(pad, '0');
  out += body;
  if (spec.left) out.append(pad, ' ');
  return out;
}

}  // namespace

std::string formatInts(const char* format, std::span<const int> ints, bool* copiedLiterally) {
  std::string out;
  if (copiedLiterally) *copiedLiterally = false;
  if (!format) return out;
  size_t next = 0;
  for (const char* p = format; *p; ++p) {
    if (*p != '%') {
      out += *p;
      continue;
    }
    if (p[1] == '%') {
      out += '%';
      ++p;
      continue;
    }
    Spec spec;
    const char* end = readSpec(p + 1, spec);
    // strchr also finds the terminating zero, so a format that ends inside a conversion needs the
    // second test.
    const bool known = std::strchr("diux", spec.conversion) != nullptr && spec.conversion != 0;
    if (!known || next >= ints.size()) {
      if (copiedLiterally) *copiedLiterally = true;
      // The text of the conversion as it stands, then go on after it.
      const char* stop = spec.conversion ? end + 1 : end;
      out.append(p, static_cast<size_t>(stop - p));
      // The loop's ++p then lands on stop, which for a cut-off conversion is the terminator.
      p = stop - 1;
      continue;
    }
    out += convert(spec, ints[next++]);
    p = end;
  }
  return out;
}
