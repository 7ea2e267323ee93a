// Byte-string, 16-bit-string, memory and number helpers of the loaders. Null
// arguments raise the assertions named beside each function.
#pragma once
#include <cstddef>

char toLowerASCII(char c);  // only 'A'-'Z' change
char toUpperASCII(char c);  // only 'a'-'z' change
bool isWhitespace(char c);  // tab, line feed, carriage return, space

// Bytes before the terminator. Null: "NULL string passed to stringLength", 0.
unsigned stringLength(const char* s);

// Copies at most n bytes of src, writes a terminator and fills the rest of the
// n bytes with zeros: always n + 1 bytes, so dst needs room for n + 1.
char* stringCopy(char* dst, const char* src, int n);
// The checked form the project's own code uses: never writes more than
// dstSize bytes (the text is cut to dstSize - 1 bytes), always terminated.
char* stringCopyChecked(char* dst, size_t dstSize, const char* src, int n);

// -1, 0 or 1 comparing bytes as signed 8-bit values.
int stringCompare(const char* a, const char* b);

// First position >= start where needle occurs in text, not looking past
// start + count when count >= 0; -1 when absent. ASCII letters fold when not
// case-sensitive. An empty needle is found at start.
int stringFind(const char* needle, const char* text, unsigned start, int count, bool caseSensitive);

// True when token stands in the space-separated list as a whole word (the
// form of GL and EGL extension strings). A null list holds nothing.
bool stringListHasToken(const char* list, const char* token);

// Index of the entry of the null-terminated list equal to s, else defaultIndex.
int stringIndexInList(const char* s, const char* const* list, int defaultIndex);

int stringToInt(const char* s);      // optional sign, digits; wraps in 32 bits
float stringToFloat(const char* s);  // integer part, then the digits after the first '.'
bool stringToBool(const char* s);    // "true" or "1"

// 16-bit units before the terminator.
unsigned wStringLength(const char16_t* s);
// Copies up to n units and terminates (dst needs n + 1 units); n < 1 writes "".
void wStringCopy(char16_t* dst, const char16_t* src, int n);

void memoryCopy(void* dst, const void* src, unsigned n);
void memorySet(void* dst, unsigned char value, unsigned n);
