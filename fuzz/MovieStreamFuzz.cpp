// Arbitrary bytes as a movie stream: the decoder opens them from a file and
// is stepped on this thread with pacing off until it ends; every frame it
// hands out must lie inside its ring slot (ASan catches any overrun).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CXvidDecoder.h"
#include "KivAssert.h"
#include "ScratchFolder.h"

namespace {
void ignoreAssertion(const char*, const char*, int) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool once = [] {
    setAssertReporter(&ignoreAssertion);
    return true;
  }();
  (void)once;
  const std::string path = writeScratchFile("movie.m4v", data, size);
  {
    CXvidDecoder decoder;
    decoder.setPacing(false);
    if (decoder.open(path.c_str(), false)) {
      for (int steps = 0; steps < 4000 && decoder.step(); ++steps) {
        GxMovieFrame frame;
        if (!decoder.getFrame(frame)) continue;
        if (frame.size != frame.stride * 4 * uint32_t(frame.height) || frame.stride < uint32_t(frame.width))
          std::abort();
        volatile uint8_t last = frame.pixels[frame.size - 1];
        (void)last;
      }
    }
  }
  clearAssertState();
  return 0;
}
