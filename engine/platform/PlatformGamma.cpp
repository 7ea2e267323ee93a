/*
 * Sends gamma reads and writes through one shared pair of functions, which starts as SDL's and can
 * be swapped.
 */
#include "PlatformGamma.h"

#include <SDL.h>

namespace Platform {
namespace {

bool sdlGet(GammaTable& ramp) { return SDL_GetGammaRamp(ramp[0], ramp[1], ramp[2]) == 0; }

bool sdlSet(const GammaTable& ramp) {
  // SDL copies the tables; its signature is merely not const.
  GammaTable copy;
  for (int c = 0; c < 3; ++c)
    for (int i = 0; i < 256; ++i) copy[c][i] = ramp[c][i];
  return SDL_SetGammaRamp(copy[0], copy[1], copy[2]) == 0;
}

GammaDevice g_device{&sdlGet, &sdlSet};

}  // namespace

bool getGammaRamp(GammaTable& ramp) { return g_device.get(ramp); }
bool setGammaRamp(const GammaTable& ramp) { return g_device.set(ramp); }

GammaDevice setGammaDevice(const GammaDevice& device) {
  const GammaDevice previous = g_device;
  // If either function is null, SDL's pair replaces both, so the two calls above can use the
  // device without a check.
  g_device = (device.get && device.set) ? device : GammaDevice{&sdlGet, &sdlSet};
  return previous;
}

}  // namespace Platform
