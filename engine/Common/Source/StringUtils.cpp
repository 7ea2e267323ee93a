/*
 * Small helpers for C strings, UTF-16 strings and raw memory: copying, comparing, searching and
 * parsing numbers. They keep no state and work on the caller's buffers. Null arguments are tested
 * before use; many of the functions also assert on them, while the parsers and list searches
 * quietly return a default.
 */
#include "StringUtils.h"

#include <cstdint>
#include <cstring>

#include "KivAssert.h"

// Only A to Z change, so the bytes of multi-byte UTF-8 characters pass through untouched.
char toLowerASCII(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
char toUpperASCII(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }
bool isWhitespace(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

unsigned stringLength(const char* s) {
  if (!s) {
    KIV_ASSERT(false, "NULL string passed to stringLength");
    return 0;
  }
  return static_cast<unsigned>(std::strlen(s));
}

// Fills exactly n + 1 bytes of dst, so it must have that much room: "ab" with n = 5 writes two
// letters and four zeros.
char* stringCopy(char* dst, const char* src, int n) {
  KIV_ASSERT(dst, "NULL destination string passed to stringCopy");
  KIV_ASSERT(src, "NULL source string passed to stringCopy");
  if (!dst || !src) return dst;
  if (n < 0) n = 0;
  int i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  for (; i <= n; ++i) dst[i] = '\0';
  return dst;
}

char* stringCopyChecked(char* dst, size_t dstSize, const char* src, int n) {
  KIV_ASSERT(dst, "NULL destination string passed to stringCopy");
  KIV_ASSERT(src, "NULL source string passed to stringCopy");
  if (!dst || !src || dstSize == 0) return dst;
  size_t limit = n < 0 ? 0 : static_cast<size_t>(n);
  // One byte is kept for the terminator: dstSize 4 and n = 10 give a limit of 3, so "abcdef" is
  // cut to "abc".
  if (limit > dstSize - 1) limit = dstSize - 1;
  size_t i = 0;
  for (; i < limit && src[i]; ++i) dst[i] = src[i];
  for (; i <= limit; ++i) dst[i] = '\0';
  return dst;
}

int stringCompare(const char* a, const char* b) {
  // Also makes two null pointers equal, before the null test below can assert.
  if (a == b) return 0;
  if (!a || !b) {
    KIV_ASSERT(false, "NULL source string passed to stringCompare");
    return a ? 1 : -1;
  }
  for (;; ++a, ++b) {
    // Bytes compare as signed values, so those from 0x80 up sort before ASCII, unlike in strcmp.
    // Sorted data relies on one fixed order.
    const int8_t x = static_cast<int8_t>(*a);
    const int8_t y = static_cast<int8_t>(*b);
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

int stringFind(const char* needle, const char* text, unsigned start, int count, bool caseSensitive) {
  if (!needle || !text) {
    KIV_ASSERT(false, "NULL source string passed to stringFind");
    return -1;
  }
  const size_t textLen = std::strlen(text);
  const size_t needleLen = std::strlen(needle);
  size_t end = textLen;
  // The sum is made in 64 bits so that a large start cannot wrap. A negative count searches to the
  // end of the text.
  if (count >= 0 && static_cast<uint64_t>(start) + static_cast<uint64_t>(count) < end)
    end = static_cast<size_t>(start) + static_cast<size_t>(count);
  // start is tested first because end - start is unsigned and would wrap. A match must fit wholly
  // before end: "bc" in "abcabc" from 2 is found at 4, but with count 3 the end is 5 and the
  // result is -1.
  if (start > end || needleLen > end - start) return -1;
  for (size_t pos = start; pos + needleLen <= end; ++pos) {
    size_t i = 0;
    for (; i < needleLen; ++i) {
      char a = text[pos + i];
      char b = needle[i];
      if (!caseSensitive) {
        a = toLowerASCII(a);
        b = toLowerASCII(b);
      }
      if (a != b) break;
    }
    if (i == needleLen) return static_cast<int>(pos);
  }
  return -1;
}

bool stringListHasToken(const char* list, const char* token) {
  if (!list || !token || !*token) return false;
  const size_t n = std::strlen(token);
  // A hit counts only between spaces or the ends of the list. After a rejected one the search
  // moves on by one character: for "a" in "ab a", the hit at 0 fails and the one at 3 succeeds.
  for (const char* p = std::strstr(list, token); p; p = std::strstr(p + 1, token))
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

int stringIndexInList(const char* s, const char* const* list, int defaultIndex) {
  if (!s || !list) return defaultIndex;
  // The list must end with a null pointer.
  for (int i = 0; list[i]; ++i)
    if (std::strcmp(s, list[i]) == 0) return i;
  return defaultIndex;
}

int stringToInt(const char* s) {
  if (!s) return 0;
  bool negative = false;
  if (*s == '-' || *s == '+') {
    negative = *s == '-';
    ++s;
  }
  // Unsigned arithmetic makes overflow wrap instead of being undefined: "4294967297" gives 1.
  // Parsing stops at the first non-digit, so leading spaces give 0.
  uint32_t value = 0;
  for (; *s >= '0' && *s <= '9'; ++s) value = value * 10u + static_cast<uint32_t>(*s - '0');
  if (negative) value = 0u - value;
  return static_cast<int>(value);
}

float stringToFloat(const char* s) {
  if (!s) return 0.0f;
  float value = static_cast<float>(stringToInt(s));
  const char* dot = std::strchr(s, '.');
  if (dot) {
    // The sign is read from the text because the whole part of "-0.5" is 0 and has lost it; the
    // digits are then subtracted, giving -0.5.
    const bool negative = *s == '-';
    float divisor = 10.0f;
    for (const char* p = dot + 1; *p >= '0' && *p <= '9'; ++p) {
      const float digit = static_cast<float>(*p - '0') / divisor;
      value = negative ? value - digit : value + digit;
      divisor *= 10.0f;
    }
  }
  return value;
}

// Case matters: "True" is false, as is null.
bool stringToBool(const char* s) { return s && (std::strcmp(s, "true") == 0 || std::strcmp(s, "1") == 0); }

unsigned wStringLength(const char16_t* s) {
  if (!s) {
    KIV_ASSERT(false, "NULL string passed to wStringLength");
    return 0;
  }
  unsigned n = 0;
  while (s[n]) ++n;
  return n;
}

void wStringCopy(char16_t* dst, const char16_t* src, int n) {
  if (!dst) return;
  if (n < 1 || !src) {
    dst[0] = 0;
    return;
  }
  int i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  // Ends the text without padding the rest, unlike stringCopy; dst still needs room for n + 1
  // units.
  dst[i] = 0;
}

void memoryCopy(void* dst, const void* src, unsigned n) {
  KIV_ASSERT(dst, "NULL destination buffer passed to memoryCopy");
  KIV_ASSERT(src, "NULL source buffer passed to memoryCopy");
  if (!dst || !src) return;
  // The two buffers must not overlap, as memcpy requires.
  std::memcpy(dst, src, n);
}

void memorySet(void* dst, unsigned char value, unsigned n) {
  KIV_ASSERT(dst, "NULL destination buffer passed to memorySet");
  if (!dst) return;
  std::memset(dst, value, n);
}
