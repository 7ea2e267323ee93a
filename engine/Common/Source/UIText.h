// The text helpers of UI attribute values: the comma-list parsers, a
// saturating decimal reader, and the writers that put UI values into XML
// through a Serializer. Main thread only.
#pragma once
#include <cstdint>

#include "KivArray.h"
#include "KivWString.h"

class Serializer;

// Splits 8-bit text (UTF-8) at ',' and appends the items, decoded and not
// trimmed: "" adds nothing, "a,,b" adds a, "", b; ",a" adds "", a; a single
// trailing comma adds nothing more ("a," adds a). Items have no length
// limit. Null adds nothing.
void parseStringArray(const char* text, KivArray<KivWString>& out);
// The same split of a wide string, except that every field is appended:
// commas + 1 fields ("a," adds a and ""), none for "".
void parseWStringArray(const KivWString& text, KivArray<KivWString>& out);
// The fields of parseWStringArray, each through KivWString::toFloat (an
// empty field gives 0).
void parseFloatArray(const KivWString& text, KivArray<float>& out);

// Optional sign, then decimal digits up to the first other character, as
// KivWString::toInt reads them, but clamped to the int range instead of
// wrapping. Null, "" and "-" give 0.
int parseSaturatingInt(const char* text);
int parseSaturatingInt(const KivWString& text);

// XML writing: one attribute with a wide value (written as UTF-8).
void writeUIAttribute(Serializer& w, const char* name, const KivWString& value);
// "%4.2f,%4.2f" of two floats, never cut short whatever their size.
void writeUIPair(Serializer& w, const char* name, float x, float y);
// One float through the printf format (at most one conversion), never cut.
void writeUIFloat(Serializer& w, const char* name, const char* format, float value);
// "true" or "false".
void writeUIBool(Serializer& w, const char* name, bool value);
