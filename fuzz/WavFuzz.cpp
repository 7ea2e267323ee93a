// Arbitrary bytes as a WAV sound: the header walk, the reader with loops, and
// the mixer over whatever rate and channel count the header claims.
#include <cstdint>
#include <cstring>
#include <vector>

#include "AudioMusicStreamer.h"
#include "CaptureAudioOutput.h"
#include "KivAssert.h"
#include "WavReader.h"

namespace {
void ignoreAssertion(const char*, const char*, int) {}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    setAssertReporter(&ignoreAssertion);  // 8-bit files raise the author assertion
    Platform::setAudioBackend(Platform::AudioBackend::Capture);
    return true;
  }();
  (void)once;
  // A copy of exactly `size` bytes, so that any over-read is caught.
  std::vector<uint8_t> bytes(data, data + size);
  const unsigned n = static_cast<unsigned>(bytes.size());
  WaveFormat format{};
  parseWaveHeader(bytes.data(), n, &format);

  AudioSource source{bytes.data(), n, 0};
  wAV* reader = wAV::create();
  if (reader->open(&source)) {
    int loops = 2;
    for (int i = 0; i < 64; ++i) {
      int want = 4 * (1 + (i * 37) % 700);
      const int16_t* p = reader->read(&source, &want, &loops);
      if (!p && loops == 0) break;
      volatile int16_t sink = 0;
      for (int k = 0; p && k < want / 2; ++k) sink = static_cast<int16_t>(sink + p[k]);
      reader->advance(want - (i % 3) * 2);
    }
  }
  delete reader;

  AudioMusicStreamer* music = AudioMusicStreamer::getInstance();
  music->play(u"fuzz", new AudioSource{bytes.data(), n, 0}, 3, 0.0f);
  music->setPlaying(u"fuzz", true);
  auto* capture = static_cast<Platform::CaptureAudioOutput*>(music->audioOutput());
  for (int i = 0; i < 6 && music->hasStream(u"fuzz"); ++i) capture->bufferDone();
  music->stop(u"fuzz", 0.0f);
  clearAssertState();
  return 0;
}
