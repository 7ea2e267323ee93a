// The display's gamma ramp (3 channels of 256 16-bit entries), behind a
// replaceable device so that tests use a fake ramp. Default: SDL's
// SDL_GetGammaRamp / SDL_SetGammaRamp on the video mode. Main thread.
#pragma once
#include <cstdint>

namespace Platform {

using GammaTable = uint16_t[3][256];

struct GammaDevice {
  // True when the ramp could be read into `ramp` / applied.
  bool (*get)(GammaTable& ramp);
  bool (*set)(const GammaTable& ramp);
};

bool getGammaRamp(GammaTable& ramp);
bool setGammaRamp(const GammaTable& ramp);

// Installs a device (null functions put SDL's back); returns the previous one.
GammaDevice setGammaDevice(const GammaDevice& device);

}  // namespace Platform
