// The cost of sound: one 44.1 kHz stereo Ogg Vorbis music stream (decoded and
// resampled to 22,050 Hz) plus six effects, WAV or Ogg (the game's effects are
// Ogg), mixed one 1024-frame buffer at a time, beside libvorbis decoding the
// same streams alone. A buffer lasts 1024 / 22,050 s = 46.4 ms, so "per
// buffer" / 46.4 ms is the share of one core used at real time.
//
// Built twice: bench_AudioMixBench (the engine's streamers into the capture
// output) and bench_AudioMixBench_ref (KIV_BENCH_REFERENCE: libvorbis alone on
// the system allocator, linking nothing of the engine; both make the same Ogg
// bytes with the sound fixtures' encoder, and both report the bytes' sum as
// the counter "stream_sum"). The reference decodes every stream whole each
// iteration and reports, as its time, the decoding time of one buffer's
// length of each stream: sum over the streams of time x 46.4 ms / the
// stream's length (the packets' decoding only, see decodeWithLibvorbis). Sound is checked: every mixed buffer
// after the first must have a peak above 64, and every decoded stream a peak above 0.01.
#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SoundFixtures.h"

#ifndef KIV_BENCH_REFERENCE
#include "AudioFxStreamer.h"
#include "AudioMusicStreamer.h"
#include "CaptureAudioOutput.h"
#endif

namespace {

using Bytes = std::vector<uint8_t>;
constexpr double kBufferSeconds = 1024.0 / 22050.0;

const Bytes& music() {
  static const Bytes bytes = [] {
    std::vector<float> mix = SoundFixtures::sine(2, 44100, 44100 * 10, 220.0f, 0.3f);
    const std::vector<float> high = SoundFixtures::sine(2, 44100, 44100 * 10, 1375.0f, 0.2f);
    for (size_t i = 0; i < mix.size(); ++i) mix[i] += high[i] * ((i / 4410) % 2 ? 1.0f : 0.3f);
    return SoundFixtures::ogg(2, 44100, mix, 0.4f);
  }();
  return bytes;
}

// Effect i: 1 or 2 channels at 22,050 Hz, 0.5 s + 3,000 x i frames.
int effectChannels(int i) { return 1 + i % 2; }
int effectFrames(int i) { return 22050 / 2 + 3000 * i; }
float effectPitch(int i) { return 300.0f + 100 * i; }

// The six effects, each made by `make(i)`.
template <class Make>
std::vector<Bytes> sixEffects(Make make) {
  std::vector<Bytes> out;
  for (int i = 0; i < 6; ++i) out.push_back(make(i));
  return out;
}

const std::vector<Bytes>& oggEffects() {
  static const std::vector<Bytes> files = sixEffects([](int i) {
    return SoundFixtures::ogg(
        effectChannels(i), 22050,
        SoundFixtures::sine(effectChannels(i), 22050, effectFrames(i), effectPitch(i), 0.1f), 0.4f);
  });
  return files;
}

// The sum of every byte of the Ogg streams: equal in both programs when they
// decode the same bytes.
double streamSum() {
  double sum = 0;
  for (uint8_t b : music()) sum += b;
  for (const Bytes& e : oggEffects())
    for (uint8_t b : e) sum += b;
  return sum;
}

#ifdef KIV_BENCH_REFERENCE

struct Decoded {
  long frames = 0;
  long rate = 0;
  float peak = 0;
  double seconds = 0;  // from the first audio packet on
};

// libvorbis alone: every packet of the file decoded to float PCM (nothing
// converted or mixed). Only the audio packets are timed: the set-up (copying
// the file in, reading the three headers) is left out, as a looping stream
// pays it once.
Decoded decodeWithLibvorbis(const Bytes& bytes) {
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
  Decoded out;
  bool started = false;
  auto start = std::chrono::steady_clock::now();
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
          start = std::chrono::steady_clock::now();
        }
        continue;
      }
      if (vorbis_synthesis(&vb, &op) == 0) vorbis_synthesis_blockin(&vd, &vb);
      float** pcm;
      int n;
      while ((n = vorbis_synthesis_pcmout(&vd, &pcm)) > 0) {
        // One sample in 64 of the first channel is enough to see sound.
        for (int k = 0; k < n; k += 64) out.peak = std::fmax(out.peak, std::fabs(pcm[0][k]));
        out.frames += n;
        vorbis_synthesis_read(&vd, n);
      }
    }
  }
  out.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  out.rate = vi.rate;
  if (headers == 3) {
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
  }
  if (started) ogg_stream_clear(&os);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  ogg_sync_clear(&oy);
  return out;
}

// Decodes each stream whole per iteration; the iteration's time is one
// buffer's length of every stream.
void decodesPerBuffer(benchmark::State& state, const std::vector<const Bytes*>& streams) {
  bool right = true;
  for (auto _ : state) {
    double seconds = 0;
    for (const Bytes* stream : streams) {
      const Decoded d = decodeWithLibvorbis(*stream);
      right = right && d.frames > 0 && d.rate > 0 && d.peak > 0.01f;
      if (d.frames > 0 && d.rate > 0)
        seconds += d.seconds * kBufferSeconds / (double(d.frames) / double(d.rate));
    }
    state.SetIterationTime(seconds);
  }
  if (!right) state.SkipWithError("a stream decoded to nothing or to silence");
  state.counters["stream_sum"] = streamSum();
}

void BM_LibvorbisMusicAlone(benchmark::State& state) { decodesPerBuffer(state, {&music()}); }

void BM_LibvorbisMusicAndSixOggEffects(benchmark::State& state) {
  std::vector<const Bytes*> streams{&music()};
  for (const Bytes& e : oggEffects()) streams.push_back(&e);
  decodesPerBuffer(state, streams);
}

}  // namespace

// Thirty iterations each: the reported time is a small part of the real one.
BENCHMARK(BM_LibvorbisMusicAlone)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LibvorbisMusicAndSixOggEffects)->UseManualTime()->Iterations(30)->Unit(benchmark::kMicrosecond);

#else

struct Playing {
  Playing(const std::vector<Bytes>& effects, int effectCount) {
    Platform::setAudioBackend(Platform::AudioBackend::Capture);
    AudioMusicStreamer* m = AudioMusicStreamer::getInstance();
    m->play(u"music", new AudioSource{music().data(), static_cast<unsigned>(music().size()), 0}, -1, 0.0f);
    m->setPlaying(u"music", true);
    AudioFxStreamer* fx = AudioFxStreamer::getInstance();
    for (int i = 0; i < effectCount; ++i) {
      const auto& e = effects[i];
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

// The same effects as WAV files.
const std::vector<Bytes>& wavEffects() {
  static const std::vector<Bytes> files = sixEffects([](int i) {
    return SoundFixtures::wav(
        effectChannels(i), 22050,
        SoundFixtures::sine16(effectChannels(i), 22050, effectFrames(i), effectPitch(i), 0.1f));
  });
  return files;
}

// Peak of a mixed buffer's samples.
int peakOf(const int16_t* samples) {
  int peak = 0;
  for (int k = 0; k < Platform::kAudioBufferFrames * Platform::kAudioChannels; ++k)
    peak = std::max(peak, std::abs(int(samples[k])));
  return peak;
}

// One buffer of the music streamer and, with effects, one of the effects
// streamer per iteration; every buffer after the first must hold sound.
void mixes(benchmark::State& state, const std::vector<Bytes>& effects, int effectCount) {
  Playing playing(effects, effectCount);
  long quiet = 0;
  bool first = true;
  for (auto _ : state) {
    const int16_t* m = playing.musicOut->bufferDone();
    const bool musicQuiet = !m || peakOf(m) <= 64;
    bool fxQuiet = false;
    if (playing.fxOut) {
      const int16_t* f = playing.fxOut->bufferDone();
      fxQuiet = !f || peakOf(f) <= 64;
    }
    if (!first) quiet += musicQuiet || fxQuiet;
    first = false;
  }
  if (quiet) state.SkipWithError("a mixed buffer was silent");
  // Seconds per buffer over the buffer's 46.4 ms, in percent.
  state.counters["core_pct"] = benchmark::Counter(
      kBufferSeconds / 100.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["stream_sum"] = streamSum();
}

void BM_MusicOggOnly(benchmark::State& state) { mixes(state, oggEffects(), 0); }
void BM_MusicOggPlusSixWavEffects(benchmark::State& state) { mixes(state, wavEffects(), 6); }
void BM_MusicOggPlusSixOggEffects(benchmark::State& state) { mixes(state, oggEffects(), 6); }

}  // namespace

BENCHMARK(BM_MusicOggOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MusicOggPlusSixWavEffects)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MusicOggPlusSixOggEffects)->Unit(benchmark::kMicrosecond);

#endif
