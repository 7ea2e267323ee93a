// Arbitrary bytes as an Ogg Vorbis sound: open, decode with loops, and the
// mixer over whatever the headers claim.
#include <cstdint>
#include <vector>

#include "AudioMusicStreamer.h"
#include "CaptureAudioOutput.h"
#include "OggReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    Platform::setAudioBackend(Platform::AudioBackend::Capture);
    return true;
  }();
  (void)once;
  std::vector<uint8_t> bytes(data, data + size);
  const unsigned n = static_cast<unsigned>(bytes.size());

  AudioSource source{bytes.data(), n, 0};
  oGG* reader = oGG::create();
  if (reader->open(&source)) {
    int loops = 2;
    for (int i = 0; i < 64; ++i) {
      int want = reader->frameBytes() * (1 + (i * 53) % 2100);
      const int16_t* p = reader->read(&source, &want, &loops);
      if (!p && loops == 0) break;
      reader->advance(want);
    }
  }
  delete reader;

  // Not "RIFF....WAVE", so the streamer reads it as Ogg too.
  AudioMusicStreamer* music = AudioMusicStreamer::getInstance();
  music->play(u"fuzz", new AudioSource{bytes.data(), n, 0}, -1, 3.0f);
  music->setPlaying(u"fuzz", true);
  auto* capture = static_cast<Platform::CaptureAudioOutput*>(music->audioOutput());
  for (int i = 0; i < 4 && music->hasStream(u"fuzz"); ++i) capture->bufferDone();
  music->stop(u"fuzz", 0.0f);
  return 0;
}
