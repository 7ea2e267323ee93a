// A colour as four bytes R, G, B, A, each 0 to 255; shaders take it as four
// floats (each byte / 255).
#pragma once
#include <cstdint>

struct GxColour {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;

  GxColour() = default;
  GxColour(uint8_t r, uint8_t g, uint8_t b, uint8_t a) : r(r), g(g), b(b), a(a) {}
  bool operator==(const GxColour&) const = default;

  // Each channel becomes (channel * other's) >> 8, in place: 255 * 255 gives
  // 254.
  void modulate(const GxColour& other);
  // (r << 24) | (g << 16) | (b << 8) | a.
  uint32_t toRGBA32() const;
};

// out = (r, g, b, a) / 255.
void colourToFloats(const GxColour& c, float out[4]);
