// The cost of sound: one 44.1 kHz stereo Ogg Vorbis music stream (decoded and
// resampled to 22,050 Hz) plus six WAV effects, mixed one 1024-frame buffer at
// a time, beside decoding the same Ogg with libvorbis alone. A buffer lasts
// 1024 / 22,050 s = 46.4 ms, so "per buffer" / 46.4 ms is the share of one
// core used at real time.
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstring>
#include <vector>

#include "AudioFxStreamer.h"
#include "AudioMusicStreamer.h"
#include "CaptureAudioOutput.h"
#include "SoundFixtures.h"

namespace {

const std::vector<uint8_t>& music() {
  static const std::vector<uint8_t> bytes = [] {
    std::vector<float> mix = SoundFixtures::sine(2, 44100, 44100 * 10, 220.0f, 0.3f);
    const std::vector<float> high = SoundFixtures::sine(2, 44100, 44100 * 10, 1375.0f, 0.2f);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += high[i] * ((i / 4410) % 2 ? 1.0f : 0.3f);
    return SoundFixtures::ogg(2, 44100, mix, 0.4f);
  }();
  return bytes;
}

const std::vector<std::vector<uint8_t>>& effects() {
  static const std::vector<std::vector<uint8_t>> files = [] {
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < 6; ++i) {
      const int channels = 1 + i % 2;
      out.push_back(SoundFixtures::wav(channels, 22050,
                                       SoundFixtures::sine16(channels, 22050, 22050 / 2 + 3000 * i, 300.0f + 100 * i,
                                                             0.1f)));
    }
    return out;
  }();
  return files;
}

// libvorbis alone: every packet of the file decoded to float PCM (nothing
// converted or mixed). Returns the frames decoded.
long decodeWithLibvorbis(const std::vector<uint8_t>& bytes) {
  ogg_sync_state oy;
  ogg_stream_state os;
  ogg_page og;
  ogg_packet op;
  vorbis_info vi;
  vorbis_comment vc;
  vorbis_dsp_state vd;
  vorbis_block vb;
  ogg_sync_init(&oy);
  char* buffer = ogg_sync_buffer(&oy, static_cast<long>(bytes.size()));
  std::memcpy(buffer, bytes.data(), bytes.size());
  ogg_sync_wrote(&oy, static_cast<long>(bytes.size()));
  vorbis_info_init(&vi);
  vorbis_comment_init(&vc);
  int headers = 0;
  long frames = 0;
  bool started = false;
  while (ogg_sync_pageout(&oy, &og) == 1) {
    if (!started) {
      ogg_stream_init(&os, ogg_page_serialno(&og));
      started = true;
    }
    ogg_stream_pagein(&os, &og);
    while (ogg_stream_packetout(&os, &op) == 1) {
      if (headers < 3) {
        vorbis_synthesis_headerin(&vi, &vc, &op);
        if (++headers == 3) {
          vorbis_synthesis_init(&vd, &vi);
          vorbis_block_init(&vd, &vb);
        }
        continue;
      }
      if (vorbis_synthesis(&vb, &op) == 0) vorbis_synthesis_blockin(&vd, &vb);
      float** pcm;
      int n;
      while ((n = vorbis_synthesis_pcmout(&vd, &pcm)) > 0) {
        benchmark::DoNotOptimize(pcm[0][0]);
        frames += n;
        vorbis_synthesis_read(&vd, n);
      }
    }
  }
  if (headers == 3) {
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
  }
  if (started) ogg_stream_clear(&os);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  ogg_sync_clear(&oy);
  return frames;
}

// Per buffer of 1024 output frames = 2048 frames of the 44.1 kHz source.
void BM_LibvorbisDecodeAlone(benchmark::State& state) {
  const auto& bytes = music();
  long frames = 0;
  for (auto _ : state) frames = decodeWithLibvorbis(bytes);
  state.counters["per_buffer"] =
      benchmark::Counter(static_cast<double>(frames) / 2048.0,
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LibvorbisDecodeAlone)->Unit(benchmark::kMillisecond);

struct Playing {
  explicit Playing(int effectCount) {
    Platform::setAudioBackend(Platform::AudioBackend::Capture);
    AudioMusicStreamer* m = AudioMusicStreamer::getInstance();
    m->play(u"music", new AudioSource{music().data(), static_cast<unsigned>(music().size()), 0}, -1, 0.0f);
    m->setPlaying(u"music", true);
    AudioFxStreamer* fx = AudioFxStreamer::getInstance();
    for (int i = 0; i < effectCount; ++i) {
      const auto& e = effects()[i];
      const KivWString name = KivWString("fx") + static_cast<float>(i);
      fx->play(name, new AudioSource{e.data(), static_cast<unsigned>(e.size()), 0}, -1, 0.0f);
      fx->setPlaying(name, true);
    }
    musicOut = static_cast<Platform::CaptureAudioOutput*>(m->audioOutput());
    fxOut = effectCount ? static_cast<Platform::CaptureAudioOutput*>(fx->audioOutput()) : nullptr;
  }
  ~Playing() {
    AudioFxStreamer::deleteInstance();
    AudioMusicStreamer::deleteInstance();
  }
  Platform::CaptureAudioOutput* musicOut;
  Platform::CaptureAudioOutput* fxOut;
};

// Decode + resample + mix of the music, and the six effects on their own
// streamer: each iteration is one buffer of each streamer.
void BM_MusicOggPlusSixWavEffects(benchmark::State& state) {
  Playing playing(6);
  for (auto _ : state) {
    benchmark::DoNotOptimize(playing.musicOut->bufferDone());
    benchmark::DoNotOptimize(playing.fxOut->bufferDone());
  }
  // Seconds per buffer over the buffer's 46.4 ms, in percent.
  state.counters["core_pct"] = benchmark::Counter(
      (1024.0 / 22050.0) / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_MusicOggPlusSixWavEffects)->Unit(benchmark::kMicrosecond);

void BM_MusicOggOnly(benchmark::State& state) {
  Playing playing(0);
  for (auto _ : state) benchmark::DoNotOptimize(playing.musicOut->bufferDone());
}
BENCHMARK(BM_MusicOggOnly)->Unit(benchmark::kMicrosecond);

}  // namespace
