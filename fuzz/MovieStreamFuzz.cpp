// Arbitrary bytes as a movie stream: the decoder opens them from a file and
// is stepped on this thread with pacing off until it ends; every frame it
// hands out must lie inside its ring slot (ASan catches any overrun).
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CXvidDecoder.h"
#include "KivAssert.h"

namespace {
void ignoreAssertion(const char*, const char*, int) {}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    setAssertReporter(&ignoreAssertion);
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/kiv-moviefuzz-" + std::to_string(getpid()) + ".m4v";
  }();
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  {
    CXvidDecoder decoder;
    decoder.setPacing(false);
    if (decoder.open(path.c_str(), false)) {
      for (int steps = 0; steps < 4000 && decoder.step(); ++steps) {
        GxMovieFrame frame;
        if (!decoder.getFrame(frame)) continue;
        if (frame.size != frame.stride * 4 * uint32_t(frame.height) || frame.stride < uint32_t(frame.width)) std::abort();
        volatile uint8_t last = frame.pixels[frame.size - 1];
        (void)last;
      }
    }
  }
  std::remove(path.c_str());
  clearAssertState();
  return 0;
}
