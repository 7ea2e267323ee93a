/*
 * Converts text between UTF-8 and UTF-16 and carries on through damaged input instead of stopping.
 * decodeChar() decodes one sequence for both the single-character and the whole-text readers,
 * which do the logging. Each length function must count exactly what its converter writes, so
 * change the two together. A zero byte ends UTF-8 input even before n, while the counted UTF-16
 * functions treat a zero unit as ordinary text.
 */
#include "Utf8.h"

#include "KivLog.h"

namespace {

// Indexed by the top four bits of the lead byte; 0 marks continuation bytes. Coarser than
// announcedLength(): 0xF8 to 0xFF count as 4 here and as 0 there.
constexpr uint8_t kLengthByHighNibble[16] = {1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 2, 2, 3, 4};

// Sequence length announced by a lead byte; 0 for bytes that lead nothing.
unsigned announcedLength(uint8_t b0) {
  if (b0 < 0x80) return 1;
  if ((b0 & 0xE0) == 0xC0) return 2;
  if ((b0 & 0xF0) == 0xE0) return 3;
  if ((b0 & 0xF8) == 0xF0) return 4;
  return 0;
}

// utf8DecodeChar without its log line: `bad` is set for input that would log.
uint32_t decodeChar(const char* p, size_t available, unsigned* length, bool& bad) {
  bad = false;
  if (available == 0) {
    *length = 0;
    return 0;
  }
  const auto* s = reinterpret_cast<const uint8_t*>(p);
  const uint8_t b0 = s[0];
  if (b0 == 0) {
    *length = 0;
    return 0;
  }
  const unsigned n = announcedLength(b0);
  if (n == 0) {
    // A stray byte is passed on as its own value, 0x93 as U+0093, and a length of 1 lets the
    // caller try again at the next byte.
    bad = true;
    *length = 1;
    return b0;
  }
  for (unsigned i = 1; i < n; ++i) {
    // The length stops short of the end or the zero byte, so the caller meets it next. E2 82 at
    // the end of the text gives one replacement of length 2.
    if (i >= available || s[i] == 0) {
      bad = true;
      *length = i;
      return kUnicodeReplacement;
    }
  }
  *length = n;
  uint32_t c;
  switch (n) {
    case 1:
      return b0;
    case 2:
      c = (b0 & 0x1Fu) << 6 | (s[1] & 0x3Fu);
      break;
    case 3:
      // E2 82 AC gives 0x2000 | 0x80 | 0x2C = U+20AC.
      c = (b0 & 0x0Fu) << 12 | (s[1] & 0x3Fu) << 6 | (s[2] & 0x3Fu);
      break;
    default:
      c = (b0 & 0x07u) << 18 | (s[1] & 0x3Fu) << 12 | (s[2] & 0x3Fu) << 6 | (s[3] & 0x3Fu);
      break;
  }
  // C0 80 decodes to 0 and F4 90 80 80 to 0x110000, one past the limit. The length stays that of
  // the full sequence, so one replacement stands for it.
  if (c == 0 || c > 0x10FFFF) {
    // An overlong 0 would end the text early for every 8-bit reader of it
    // (a file name cut short) while the units go on; beyond U+10FFFF no
    // surrogate pair exists, and masking one would name another character.
    bad = true;
    return kUnicodeReplacement;
  }
  return c;
}

}  // namespace

// Answers 1 for the terminator as well, so a caller stepping through text must test for the end
// first.
unsigned utf8SequenceLength(const char* p) {
  unsigned n = kLengthByHighNibble[static_cast<uint8_t>(p[0]) >> 4];
  if (n == 0) return 1;
  for (unsigned i = 1; i < n; ++i)
    if (p[i] == 0) return i;
  return n;
}

// Without a known size, the terminating zero is what stops a cut sequence.
uint32_t utf8DecodeChar(const char* p, unsigned* length) { return utf8DecodeChar(p, SIZE_MAX, length); }

uint32_t utf8DecodeChar(const char* p, size_t available, unsigned* length) {
  bool bad = false;
  const uint32_t c = decodeChar(p, available, length, bad);
  if (bad) KIV_LOG("Bad input?");
  return c;
}

// Writes no terminator. The buffer needs at most n units, since no byte yields more than one: four
// bytes make a pair at most.
size_t utf8ToUtf16(const char* bytes, size_t n, char16_t* out) {
  if (!bytes) return 0;
  const auto* s = reinterpret_cast<const uint8_t*>(bytes);
  size_t i = 0, o = 0;
  // One line per text, however much of it is bad (a damaged file would
  // otherwise log once per byte).
  size_t badCount = 0, firstBad = 0;
  while (i < n) {
    const uint8_t b = s[i];
    if (b == 0) break;
    if (b < 0x80) {
      out[o++] = b;
      ++i;
      continue;
    }
    unsigned length = 0;
    bool bad = false;
    const uint32_t c = decodeChar(bytes + i, n - i, &length, bad);
    if (bad && badCount++ == 0) firstBad = i;
    i += length;
    // Surrogate values written as three-byte sequences also come this way and are stored as they
    // are.
    if (c < 0x10000) {
      out[o++] = static_cast<char16_t>(c);
    } else {
      // U+1F600 less 0x10000 is 0xF600, whose upper bits give D83D. The low half, DE00, needs no
      // subtraction because 0x10000 has its low ten bits clear.
      out[o++] = static_cast<char16_t>(0xD800 | (((c - 0x10000) >> 10) & 0x3FF));
      out[o++] = static_cast<char16_t>(0xDC00 | (c & 0x3FF));
    }
  }
  if (badCount == 1) {
    KIV_LOG("Bad input?");
  } else if (badCount > 1) {
    KIV_LOG("Bad input? (first at byte %llu, %llu more after it)", static_cast<unsigned long long>(firstBad),
            static_cast<unsigned long long>(badCount - 1));
  }
  return o;
}

size_t utf8ToUtf16Length(const char* bytes, size_t n) {
  if (!bytes) return 0;
  const auto* s = reinterpret_cast<const uint8_t*>(bytes);
  size_t i = 0, units = 0;
  while (i < n && s[i] != 0) {
    const unsigned a = announcedLength(s[i]);
    unsigned length = 1;
    if (a > 1) {
      while (length < a && i + length < n && s[i + length] != 0) ++length;
    }
    // Only a complete 4-byte sequence for U+10000..U+10FFFF takes a pair.
    bool pair = false;
    if (a == 4 && length == 4) {
      const uint32_t c =
          (s[i] & 0x07u) << 18 | (s[i + 1] & 0x3Fu) << 12 | (s[i + 2] & 0x3Fu) << 6 | (s[i + 3] & 0x3Fu);
      // An overlong form such as F0 82 82 AC is only U+20AC and takes one unit.
      pair = c >= 0x10000 && c <= 0x10FFFF;
    }
    units += pair ? 2 : 1;
    i += length;
  }
  return units;
}

std::u16string utf8ToUtf16(std::string_view text) {
  // One unit per byte is the upper bound; the resize then trims to what was written.
  std::u16string out(text.size(), u'\0');
  out.resize(utf8ToUtf16(text.data(), text.size(), out.data()));
  return out;
}

std::u16string utf8ToUtf16(const char* text) {
  return text ? utf8ToUtf16(std::string_view(text)) : std::u16string();
}

// The mask limits the result to three bytes, so out needs room for four with the zero.
unsigned utf16UnitToUtf8(unsigned unit, char* out) {
  const unsigned n = codePointToUtf8(unit & 0xFFFFu, out);
  out[n] = 0;
  return n;
}

size_t utf16ToUtf8Length(const char16_t* units, size_t n) {
  size_t bytes = 0;
  for (size_t i = 0; i < n; ++i) {
    const char16_t u = units[i];
    if (u < 0x80)
      bytes += 1;
    else if (u < 0x800)
      bytes += 2;
    else if (isHighSurrogate(u) && i + 1 < n && isLowSurrogate(units[i + 1])) {
      // Both halves make one four-byte character, so the second is skipped; a lone half counts as
      // three bytes below.
      bytes += 4;
      ++i;
    } else
      bytes += 3;
  }
  return bytes;
}

size_t utf16ToUtf8(const char16_t* units, size_t n, char* out) {
  size_t i = 0, o = 0;
  while (i < n) {
    if (units[i] < 0x80) {
      out[o++] = static_cast<char>(units[i++]);
      continue;
    }
    unsigned consumed = 1;
    // Passing the units left keeps a high surrogate at the very end from being paired with one
    // beyond it.
    o += utf16CharToUtf8(units + i, n - i, out + o, &consumed);
    i += consumed;
  }
  return o;
}

std::string utf16ToUtf8(std::u16string_view text) {
  // Sized exactly, with no trimming afterwards: a count too small would let the converter write
  // past the string.
  std::string out(utf16ToUtf8Length(text.data(), text.size()), '\0');
  utf16ToUtf8(text.data(), text.size(), out.data());
  return out;
}

std::string utf16ToUtf8(const char16_t* text) {
  return text ? utf16ToUtf8(std::u16string_view(text, utf16Length(text))) : std::string();
}

size_t utf16Length(const char16_t* text) {
  if (!text) return 0;
  size_t n = 0;
  while (text[n]) ++n;
  return n;
}
