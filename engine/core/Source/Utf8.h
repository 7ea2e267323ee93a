// UTF-8 <-> UTF-16 conversion: the one policy every part of the engine uses
// for text (strings, files, JSON, XML, fonts).
//
// Decoding UTF-8:
// - 1- to 4-byte sequences decode by their lead byte; continuation bytes are
//   taken as they come (their 10xxxxxx pattern is not checked) and overlong
//   forms decode to what they spell, except that an overlong 0 and a value
//   beyond U+10FFFF log "Bad input?" and give U+FFFD (a decoded text never
//   holds a 0 unit).
// - A lead byte that starts no sequence (0x80-0xBF, 0xF8-0xFF) logs
//   "Bad input?" and stands for the character of that value (0x80 -> U+0080).
// - A sequence cut short by the end of the input or by a 0 byte logs
//   "Bad input?" and gives U+FFFD for the bytes before the cut.
// - No decoder reads past the end of its input or past a 0 byte; a 0 byte
//   ends the text.
// - Characters above U+FFFF become a surrogate pair.
// - Decoding a text logs one line however many bad sequences it holds:
//   "Bad input?" for one, "Bad input? (first at byte B, N more after it)"
//   for more.
//
// Encoding UTF-16:
// - A valid surrogate pair becomes its 4-byte form; a lone surrogate (either
//   half) becomes U+FFFD (EF BF BD); nothing is dropped.
// - A 0 unit becomes a 0 byte (C readers of the result stop there).
//
// All functions are pure and may be called from any thread.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

constexpr uint32_t kUnicodeReplacement = 0xFFFD;

constexpr bool isHighSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
constexpr bool isLowSurrogate(uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }
constexpr bool isSurrogate(uint32_t u) { return u >= 0xD800 && u <= 0xDFFF; }

// ---- UTF-8 to code points and UTF-16

// Byte length of the sequence whose lead byte is at p, from the lead byte's
// high four bits (1 for 0x0-0x7, 2 for 0xC-0xD, 3 for 0xE, 4 for 0xF; a
// stray continuation byte counts 1), cut so that stepping by it never passes
// a 0 byte. p must point at a readable byte.
unsigned utf8SequenceLength(const char* p);

// The code point of the sequence at p (NUL-terminated text) and, in *length,
// the bytes it takes (0 at a 0 byte, which yields 0).
uint32_t utf8DecodeChar(const char* p, unsigned* length);
// The same, reading at most `available` bytes (0 available: 0 and length 0).
uint32_t utf8DecodeChar(const char* p, size_t available, unsigned* length);

// Decodes at most n bytes (stopping at a 0 byte) into out, which must hold n
// units; returns the units written (no terminator is written).
size_t utf8ToUtf16(const char* bytes, size_t n, char16_t* out);
// Units the decoding of at most n bytes (stopping at a 0 byte) takes.
size_t utf8ToUtf16Length(const char* bytes, size_t n);

std::u16string utf8ToUtf16(std::string_view text);
// NUL-terminated text; null gives "".
std::u16string utf8ToUtf16(const char* text);

// ---- UTF-16 to UTF-8

// Writes the UTF-8 form of one code point (1-4 bytes, no terminator) and
// returns its length; surrogates and values above U+10FFFF give U+FFFD.
inline unsigned codePointToUtf8(uint32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (isSurrogate(c) || c > 0x10FFFF) c = kUnicodeReplacement;
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// Writes the UTF-8 bytes of one unit and a 0 byte (out holds 4 bytes) and
// returns the byte count (1 to 3); a surrogate on its own gives U+FFFD.
unsigned utf16UnitToUtf8(unsigned unit, char* out);

// The code point of the character starting at units[0] (`available` >= 1):
// a surrogate pair gives its character, a lone surrogate U+FFFD; *consumed
// is set to the units used (1 or 2).
inline uint32_t utf16DecodeChar(const char16_t* units, size_t available, unsigned* consumed) {
  const uint32_t u = units[0];
  *consumed = 1;
  if (!isSurrogate(u)) return u;
  if (isHighSurrogate(u) && available >= 2 && isLowSurrogate(units[1])) {
    *consumed = 2;
    return 0x10000 + ((u - 0xD800) << 10) + (units[1] - 0xDC00u);
  }
  return kUnicodeReplacement;
}

// Encodes the character starting at units[0] (a pair when units[0..1] is one;
// `available` >= 1 units readable) into out (4 bytes, no terminator); returns
// the byte count and stores the units used (1 or 2) in *consumed.
inline unsigned utf16CharToUtf8(const char16_t* units, size_t available, char* out, unsigned* consumed) {
  return codePointToUtf8(utf16DecodeChar(units, available, consumed), out);
}

// Bytes of the UTF-8 form of n units (0 units included, as 0 bytes).
size_t utf16ToUtf8Length(const char16_t* units, size_t n);
// Encodes n units into out, which must hold utf16ToUtf8Length(units, n) bytes
// (3 × n always suffices); returns the bytes written (no terminator).
size_t utf16ToUtf8(const char16_t* units, size_t n, char* out);

std::string utf16ToUtf8(std::u16string_view text);
// NUL-terminated units; null gives "".
std::string utf16ToUtf8(const char16_t* text);

// Units before the terminating 0 unit; null gives 0.
size_t utf16Length(const char16_t* text);
