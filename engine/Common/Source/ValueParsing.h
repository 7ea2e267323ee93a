// Readers of the number lists that data files write as attribute values.
#pragma once

#include "Vector2.h"

// "x,y" gives x and y (each field read like KivWString::toFloat); text
// without a comma gives x = y = stringToFloat(text). Null gives (0, 0).
// Returns out.
Vector2& parseVector2(Vector2& out, const char* text);

// "r,g,b,a" or "r,g,b" (alpha 255), each field read like KivWString::toInt
// and kept in its low 8 bits; text without a comma gives r = g = b =
// stringToInt(text) and alpha 255. Other field counts are not a supported
// form: missing colour fields read as 0, fields past the fourth are ignored.
// Returns out.
unsigned char* parseColour(unsigned char out[4], const char* text);
