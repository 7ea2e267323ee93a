// One key frame of a key-frame animation, also the interpolated pose of the
// frame shown. Each channel has a tangent coefficient: 0 on both key frames
// around a frame interpolates that channel linearly, anything else follows a
// cubic Hermite curve with neighbour tangents scaled by it (0.5 on both ends
// is a Catmull-Rom curve).
#pragma once
#include <cstdint>

#include "Vector2.h"

struct KeyFrameData {
  int32_t key = -1;               // frame number; read from XML as 0 to 65535
  Vector2 translate{0.0f, 0.0f};  // virtual screen units
  float translatecoeff = 0.0f;
  float rotate = 0.0f;  // radians (XML gives degrees)
  float rotatecoeff = 0.0f;
  Vector2 scale{1.0f, 1.0f};
  float scalecoeff = 0.0f;
  Vector2 skew{0.0f, 0.0f};
  float skewcoeff = 0.0f;
  uint8_t color[4] = {255, 255, 255, 255};  // R, G, B, A
  float colorcoeff = 0.0f;
  // Set bits select the colour bits the animation controls.
  uint8_t colorMask[4] = {255, 255, 255, 255};
  float colormaskcoeff = 0.0f;
};
