/*
 * Turns attribute text into vectors and colours: a comma decides between one number for every
 * component and a field-by-field read.
 */
#include "ValueParsing.h"

#include "KivWString.h"
#include "StringUtils.h"

namespace {
bool hasComma(const char* text) { return stringFind(",", text, 0, -1, true) >= 0; }
}  // namespace

Vector2& parseVector2(Vector2& out, const char* text) {
  if (!text) {
    out = Vector2();
    return out;
  }
  if (!hasComma(text)) {
    out.x = out.y = stringToFloat(text);
    return out;
  }
  const KivWString fields(text);
  out.x = fields.getField(0, u',').toFloat();
  out.y = fields.getField(1, u',').toFloat();
  return out;
}

unsigned char* parseColour(unsigned char out[4], const char* text) {
  // Set before any parsing, so that only a fourth field can replace full opacity.
  out[3] = 255;
  if (!text || !hasComma(text)) {
    out[0] = out[1] = out[2] = static_cast<unsigned char>(stringToInt(text));
    return out;
  }
  const KivWString fields(text);
  const unsigned count = fields.countFields(u',');
  // The cast wraps instead of clamping: "300,0,0" gives a red of 44.
  for (int i = 0; i < 3; ++i) out[i] = static_cast<unsigned char>(fields.getField(i, u',').toInt());
  if (count >= 4) out[3] = static_cast<unsigned char>(fields.getField(3, u',').toInt());
  return out;
}
