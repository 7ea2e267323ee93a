/*
 * Implements a UTF-16 string that carries a hash of its UTF-8 form. The array holds the units and
 * a closing 0, so m_count is the length plus one, and a count of 0 marks an invalid string. To
 * append without rehashing the whole text, the string keeps m_hashScale, which is 31 to the number
 * of bytes hashed, and m_hashOpen, which says that more text may be joined on. Text mainly enters
 * through assignUtf8, assignUnits and appendUnits, which check that the resize succeeded before
 * they write.
 */
#include "KivWString.h"

#include <cstdio>
#include <cstring>

#include "ClassHash.h"
#include "Utf8.h"

namespace {

// 31^n in wrapping 32-bit arithmetic.
uint32_t powerOf31(uint32_t n) {
  // Square and multiply: n = 5, binary 101, multiplies in 31 and 31^4, so the cost follows the
  // number of bits in n.
  uint32_t result = 1, base = 31;
  for (; n; n >>= 1, base *= base)
    if (n & 1) result *= base;
  return result;
}

// Continues the class-name hash over the UTF-8 bytes of n units; stops at a 0
// unit (the UTF-8 text ends there) and then reports *complete false. *bytes
// is set to the UTF-8 bytes hashed.
uint32_t continueHash(const char16_t* units, unsigned n, uint32_t h, bool* complete, uint32_t* bytes) {
  unsigned i = 0;
  uint32_t hashed = 0;
  while (i < n) {
    // Four one-byte characters at once: h * 31^4 plus independent products,
    // one step of the serial multiply chain instead of four.
    if (n - i >= 4) {
      const uint32_t a = units[i], b = units[i + 1], c = units[i + 2], d = units[i + 3];
      // Subtracting 1 wraps a 0 to a huge value, so one comparison per unit admits just 1 to 0x7F.
      // Anything else goes to the single steps below.
      if (a - 1u < 0x7Fu && b - 1u < 0x7Fu && c - 1u < 0x7Fu && d - 1u < 0x7Fu) {
        // The factors are 31^4, 31^3, 31^2 and 31, so the sum equals four serial steps modulo
        // 2^32. Both roads must agree, or equal texts would get different hashes.
        h = h * 923521u + (a * 29791u + b * 961u + c * 31u + d);
        hashed += 4;
        i += 4;
        continue;
      }
    }
    const char16_t u = units[i];
    if (u == 0) {
      *complete = false;
      *bytes = hashed;
      return h;
    }
    if (u < 0x80) {
      h = h * 31u + u;
      ++hashed;
      ++i;
      continue;
    }
    // Other units of the basic plane in one step each: their bytes (0x80 and
    // above) enter as negative values, b - 256.
    if (u < 0x800) {
      // U+00E9 has the bytes 0xC3 and 0xA9, which enter as -61 and -87, as signed chars do in the
      // loop further down.
      const uint32_t b0 = (0xC0u | (u >> 6)) - 256u, b1 = (0x80u | (u & 0x3Fu)) - 256u;
      h = h * 961u + (b0 * 31u + b1);
      hashed += 2;
      ++i;
      continue;
    }
    if (!isSurrogate(u)) {
      const uint32_t b0 = (0xE0u | (u >> 12)) - 256u, b1 = (0x80u | ((u >> 6) & 0x3Fu)) - 256u,
                     b2 = (0x80u | (u & 0x3Fu)) - 256u;
      h = h * 29791u + (b0 * 961u + b1 * 31u + b2);
      hashed += 3;
      ++i;
      continue;
    }
    char form[4];
    unsigned consumed = 1;
    // Only surrogates get this far. The helper reports how many units it used, so that a pair is
    // stepped over whole.
    const unsigned count = utf16CharToUtf8(units + i, n - i, form, &consumed);
    for (unsigned b = 0; b < count; ++b)
      h = h * 31u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(form[b])));
    hashed += count;
    i += consumed;
  }
  *complete = true;
  *bytes = hashed;
  return h;
}

bool isAsciiLetter(char16_t u) { return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z'); }
char16_t asciiLower(char16_t u) { return (u >= 'A' && u <= 'Z') ? static_cast<char16_t>(u + 32) : u; }
char16_t asciiUpper(char16_t u) { return (u >= 'a' && u <= 'z') ? static_cast<char16_t>(u - 32) : u; }
bool isDigit(char16_t u) { return u >= '0' && u <= '9'; }
bool isTrimmed(char16_t u) { return u == '\t' || u == '\n' || u == '\r' || u == ' '; }

bool unitsMatch(char16_t a, char16_t b, bool caseSensitive) {
  if (a == b) return true;
  // Case is folded for A to Z only; accented letters must match exactly.
  return !caseSensitive && isAsciiLetter(a) && isAsciiLetter(b) && asciiLower(a) == asciiLower(b);
}

// The point part of fromFloat: "." + zeros + digits without trailing zeros, or
// nothing when no digit stays.
void appendFraction(KivWString& out, const KivWString& digits, unsigned decimals) {
  unsigned n = digits.length();
  unsigned kept = n;
  while (kept > 0 && digits.charAt(static_cast<int>(kept - 1)) == u'0') --kept;
  if (kept == 0) return;
  KivWString part(u'.');
  // The digits came from an integer and lost their leading zeros: 0.0625 at four decimals arrives
  // as 625, so one zero is put back to give ".0625".
  for (unsigned z = n; z < decimals; ++z) part += KivWString(u'0');
  part += digits.substring(0, static_cast<int>(kept));
  out += part;
}

}  // namespace

// ---- construction and assignment

KivWString::KivWString() { assignUnits(nullptr, 0); }

KivWString::KivWString(const char* utf8) { *this = utf8; }

KivWString::KivWString(const char* bytes, unsigned length) { assignUtf8(bytes, bytes ? length : 0); }

KivWString::KivWString(const std::string& utf8) { assignUtf8(utf8.data(), utf8.size()); }

KivWString::KivWString(const char16_t* units) {
  assignUnits(units, units ? static_cast<unsigned>(utf16Length(units)) : 0);
}

KivWString::KivWString(const char16_t* units, unsigned count) { assignUnits(units, units ? count : 0); }

KivWString::KivWString(const wchar_t* text) {
  unsigned n = 0;
  // The first pass only counts, so that the buffer is sized once; a code point above 0xFFFF takes
  // two units.
  if (text)
    for (const wchar_t* p = text; *p; ++p)
      n += (static_cast<uint32_t>(*p) >= 0x10000 && static_cast<uint32_t>(*p) <= 0x10FFFF) ? 2 : 1;
  resize(n + 1, false);
  if (m_count != n + 1) return;
  unsigned o = 0;
  // The count is 0 for null text, so testing n first keeps a null pointer from being read.
  for (const wchar_t* p = text; n && *p; ++p) {
    const uint32_t c = static_cast<uint32_t>(*p);
    if (c >= 0x10000 && c <= 0x10FFFF) {
      // U+1F600 becomes 0xD83D and 0xDE00. The low half may mask c itself, since subtracting
      // 0x10000 leaves the low ten bits alone.
      m_pData[o++] = static_cast<char16_t>(0xD800 | ((c - 0x10000) >> 10));
      m_pData[o++] = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    } else {
      // The replacement is a single unit, as the counting pass assumed for these values.
      m_pData[o++] = static_cast<char16_t>((c > 0x10FFFF || isSurrogate(c)) ? kUnicodeReplacement : c);
    }
  }
  m_pData[o] = 0;
  computeHash();
}

KivWString::KivWString(char16_t unit) { assignUnits(&unit, 1); }

// The buffer must have room for count + 1 units, because the terminator is written behind the
// text.
KivWString::KivWString(External, char16_t* buffer, unsigned count) {
  attachExternal(buffer, count + 1, count + 1);
  buffer[count] = 0;
  computeHash();
}

// Widens each byte to one unit without decoding UTF-8, so 0xE9 becomes U+00E9. The buffer needs
// count + 1 units here too. The hash is built in the same pass and kept only for plain ASCII.
KivWString::KivWString(External, char16_t* buffer, const char* bytes, unsigned count) {
  attachExternal(buffer, count + 1, count + 1);
  const auto* b = reinterpret_cast<const unsigned char*>(bytes);
  uint32_t h = 0, outside = 0;
  unsigned i = 0;
  // Four bytes per step of the multiply chain, as continueHash does.
  for (; i + 4 <= count; i += 4) {
    const uint32_t w = b[i], x = b[i + 1], y = b[i + 2], z = b[i + 3];
    buffer[i] = static_cast<char16_t>(w);
    buffer[i + 1] = static_cast<char16_t>(x);
    buffer[i + 2] = static_cast<char16_t>(y);
    buffer[i + 3] = static_cast<char16_t>(z);
    // The loop only collects bits and does not branch on them; the verdict falls once, after the
    // last byte.
    outside |= w | (w - 1u) | x | (x - 1u) | y | (y - 1u) | z | (z - 1u);
    h = h * 923521u + (w * 29791u + x * 961u + y * 31u + z);
  }
  for (; i < count; ++i) {
    buffer[i] = b[i];
    outside |= b[i] | (b[i] - 1u);
    h = h * 31u + b[i];
  }
  buffer[count] = 0;
  // b | (b - 1) stays below 0x80 exactly for the bytes 1 to 0x7F: for any
  // other byte the units are hashed as any other text.
  if (outside & ~0x7Fu) {
    // A byte of 0x80 or more takes two bytes in UTF-8, and a 0 ends the hashed text, so h would be
    // wrong for either.
    computeHash();
    return;
  }
  m_hash = h;
  m_hashScale = powerOf31(count);
  m_hashOpen = true;
  m_scaleKnown = true;
}

KivWString::KivWString(const KivWString& other)
    : KivSerializableArray<char16_t>(other),
      m_hash(other.m_hash),
      m_hashScale(other.m_hashScale),
      m_hashOpen(other.m_hashOpen),
      m_scaleKnown(other.m_scaleKnown) {}

KivWString::KivWString(KivWString&& other) noexcept
    : KivSerializableArray<char16_t>(std::move(other)),
      m_hash(other.m_hash),
      m_hashScale(other.m_hashScale),
      m_hashOpen(other.m_hashOpen),
      m_scaleKnown(other.m_scaleKnown) {
  // With the hash closed, a later append to the source hashes its units anew instead of continuing
  // a value that no longer fits.
  other.m_hash = 0;
  other.m_hashOpen = false;
}

KivWString::~KivWString() = default;

KivWString& KivWString::operator=(const char* utf8) {
  assignUtf8(utf8, utf8 ? std::strlen(utf8) : 0);
  return *this;
}

KivWString& KivWString::operator=(const KivWString& other) {
  if (this == &other) return *this;
  assign(other);
  // A differing count means the copy did not succeed. The string then becomes empty rather than
  // take a hash that does not match its units.
  if (m_count != other.m_count) {
    assignUnits(nullptr, 0);
    return *this;
  }
  m_hash = other.m_hash;
  m_hashScale = other.m_hashScale;
  m_hashOpen = other.m_hashOpen;
  m_scaleKnown = other.m_scaleKnown;
  return *this;
}

KivWString& KivWString::operator=(KivWString&& other) noexcept {
  if (this == &other) return *this;
  // With an external buffer on either side the units are copied instead of the storage being taken
  // over.
  if (m_external || other.m_external) return *this = static_cast<const KivWString&>(other);
  KivSerializableArray<char16_t>::operator=(std::move(other));
  m_hash = other.m_hash;
  m_hashScale = other.m_hashScale;
  m_hashOpen = other.m_hashOpen;
  m_scaleKnown = other.m_scaleKnown;
  other.m_hash = 0;
  other.m_hashOpen = false;
  return *this;
}

void KivWString::clear() { assignUnits(nullptr, 0); }

void KivWString::assignUtf8(const char* bytes, size_t n) {
  if (!bytes || n == 0 || n >= 0xFFFFFFFFu) {
    assignUnits(nullptr, 0);
    return;
  }
  // UTF-8 never yields more units than bytes, so n + 1 is enough, and the count is cut to the real
  // figure below. The two bytes of U+00E9 ask for 3 units and end with a count of 2.
  resize(static_cast<unsigned>(n) + 1, false);
  if (m_capacity < n + 1) return;
  const size_t units = utf8ToUtf16(bytes, n, m_pData);
  m_pData[units] = 0;
  m_count = static_cast<unsigned>(units) + 1;
  computeHash();
}

void KivWString::assignUnits(const char16_t* units, unsigned n) {
  resize(n + 1, false);
  if (m_count != n + 1) return;
  if (n) std::memmove(m_pData, units, n * sizeof(char16_t));
  m_pData[n] = 0;
  computeHash();
}

// The total includes the terminator of the appended text, which must be there. The copy starts on
// the old terminator and brings the new one: "ab" with count 3 plus "cd" with total 3 starts at
// unit 2 and ends with count 5.
void KivWString::appendUnits(const char16_t* units, unsigned total, PieceHash piece) {
  const unsigned old = m_count ? m_count - 1 : 0;
  const bool canContinue = m_hashOpen;
  // The source may lie in this string's own buffer, as in s += s. The resize can move that buffer,
  // so the place is remembered as an offset.
  const bool aliased = m_pData && units >= m_pData && units < m_pData + m_capacity;
  const size_t offset = aliased ? static_cast<size_t>(units - m_pData) : 0;
  resize(old + total, false);
  if (m_count != old + total) return;
  const char16_t* source = aliased ? m_pData + offset : units;
  // In s += s the ranges share the old terminator: for "ab", units 0 to 2 go to 2 to 4. That
  // overlap requires memmove.
  std::memmove(m_pData + old, source, total * sizeof(char16_t));
  if (!canContinue) {
    computeHash();
    return;
  }
  if (piece.known) {
    // The appended text's own hash covers its UTF-8 bytes from 0, so the
    // sum is this hash shifted past them plus that hash: no unit is read.
    m_hash = m_hash * piece.scale + piece.hash;
    // A known piece comes from an open hash or from plain ASCII, so the joined hash stays open as
    // well.
    m_hashScale *= piece.scale;
    return;
  }
  bool complete = false;
  uint32_t bytes = 0;
  // Only the new units are hashed, on top of the old value; total - 1 leaves out the terminator.
  m_hash = continueHash(m_pData + old, total - 1, m_hash, &complete, &bytes);
  m_hashScale *= powerOf31(bytes);
  m_hashOpen = hashStaysOpen(complete);
}

// A hash can be continued only if no 0 unit cut it short, the terminator is in place and the text
// does not end in a high surrogate. A low surrogate appended to such an end would form one
// four-byte character with it, which joining two separate hashes cannot produce.
bool KivWString::hashStaysOpen(bool complete) const {
  return complete && m_pData[m_count - 1] == 0 && (m_count == 1 || !isHighSurrogate(m_pData[m_count - 2]));
}

void KivWString::computeHash() {
  if (m_count == 0) {
    m_hash = 0;
    m_hashOpen = false;
    return;
  }
  bool complete = false;
  uint32_t bytes = 0;
  m_hash = continueHash(m_pData, m_count - 1, 0, &complete, &bytes);
  m_hashScale = powerOf31(bytes);
  m_scaleKnown = true;
  m_hashOpen = hashStaysOpen(complete);
}

void KivWString::setSize(unsigned n) {
  // Closing the hash makes the next append rehash the whole text.
  m_hashOpen = false;
  KivSerializableArray<char16_t>::setSize(n);
}

bool KivWString::remove(unsigned index, unsigned n) {
  m_hashOpen = false;
  return KivSerializableArray<char16_t>::remove(index, n);
}

// ---- numbers to text

namespace {

// Digits of magnitude produced from the least significant one, the sign after
// them, then reversed.
KivWString decimalText(unsigned magnitude, bool negative) {
  // The longest case, -2147483648, fills this exactly: ten digits, the sign and the terminator.
  char16_t units[12];
  unsigned n = 0;
  do {
    units[n++] = static_cast<char16_t>(u'0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude);
  if (negative) units[n++] = u'-';
  units[n] = 0;
  KivWString s(units);
  s.reverse();
  return s;
}

}  // namespace

KivWString KivWString::fromInt(int value) {
  // Negating as unsigned keeps the smallest int defined, since its magnitude 2147483648 does not
  // fit an int.
  return decimalText(value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value), value < 0);
}

KivWString KivWString::fromUInt(unsigned value) { return decimalText(value, false); }

KivWString KivWString::fromFloat(float value, unsigned decimals) {
  // 10^9 is the largest power of ten that fits the int used below.
  if (decimals > 9) decimals = 9;
  const bool negative = value < 0;
  const float a = negative ? -value : value;
  // The test is negated so that nan, which fails any ordered comparison, takes this road too.
  if (!(a < 2147483648.0f)) {
    // Integer part beyond 32 bits, inf or nan: the C library formats it.
    char text[80];
    std::snprintf(text, sizeof text, "%.*f", static_cast<int>(decimals), static_cast<double>(value));
    size_t n = std::strlen(text);
    // Zeros are cut only when there is a point; 1e10 without decimals must stay "10000000000".
    if (std::strchr(text, '.')) {
      while (n > 0 && text[n - 1] == '0') --n;
      if (n > 0 && text[n - 1] == '.') --n;
    }
    return KivWString(text, static_cast<unsigned>(n));
  }
  const int whole = static_cast<int>(a);
  float scale = 1.0f;
  for (unsigned d = 0; d < decimals; ++d) scale *= 10.0f;
  const int p = static_cast<int>(scale);
  // The cast cuts and does not round: 2.75 at one decimal gives 7, hence "2.7".
  const int fraction = static_cast<int>(static_cast<float>(p) * (a - static_cast<float>(whole)));
  // The sign is written separately because the whole part may be 0 and could not carry it, as in
  // -0.5.
  KivWString out = negative ? KivWString(u'-') : KivWString();
  out += fromInt(whole);
  appendFraction(out, fromInt(fraction), decimals);
  return out;
}

// ---- concatenation

KivWString& KivWString::appendSlow(const KivWString& other) {
  // The piece's hash is read before the buffer changes: other may be this
  // string.
  PieceHash piece;
  if (other.m_hashOpen && other.m_scaleKnown) piece = {true, other.m_hash, other.m_hashScale};
  if (other.m_count != 0) appendUnits(other.m_pData, other.m_count, piece);
  return *this;
}

KivWString& KivWString::operator+=(const char* utf8) {
  // Short text is decoded on the stack and appended from there: no string of
  // its own (a UTF-8 byte never gives more than one unit).
  constexpr size_t kLocal = 128;
  char16_t local[kLocal];
  if (utf8) {
    // Plain ASCII (most literals) is widened and hashed in one pass, its
    // bytes being its UTF-8 form, and joins as a piece of known hash.
    const auto* b = reinterpret_cast<const unsigned char*>(utf8);
    uint32_t h = 0;
    unsigned k = 0;
    // The comparison stops at a 0 as well as at a non-ASCII byte, and the bound leaves one unit
    // for the terminator.
    for (; k + 1 < kLocal && b[k] - 1u < 0x7Fu; ++k) {
      local[k] = b[k];
      h = h * 31u + b[k];
    }
    // Every byte before k was nonzero, so b[k] still belongs to the text or is its terminator.
    if (b[k] == 0) {
      local[k] = 0;
      appendUnits(local, k + 1, PieceHash{true, h, powerOf31(k)});
      return *this;
    }
  }
  const size_t n = utf8 ? std::strlen(utf8) : 0;
  // At most 127 units and a terminator fit the local buffer; longer text goes through a string of
  // its own.
  if (n >= kLocal) return *this += KivWString(utf8);
  const size_t units = n ? utf8ToUtf16(utf8, n, local) : 0;
  local[units] = 0;
  appendUnits(local, static_cast<unsigned>(units) + 1, PieceHash{});
  return *this;
}

KivWString& KivWString::operator+=(float value) { return *this += fromFloat(value, 2); }

KivWString KivWString::operator+(const KivWString& other) const {
  // Both texts copied once into a buffer of the final size, the hash joined
  // from theirs; invalid operands and a refused buffer take the general road.
  if (m_count != 0 && other.m_count != 0) {
    const unsigned a = m_count - 1;
    const unsigned b = other.m_count - 1;
    KivWString s(Sized{}, a + b);
    if (s.m_count == a + b + 1) {
      if (a) std::memcpy(s.m_pData, m_pData, a * sizeof(char16_t));
      // One unit more than the length, to bring the second text's terminator along.
      std::memcpy(s.m_pData + a, other.m_pData, (b + 1) * sizeof(char16_t));
      if (m_hashOpen && other.m_hashOpen && other.m_scaleKnown) {
        // For "a" and "b" this is 97 * 31 + 98 = 3105, the same as hashing "ab" from the start.
        s.m_hash = m_hash * other.m_hashScale + other.m_hash;
        s.m_hashScale = m_hashScale * other.m_hashScale;
        // The product above is a usable scale only if the left one was; the hash itself does not
        // depend on it.
        s.m_scaleKnown = m_scaleKnown;
        s.m_hashOpen = true;
      } else {
        s.computeHash();
      }
      return s;
    }
  }
  KivWString s(*this);
  s += other;
  return s;
}

KivWString KivWString::operator+(const char* utf8) const {
  KivWString s(*this);
  s += utf8;
  return s;
}

KivWString KivWString::operator+(float value) const {
  KivWString s(*this);
  s += value;
  return s;
}

KivWString operator+(const char* utf8, const KivWString& s) {
  KivWString r(utf8);
  r += s;
  return r;
}

// ---- comparison and access

bool KivWString::operator==(const KivWString& other) const {
  // Count and hash turn away differing texts cheaply; the memory comparison is still needed
  // because different texts can share a hash.
  if (m_count != other.m_count || m_hash != other.m_hash) return false;
  return m_count == 0 || std::memcmp(m_pData, other.m_pData, m_count * sizeof(char16_t)) == 0;
}

// Orders by unit value, without regard to language. The terminators take part: "ab" against "abc"
// is decided at index 2, where 0 is below 'c', so the shorter text comes first.
int KivWString::compare(const KivWString& other) const {
  if (this == &other) return 0;
  const unsigned n = m_count < other.m_count ? m_count : other.m_count;
  const char16_t* a = m_pData;
  const char16_t* b = other.m_pData;
  for (unsigned i = 0; i < n; ++i)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return m_count < other.m_count ? -1 : (m_count > other.m_count ? 1 : 0);
}

bool KivWString::checkValid() const {
  if (m_count != 0) return true;
  KIV_ASSERT(false, "possible overflow");
  return false;
}

unsigned KivWString::invalidLength() const { return checkValid() ? m_count - 1 : 0; }

char16_t KivWString::charAt(int index) const {
  // An index equal to the length is accepted and gives the terminator.
  if (index < 0 || static_cast<unsigned>(index) >= m_count) {
    KIV_ASSERT(false, "Out of bounds array access");
    return 0;
  }
  return m_pData[index];
}

// The maximum does not count the terminator, so the buffer needs maximum + 1 units: "hello" with 3
// writes "hel" and a 0.
void KivWString::copyToBuffer(char16_t* buffer, int maximum) const {
  unsigned n = maximum < 1 ? 0 : static_cast<unsigned>(maximum);
  const unsigned len = m_count ? m_count - 1 : 0;
  if (n > len) n = len;
  if (n) std::memcpy(buffer, m_pData, n * sizeof(char16_t));
  buffer[n] = 0;
}

// The view points into this string's buffer, so it must not be used after the string changes or
// goes away.
std::u16string_view KivWString::view() const {
  return m_count ? std::u16string_view(m_pData, m_count - 1) : std::u16string_view();
}

// ---- search and pieces

int KivWString::find(const KivWString& text, unsigned start, int length, bool caseSensitive) const {
  if (!checkValid() || !text.checkValid()) return -1;
  const uint64_t total = m_count - 1;
  const uint64_t n = text.m_count - 1;
  uint64_t end = total;
  // A negative length searches to the end. A match must lie wholly inside the range: "cd" in
  // "abcd" from 0 with length 3 is not found. The sums use 64 bits so that they cannot wrap.
  if (length >= 0 && static_cast<uint64_t>(start) + static_cast<uint64_t>(length) < total)
    end = static_cast<uint64_t>(start) + length;
  // An empty text passes this test unless start lies beyond the end, and is then found at start.
  if (static_cast<uint64_t>(start) + n > end) return -1;
  for (uint64_t pos = start; pos + n <= end; ++pos) {
    uint64_t i = 0;
    while (i < n && unitsMatch(m_pData[pos + i], text.m_pData[i], caseSensitive)) ++i;
    if (i == n) return static_cast<int>(pos);
  }
  return -1;
}

bool KivWString::matchesAt(const KivWString& text, unsigned position) const {
  if (!checkValid() || !text.checkValid()) return false;
  const uint64_t n = text.m_count - 1;
  // Empty text matches at any position, even past the end.
  if (n == 0) return true;
  if (static_cast<uint64_t>(position) + n > m_count - 1) return false;
  return std::memcmp(m_pData + position, text.m_pData, n * sizeof(char16_t)) == 0;
}

KivWString KivWString::substring(int start, int end) const {
  KivWString out;
  const int total = static_cast<int>(length());
  if (start < 0 || start > total) return out;
  // A negative end means the end of the text, so the -1 of a failed find can be passed on
  // directly, as split does.
  if (end < 0 || end > total) end = total;
  if (end < start) return out;
  out.assignUnits(m_pData + start, static_cast<unsigned>(end - start));
  return out;
}

KivWString KivWString::between(const KivWString& prefix, const KivWString& suffix) const {
  const int p = find(prefix, 0, -1, true);
  if (p == -1) {
    KIV_ASSERT(false, "Prefix not found\n");
    return KivWString();
  }
  const unsigned s = static_cast<unsigned>(p) + prefix.length();
  // The search starts behind the prefix, so the same mark can serve as both prefix and suffix.
  const int q = find(suffix, s, -1, true);
  if (q == -1) {
    KIV_ASSERT(false, "Suffix not found\n");
    return KivWString();
  }
  return substring(static_cast<int>(s), q);
}

unsigned KivWString::countFields(char16_t separator) const {
  const unsigned total = length();
  if (total == 0) return 0;
  // There is one field more than there are separators: "a,,b" has three, the middle one empty.
  unsigned fields = 1;
  for (unsigned i = 0; i < total; ++i)
    if (m_pData[i] == separator) ++fields;
  return fields;
}

KivWString KivWString::getField(int index, char16_t separator) const {
  const unsigned total = length();
  if (total == 0 || index < 0) return KivWString();
  unsigned begin = 0;
  int field = 0;
  // The loop includes i == total, so the end of the text closes the last field: field 1 of "a,b"
  // runs from 2 to 3.
  for (unsigned i = 0; i <= total; ++i) {
    if (i == total || m_pData[i] == separator) {
      if (field == index) return substring(static_cast<int>(begin), static_cast<int>(i));
      ++field;
      begin = i + 1;
    }
  }
  return KivWString();
}

void KivWString::split(const KivWString& separator, KivList<KivWString>& pieces) const {
  const unsigned total = length();
  const unsigned step = separator.length();
  if (step == 0) {
    // An empty separator would match everywhere without advancing, so the whole text becomes the
    // single piece.
    pieces.pushBack(*this);
    return;
  }
  unsigned start = 0;
  for (;;) {
    const int p = find(separator, start, -1, true);
    pieces.pushBack(substring(static_cast<int>(start), p));
    if (p == -1) return;
    start = static_cast<unsigned>(p) + step;
    // A separator at the very end adds no empty piece, while a doubled one does: "a,,b," gives
    // "a", "" and "b".
    if (start >= total) return;
  }
}

// ---- transformations

KivWString KivWString::toLower() const {
  KivWString out(*this);
  // Writing the bound as i + 1 < m_count spares the terminator and also holds for a count of 0,
  // where m_count - 1 would wrap.
  for (unsigned i = 0; i + 1 < out.m_count; ++i) out.m_pData[i] = asciiLower(out.m_pData[i]);
  out.computeHash();
  return out;
}

KivWString KivWString::toUpper() const {
  KivWString out(*this);
  for (unsigned i = 0; i + 1 < out.m_count; ++i) out.m_pData[i] = asciiUpper(out.m_pData[i]);
  out.computeHash();
  return out;
}

KivWString KivWString::trim() const {
  const unsigned total = length();
  unsigned first = 0, last = total;
  while (first < last && isTrimmed(m_pData[first])) ++first;
  while (last > first && isTrimmed(m_pData[last - 1])) --last;
  return substring(static_cast<int>(first), static_cast<int>(last));
}

void KivWString::replaceChar(char16_t from, char16_t to) {
  for (unsigned i = 0; i + 1 < m_count; ++i)
    if (m_pData[i] == from) m_pData[i] = to;
  computeHash();
}

void KivWString::reverse() {
  const unsigned total = m_count ? m_count - 1 : 0;
  for (unsigned i = 0, j = total; i + 1 < j; ++i, --j) std::swap(m_pData[i], m_pData[j - 1]);
  computeHash();
}

// ---- text to numbers

int KivWString::toInt() const {
  const unsigned total = length();
  unsigned i = 0;
  bool negative = false;
  if (total > 0 && (m_pData[0] == u'-' || m_pData[0] == u'+')) {
    negative = m_pData[0] == u'-';
    i = 1;
  }
  uint32_t v = 0;
  // Reading stops at the first non-digit, so "12px" gives 12 and "px" gives 0. Larger numbers wrap
  // in 32 bits, which unsigned arithmetic keeps defined.
  for (; i < total && isDigit(m_pData[i]); ++i) v = v * 10u + static_cast<uint32_t>(m_pData[i] - u'0');
  return static_cast<int>(negative ? 0u - v : v);
}

float KivWString::toFloat() const {
  float value = static_cast<float>(toInt());
  const unsigned total = length();
  if (total == 0) return value;
  // The sign is read from the text again, because the whole part of "-0.5" is 0 and has lost it.
  const bool negative = m_pData[0] == u'-';
  unsigned i = (negative || m_pData[0] == u'+') ? 1 : 0;
  while (i < total && m_pData[i] != u'.') ++i;
  if (i >= total) return value;
  // The divisor is kept exactly (not in 32 bits): beyond nine digits a 32-bit
  // power of ten would wrap and reach zero.
  double divisor = 1.0;
  for (++i; i < total && isDigit(m_pData[i]); ++i) {
    divisor *= 10.0;
    // Digits move the value away from zero: "-2.25" goes from -2 to -2.2 and then to -2.25.
    const float term = static_cast<float>(m_pData[i] - u'0') / static_cast<float>(divisor);
    value = negative ? value - term : value + term;
  }
  return value;
}

// ---- streaming and identity

void KivWString::serialize(Serializer& serializer) {
  uint32_t count = 0;
  if (!serializeCount(serializer, &count)) {
    assignUnits(nullptr, 0);
    return;
  }
  uint32_t bytes = count * static_cast<uint32_t>(sizeof(char16_t));
  // A short stream then leaves zeros rather than stale memory.
  if (!serializer.isWriting() && bytes) std::memset(m_pData, 0, bytes);
  serializer.bytes(&bytes, m_pData);
  if (serializer.isWriting()) return;
  // The other methods rely on a closing 0, so one is added when the stream brought none.
  if (count == 0 || m_pData[count - 1] != 0) {
    KIV_LOG("Streamed string has no terminator");
    resize(count + 1, false);
    if (m_count != count + 1) {
      assignUnits(nullptr, 0);
      return;
    }
    m_pData[count] = 0;
  }
  // The hash is not streamed here; it is rebuilt from the units read.
  computeHash();
}

const char* KivWString::getClassName() const { return "KivWString"; }

// ---- UTF-8 form

void KivWStringToChar::convert(const KivWString& s) {
  if (m_count != 0) clear();
  const std::u16string_view text = s.view();
  // Measured first so that the array is sized once: U+00E9 is one unit but two bytes, which makes
  // three with the terminator.
  const size_t n = utf16ToUtf8Length(text.data(), text.size());
  setSize(static_cast<unsigned>(n) + 1);
  if (m_count != n + 1) {
    // Refused or wrapped size: no unterminated bytes may stay behind c_str().
    clear();
    return;
  }
  utf16ToUtf8(text.data(), text.size(), reinterpret_cast<char*>(m_pData));
  m_pData[n] = 0;
}
