#include "FramePacer.h"

#include "PlatformClock.h"

uint32_t FramePacer::afterPass(uint32_t nowMs) {
  const uint32_t frame = kFrameMs[m_phase];
  m_phase = (m_phase + 1) % 3;
  // Wrapping difference: the clock wraps at 2^32 like the timer it stands for.
  const uint32_t elapsed = nowMs - m_frameStart;
  if (elapsed >= frame) {
    m_frameStart = nowMs;
    return 0;
  }
  m_frameStart += frame;
  return frame - elapsed;
}

void paceAfterPass(FramePacer& pacer) {
  const uint32_t wait = pacer.afterPass(Platform::timeMs());
  if (wait) Platform::sleepMs(wait);
}
