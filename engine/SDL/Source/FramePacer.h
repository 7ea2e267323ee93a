// Paces the main loop at 60 passes a second where presentation does not:
// with the swap interval at 1 a display-paced eglSwapBuffers already holds
// each pass to a refresh, but a surface without vsync (Xvfb, a driver that
// ignores the interval) returns at once and the loop would spin a core.
// After each pass the pacer says how long to sleep: the rest of a 1/60 s
// frame when the pass (swap included) finished early, nothing when it took a
// frame or more (a late pass is never made up by a burst). Frames are 17, 17
// and 16 ms in turn, which is 60 Hz on the millisecond clock. Main thread.
#pragma once
#include <cstdint>

class FramePacer {
 public:
  // Milliseconds of the three frames that make 50 ms.
  static constexpr uint32_t kFrameMs[3] = {17, 17, 16};

  // The first frame begins at nowMs.
  explicit FramePacer(uint32_t nowMs) : m_frameStart(nowMs) {}

  // The pass that began the current frame ended at nowMs: the milliseconds
  // to sleep before the next pass (0 when it is due already). The next frame
  // begins at the end of this one, or at nowMs when the pass was late.
  uint32_t afterPass(uint32_t nowMs);

 private:
  uint32_t m_frameStart;
  unsigned m_phase = 0;
};

// Sleeps through the platform sleeper what pacer.afterPass(timeMs()) asks.
void paceAfterPass(FramePacer& pacer);
