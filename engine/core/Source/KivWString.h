// KivWString: the engine's one text type. UTF-16 units (char16_t) whose count
// includes the terminating 0 unit (the empty string has count 1), with a cached
// 32-bit hash of the string's UTF-8 form: the hash equals classNameHash of that
// UTF-8 text (bytes taken as signed, up to the first 0 byte). Every KivWString
// operation that changes the units recomputes the hash; the raw array
// operations inherited from KivArray (setSize, remove, writing operator[])
// leave it stale until the next string operation that recomputes it.
//
// Equality: counts, then hashes, then units. Ordering (operator<, operator>,
// compare): lexicographic by units as unsigned 16-bit values, terminators
// included (a proper prefix is smaller); two strings are the same key only
// when all their units are equal. This is a strict weak ordering, so strings
// are safe KivMap keys even when their hashes collide.
//
// UTF-8 conversion follows Utf8.h (surrogate pairs, lone surrogates as
// U+FFFD, "Bad input?" logged for a bad lead byte, no read past a 0 byte).
// Strings of count 0 (no terminator) are invalid: length() and the scanning
// operations raise "possible overflow" and treat them as empty.
//
// KivWStringToChar holds the UTF-8 form of a string, NUL-terminated, for calls
// that need 8-bit text:  fopen(KivWStringToChar(name).c_str(), "rb").
//
// Streaming: u32 unit count (terminator included), then the UTF-16LE units.
// Single-threaded: one thread at a time per string.
#pragma once
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "KivArray.h"
#include "KivList.h"

class KivWString : public KivSerializableArray<char16_t> {
 public:
  KivWString();
  // Decodes NUL-terminated UTF-8; null gives the empty string.
  KivWString(const char* utf8);
  // Decodes at most length bytes of UTF-8, stopping at a 0 byte.
  KivWString(const char* bytes, unsigned length);
  KivWString(const std::string& utf8);
  // Copies NUL-terminated UTF-16 units as they are; null gives "".
  KivWString(const char16_t* units);
  // Copies count units as they are and adds the terminator.
  KivWString(const char16_t* units, unsigned count);
  // Converts NUL-terminated UTF-32 text (Linux wchar_t) to UTF-16; values
  // that are no characters become U+FFFD.
  explicit KivWString(const wchar_t* text);
  // The one-unit string.
  explicit KivWString(char16_t unit);
  // A string over units held by the caller: buffer holds count units and
  // room for the terminator written at buffer[count]. The string never frees
  // nor grows the buffer (an external array buffer), so text can live in one
  // block with its owner; operations that would grow it are refused.
  struct External {};
  KivWString(External, char16_t* buffer, unsigned count);
  // The same over a buffer the string fills itself: the count bytes widened
  // to units one for one (Latin-1) and, when they are all ASCII other than 0,
  // hashed while they are copied.
  KivWString(External, char16_t* buffer, const char* bytes, unsigned count);
  KivWString(const KivWString& other);
  KivWString(KivWString&& other) noexcept;
  ~KivWString() override;

  // Decimal text: fromInt(INT_MIN) is "-2147483648". fromFloat truncates to
  // `decimals` (at most 9; more count as 9) and drops trailing zeros: 2.5 ->
  // "2.5", 3.0 -> "3", -0.25 -> "-0.25", 1.05 may give "1.04". Values whose
  // integer part does not fit 32 bits (and inf, nan) use the C library's
  // "%.*f" with the same trailing-zero rule.
  static KivWString fromInt(int value);
  static KivWString fromUInt(unsigned value);
  static KivWString fromFloat(float value, unsigned decimals);

  KivWString& operator=(const char* utf8);  // null leaves ""
  KivWString& operator=(const KivWString& other);
  KivWString& operator=(KivWString&& other) noexcept;
  // Leaves the empty string (one terminating unit, hash 0).
  void clear() override;

  KivWString& operator+=(const KivWString& other) {
    // The common case inline: both hashes open (no surrogate pair can join
    // across the seam), room in the buffer, a short piece of another string.
    const unsigned total = other.m_count;
    const unsigned grown = m_count - 1 + total;
    if (m_hashOpen & other.m_hashOpen & other.m_scaleKnown & (grown <= m_capacity) & (total <= kShortUnits) &
        (&other != this)) {
      copyShort(m_pData + (m_count - 1), other.m_pData, total);
      m_count = grown;
      m_hash = m_hash * other.m_hashScale + other.m_hash;
      // The scale is left to be worked out when it is needed (this string
      // appended to another): keeping it here too was a second chain of
      // multiplications through memory on every append.
      m_scaleKnown = false;
      return *this;
    }
    return appendSlow(other);
  }
  KivWString& operator+=(const char* utf8);
  KivWString& operator+=(float value);  // fromFloat(value, 2)
  KivWString operator+(const KivWString& other) const;
  KivWString operator+(const char* utf8) const;
  KivWString operator+(float value) const;
  friend KivWString operator+(const char* utf8, const KivWString& s);

  bool operator==(const KivWString& other) const;
  bool operator!=(const KivWString& other) const { return !(*this == other); }
  bool operator<(const KivWString& other) const { return compare(other) < 0; }
  bool operator>(const KivWString& other) const { return compare(other) > 0; }
  // -1, 0 or 1: the ordering above (0 only for equal units).
  int compare(const KivWString& other) const;

  // Units before the terminator.
  unsigned length() const { return m_count ? m_count - 1 : invalidLength(); }
  // The unit at index; an index at or past the count asserts "Out of bounds
  // array access" and gives 0.
  char16_t charAt(int index) const;
  // Copies at most maximum units of the text, then a 0 unit (buffer holds
  // maximum + 1 units); maximum < 1 writes only the 0.
  void copyToBuffer(char16_t* buffer, int maximum) const;
  uint32_t hash() const { return m_hash; }
  // The text without its terminator.
  std::u16string_view view() const;

  // Index of the first occurrence of text at or after start, -1 when none.
  // length >= 0 limits the search to units before start + length (when that is
  // inside the string). Not case-sensitive: ASCII letters fold, nothing else.
  int find(const KivWString& text, unsigned start = 0, int length = -1, bool caseSensitive = true) const;
  // True when text occurs at position (an empty text matches everywhere).
  bool matchesAt(const KivWString& text, unsigned position) const;
  // Units [start, end): start < 0 or past the length gives ""; end < 0 or past
  // the length means the end; end < start gives "".
  KivWString substring(int start, int end) const;
  // Text between the first prefix and the next suffix after it; asserts
  // "Prefix not found\n" / "Suffix not found\n" and gives "" when missing.
  KivWString between(const KivWString& prefix, const KivWString& suffix) const;
  // 0 for "", else 1 + the separators.
  unsigned countFields(char16_t separator) const;
  // The field with that index ("" when there is none).
  KivWString getField(int index, char16_t separator) const;
  // Appends the pieces at the back of pieces: "a,,b" -> a, "", b; ",a" -> "",
  // a; "a," -> a; "" -> "". An empty separator gives the whole text as one
  // piece.
  void split(const KivWString& separator, KivList<KivWString>& pieces) const;

  KivWString toLower() const;  // ASCII letters only
  KivWString toUpper() const;
  // Without leading and trailing tab, line feed, carriage return and space.
  KivWString trim() const;
  void replaceChar(char16_t from, char16_t to);
  void reverse();

  // Optional sign, then decimal digits up to the first non-digit, wrapping in
  // 32 bits; no white space is skipped ("" and "-" give 0).
  int toInt() const;
  // toInt(), then the digits after the first '.' added (subtracted after a
  // leading '-') one by one: "12x.5" gives 12.5.
  float toFloat() const;

  // Reading repairs a stream without terminator ("Streamed string has no
  // terminator" logged) so that the string is always valid.
  void serialize(Serializer& serializer) override;
  KIV_CLASS_ID(KivWString)
  virtual const char* getClassName() const;

  // Raw array operations: as KivArray's (hash left stale).
  void setSize(unsigned n) override;
  bool remove(unsigned index, unsigned n) override;
  char16_t& operator[](unsigned i) {
    m_hashOpen = false;
    return KivArray<char16_t>::operator[](i);
  }
  const char16_t& operator[](unsigned i) const { return KivArray<char16_t>::operator[](i); }
  char16_t* data() {
    m_hashOpen = false;
    return m_pData;
  }
  const char16_t* data() const { return m_pData; }
  char16_t* begin() { return data(); }
  char16_t* end() { return data() + m_count; }
  const char16_t* begin() const { return m_pData; }
  const char16_t* end() const { return m_pData + m_count; }
  unsigned add(char16_t unit) {
    m_hashOpen = false;
    return KivArray<char16_t>::add(unit);
  }
  void assign(const KivArray<char16_t>& other) {
    m_hashOpen = false;
    KivArray<char16_t>::assign(other);
  }
  void attachExternal(char16_t* buffer, unsigned capacity, unsigned count) {
    m_hashOpen = false;
    KivArray<char16_t>::attachExternal(buffer, capacity, count);
  }
  char16_t pop() {
    m_hashOpen = false;
    return KivArray<char16_t>::pop();
  }
  void swap(unsigned i, unsigned j) {
    m_hashOpen = false;
    KivArray<char16_t>::swap(i, j);
  }

  // Recomputes the cached hash from the units.
  void computeHash();

 private:
  // count units + 1 of unset contents, hash not open (count 0 when refused).
  struct Sized {};
  KivWString(Sized, unsigned units) { resize(units + 1, false); }
  // Units a short append copies inline (call-free) rather than through memcpy.
  static constexpr unsigned kShortUnits = 32;

  // Copies 1 to kShortUnits units between two buffers that do not overlap,
  // as two overlapping blocks of the widest size that fits: no call, no loop.
  static void copyShort(char16_t* to, const char16_t* from, unsigned units) {
    const size_t n = units * sizeof(char16_t);
    char* d = reinterpret_cast<char*>(to);
    const char* f = reinterpret_cast<const char*>(from);
    if (n > 32) {
      std::memcpy(d, f, 32);
      std::memcpy(d + n - 32, f + n - 32, 32);
    } else if (n > 16) {
      std::memcpy(d, f, 16);
      std::memcpy(d + n - 16, f + n - 16, 16);
    } else if (n > 8) {
      std::memcpy(d, f, 8);
      std::memcpy(d + n - 8, f + n - 8, 8);
    } else if (n > 4) {
      std::memcpy(d, f, 4);
      std::memcpy(d + n - 4, f + n - 4, 4);
    } else {
      std::memcpy(d, f, 2);
      std::memcpy(d + n - 2, f + n - 2, 2);
    }
  }
  KivWString& appendSlow(const KivWString& other);
  void assignUtf8(const char* bytes, size_t n);
  void assignUnits(const char16_t* units, unsigned n);
  // The hash and scale of a piece about to be appended, when known.
  struct PieceHash {
    bool known = false;
    uint32_t hash = 0;
    uint32_t scale = 1;
  };
  // Appends n units (the last of them the terminator); a known piece hash is
  // joined to this one instead of hashing the units.
  void appendUnits(const char16_t* units, unsigned n, PieceHash piece);
  // What m_hashOpen becomes after hashing the units: complete is false when
  // the hash stopped at a 0 unit.
  bool hashStaysOpen(bool complete) const;
  bool checkValid() const;
  unsigned invalidLength() const;

  uint32_t m_hash = 0;
  // 31^(bytes of the UTF-8 form), valid while m_hashOpen and m_scaleKnown:
  // what the hash of a text appended to this one is multiplied by.
  uint32_t m_hashScale = 1;
  // True while the hash covers every unit of the text, none of them 0, and
  // the text does not end in the first half of a surrogate pair (which a
  // second half appended would join): appending may then continue the hash
  // instead of starting over.
  bool m_hashOpen = false;
  bool m_scaleKnown = false;
};

// The UTF-8 form of a KivWString followed by a 0 byte; its count is the byte
// length + 1.
class KivWStringToChar : public KivArray<signed char> {
 public:
  KivWStringToChar() = default;
  explicit KivWStringToChar(const KivWString& s) { convert(s); }
  void convert(const KivWString& s);
  // The text; "" when nothing was converted.
  const char* c_str() const { return m_pData ? reinterpret_cast<const char*>(m_pData) : ""; }
};
