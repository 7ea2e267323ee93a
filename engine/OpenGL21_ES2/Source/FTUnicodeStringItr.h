// Reads a text one character at a time: 8-bit texts as UTF-8, 16-bit texts
// as UTF-16. The iterator stands on the current character and knows where the
// next one begins, so this character and the next are always at hand.
//
// It never reads a 0 unit as part of a character, never steps past the
// terminating 0 and, given a length (in units), never reads past it either.
// Bad input decodes as the engine's UTF-8 rules say: a sequence cut by the
// end or by a 0 byte gives U+FFFD for the bytes before the cut; five- and
// six-byte sequences, values above U+10FFFF, UTF-8 surrogates and an overlong
// 0 give U+FFFD; a UTF-16 surrogate without its other half gives U+FFFD.
// Continuation bytes are taken as they come; a stray one stands for itself.
// Any thread.
#pragma once
#include <cstdint>

namespace FTUnicode {

constexpr uint32_t kReplacement = 0xFFFD;

// Sequence length by lead byte: 0x00-0xBF 1, 0xC0-0xDF 2, 0xE0-0xEF 3,
// 0xF0-0xF7 4, 0xF8-0xFB 5, 0xFC-0xFF 6.
inline unsigned utf8Length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  if (lead < 0xF8) return 4;
  if (lead < 0xFC) return 5;
  return 6;
}

// Decodes the character at p (end: null for no limit) into *code and
// returns where the next one begins; at the end *code is 0 and p returned.
inline const char* decode(const char* p, const char* end, uint32_t* code) {
  static const uint32_t kOffsets[6] = {0x00000000u, 0x00003080u, 0x000E2080u,
                                       0x03C82080u, 0xFA082080u, 0x82082080u};
  if (p == end || *p == 0) {
    *code = 0;
    return p;
  }
  const unsigned n = utf8Length(static_cast<unsigned char>(*p));
  uint32_t c = 0;
  const char* q = p;
  for (unsigned i = 0; i < n; ++i) {
    if (i > 0 && (q == end || *q == 0)) {
      *code = kReplacement;
      return q;
    }
    c += static_cast<unsigned char>(*q++);
    if (i + 1 < n) c <<= 6;
  }
  c -= kOffsets[n - 1];
  if (n >= 5 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF) || (n > 1 && c == 0)) c = kReplacement;
  *code = c;
  return q;
}

inline const char16_t* decode(const char16_t* p, const char16_t* end, uint32_t* code) {
  if (p == end || *p == 0) {
    *code = 0;
    return p;
  }
  const uint32_t u = *p;
  if (u >= 0xD800 && u <= 0xDBFF && p + 1 != end && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
    *code = (u - 0xD800) * 1024 + (p[1] - 0xDC00u) + 0x10000;
    return p + 2;
  }
  *code = (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : u;
  return p + 1;
}

// Measuring and drawing take a newline for a space.
inline uint32_t newlineAsSpace(uint32_t code) { return code == '\n' ? ' ' : code; }

}  // namespace FTUnicode

template <class T>
class FTUnicodeStringItr {
 public:
  // len < 0: up to the terminating 0; else at most len units. A null text is
  // empty.
  explicit FTUnicodeStringItr(const T* text, int len = -1)
      : m_pos(text), m_end(text && len >= 0 ? text + len : nullptr) {
    read();
  }

  // The current character, 0 at the end.
  uint32_t operator*() const { return m_code; }
  // The character after the current one, 0 when there is none.
  uint32_t peekNext() const {
    uint32_t next = 0;
    if (m_pos) FTUnicode::decode(m_next, m_end, &next);
    return next;
  }
  FTUnicodeStringItr& operator++() {
    m_pos = m_next;
    read();
    return *this;
  }
  bool atEnd() const { return m_code == 0; }
  // Where the current character begins.
  const T* position() const { return m_pos; }
  // Where the next character begins.
  const T* nextPosition() const { return m_next; }

 private:
  void read() {
    if (!m_pos) {
      m_code = 0;
      m_next = nullptr;
      return;
    }
    m_next = FTUnicode::decode(m_pos, m_end, &m_code);
  }

  const T* m_pos;
  const T* m_end;
  const T* m_next = nullptr;
  uint32_t m_code = 0;
};
