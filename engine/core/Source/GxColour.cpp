/*
 * Multiplies, packs and converts colours made of 8-bit channels.
 */
#include "GxColour.h"

namespace {
uint8_t modulateChannel(uint8_t a, uint8_t b) {
  // The shift divides by 256, not 255, so full by full gives 254 and 128 by 255 gives 127.
  return static_cast<uint8_t>((unsigned(a) * unsigned(b)) >> 8);
}
}  // namespace

void GxColour::modulate(const GxColour& o) {
  r = modulateChannel(r, o.r);
  g = modulateChannel(g, o.g);
  b = modulateChannel(b, o.b);
  a = modulateChannel(a, o.a);
}

uint32_t GxColour::toRGBA32() const {
  return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
}

void colourToFloats(const GxColour& c, float out[4]) {
  out[0] = c.r / 255.0f;
  out[1] = c.g / 255.0f;
  out[2] = c.b / 255.0f;
  out[3] = c.a / 255.0f;
}
