// The ALSA playback device behind the audio output: S16_LE, 2 channels,
// 22,050 Hz, about four periods of 1024 frames. ALSA's own error printing is
// quieted; failures come back as results.
#pragma once
#include <cstdint>

namespace Platform {

struct AlsaPcm;

// Opens and configures the named device; null when it cannot be had.
AlsaPcm* alsaOpen(const char* deviceName);
// Writes the frames, blocking until the device takes them; an underrun is
// recovered. False when the device is lost.
bool alsaWrite(AlsaPcm* pcm, const int16_t* samples, int frames);
void alsaClose(AlsaPcm* pcm);

}  // namespace Platform
