/*
 * Tests the mixer below the audio manager: sources go in by name, buffers come out of a capture
 * output, and the samples are checked against values worked out by hand. Playing a name creates a
 * paused stream, setPlaying starts it, and pulling buffers moves it on until its data or its fade
 * runs out and the streamer drops it. Sources are read in place, so the fixture holds their bytes
 * until the streamers are gone. The storm test at the end uses the null backend instead and checks
 * no samples.
 */
#include "AudioMusicStreamer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "AudioFxStreamer.h"
#include "CaptureAudioOutput.h"
#include "LogCapture.h"
#include "OggReader.h"
#include "SoundFixtures.h"

namespace {

// Works out at 1024 frames, which the buffer counts below rely on: 22,050 frames are 21.5 buffers.
constexpr int kFrames = Platform::kAudioBufferFrames;
using Buffer = std::vector<int16_t>;

class Streamer : public testing::Test {
 protected:
  void SetUp() override { Platform::setAudioBackend(Platform::AudioBackend::Capture); }
  // Deletes the streamers while m_data still exists; the fixture's members are destroyed after
  // this returns.
  void TearDown() override {
    AudioFxStreamer::deleteInstance();
    AudioMusicStreamer::deleteInstance();
    Platform::setAudioBackend(Platform::AudioBackend::Device);
  }

  AudioMusicStreamer* music() { return AudioMusicStreamer::getInstance(); }

  // Keeps the bytes alive for the test (streams read them in place).
  const std::vector<uint8_t>& keep(std::vector<uint8_t> bytes) {
    // Each block has its own heap allocation, so a reference returned earlier stays valid when
    // m_data grows. A test may hold several at once.
    m_data.push_back(std::make_unique<std::vector<uint8_t>>(std::move(bytes)));
    return *m_data.back();
  }

  // The streamer takes over the AudioSource; nothing here deletes it. Loops of 0 play one pass, n
  // plays n passes and -1 repeats without end. The fade is a gain change per second, so 2.0 takes
  // half a second, and 0 starts at full gain. Without start the stream stays paused.
  void play(AudioMusicStreamer* s, const char16_t* name, const std::vector<uint8_t>& bytes, int loops = 0,
            float fade = 0.0f, bool start = true) {
    const auto& kept = keep(bytes);
    s->play(name, new AudioSource{kept.data(), static_cast<unsigned>(kept.size()), 0}, loops, fade);
    if (start) s->setPlaying(name, true);
  }

  // Mixes one buffer on request and copies it. The cast holds just for the capture backend, so the
  // storm test must not call this.
  Buffer next(AudioMusicStreamer* s) {
    auto* capture = static_cast<Platform::CaptureAudioOutput*>(s->audioOutput());
    const int16_t* p = capture->bufferDone();
    return Buffer(p, p + 2 * kFrames);
  }
  Buffer next() { return next(music()); }

  std::vector<std::unique_ptr<std::vector<uint8_t>>> m_data;
};

// Sample value is i * scale + 7 * c, so the right channel lies 7 above the left and swapped
// channels show. The modulo keeps long ramps inside 16 bits.
std::vector<int16_t> ramp(int channels, int frames, int scale = 1) {
  std::vector<int16_t> out;
  for (int i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c) out.push_back(static_cast<int16_t>((i * scale + c * 7) % 30000));
  return out;
}

bool allZero(const Buffer& b) {
  return std::all_of(b.begin(), b.end(), [](int16_t v) { return v == 0; });
}

// The output runs at 22050, so output frame j reads source position j * rate / 22050. At 11025
// with steps of 2, frame 3 falls halfway between source frames 1 and 2, and (2 + 4) / 2 = 3. At
// 44100 with steps of 3, frame 5 reads source frame 10, which holds 30.
TEST_F(Streamer, GoldenBuffersOfOneStream) {
  const struct {
    const char* what;
    int channels;
    int rate;
    int scale;
    // Expected left and right of output frame j (over three buffers).
    int (*left)(int j);
    int (*right)(int j);
  } cases[] = {
      {"mono 22050: L = R = source", 1, 22050, 1, [](int j) { return j; }, [](int j) { return j; }},
      {"stereo 22050 passes through", 2, 22050, 1, [](int j) { return j; }, [](int j) { return j + 7; }},
      {"stereo 44100 takes every second frame", 2, 44100, 1, [](int j) { return 2 * j; },
       [](int j) { return 2 * j + 7; }},
      {"mono 11025 interpolates halfway", 1, 11025, 2, [](int j) { return j; }, [](int j) { return j; }},
      {"mono 44100 with steps of 3", 1, 44100, 3, [](int j) { return 6 * j; }, [](int j) { return 6 * j; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    play(music(), u"tone", SoundFixtures::wav(c.channels, c.rate, ramp(c.channels, 9000, c.scale)));
    for (int b = 0; b < 3; ++b) {
      const Buffer out = next();
      for (int i = 0; i < kFrames; ++i) {
        // Counts on across buffers, so a source position lost or rounded at a buffer's edge fails
        // the comparison.
        const int j = b * kFrames + i;
        ASSERT_EQ(out[2 * i], c.left(j)) << "frame " << j;
        ASSERT_EQ(out[2 * i + 1], c.right(j)) << "frame " << j;
      }
    }
    music()->stop(u"tone", 0);
  }
}

// Decodes the file once with a bare reader, then expects the mixer to output every second decoded
// frame unchanged.
TEST_F(Streamer, OggAt44100IsDownsampledFromTheDecodedSamples) {
  const auto bytes = SoundFixtures::ogg(2, 44100, SoundFixtures::sine(2, 44100, 20000, 500, 0.6f));
  std::vector<int16_t> decoded;
  {
    AudioSource source{bytes.data(), static_cast<unsigned>(bytes.size()), 0};
    oGG* reader = oGG::create();
    ASSERT_TRUE(reader->open(&source));
    // The request is in bytes. The read overwrites it with the number of bytes delivered, so it is
    // set again for each round, and half of it is the sample count.
    int loops = 0, want = 8192;
    while (const int16_t* p = reader->read(&source, &want, &loops)) {
      decoded.insert(decoded.end(), p, p + want / 2);
      // Consumes what was read; the reader hands out its own buffer and moves on when told to.
      reader->advance(want);
      want = 8192;
    }
    delete reader;
  }
  play(music(), u"ogg", bytes);
  for (int b = 0; b < 4; ++b) {
    const Buffer out = next();
    for (int i = 0; i < kFrames; ++i) {
      // k is the source frame. Frame 5 of buffer 1 is output frame 1029 and source frame 2058,
      // whose samples are 4116 and 4117 in the decoded data.
      const size_t k = 2 * (b * kFrames + i);
      ASSERT_EQ(out[2 * i], decoded[2 * k]) << k;
      ASSERT_EQ(out[2 * i + 1], decoded[2 * k + 1]) << k;
    }
  }
}

// 30000 + 30000 would wrap to a negative number in 16 bits, so the sum has to be limited before it
// is stored. The last case lands exactly on 32767 and needs no limiting.
TEST_F(Streamer, SumsSaturate) {
  const struct {
    int16_t a, b;
    int16_t expected;
  } cases[] = {{30000, 30000, 32767}, {-30000, -30000, -32768}, {30000, -30000, 0}, {20000, 12767, 32767}};
  for (const auto& c : cases) {
    play(music(), u"a", SoundFixtures::wav(1, 22050, std::vector<int16_t>(4096, c.a)));
    play(music(), u"b", SoundFixtures::wav(1, 22050, std::vector<int16_t>(4096, c.b)));
    const Buffer out = next();
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [&](int16_t v) { return v == c.expected; }))
        << c.a << " + " << c.b << " gave " << out[0];
    music()->stop(u"a", 0);
    music()->stop(u"b", 0);
  }
}

TEST_F(Streamer, FadeInReachesFullGainAfterElevenBuffersWithoutOvershoot) {
  // A speed of 2.0 reaches full gain after 11,025 frames, or 10.8 buffers. Ten buffers are 10,240
  // frames and still fall short; the eleventh, b == 10, ends at full level.
  play(music(), u"fade", SoundFixtures::wav(1, 22050, std::vector<int16_t>(40 * kFrames, 16384)), 0, 2.0f);
  int previous = 0;
  for (int b = 0; b < 14; ++b) {
    const Buffer out = next();
    for (int16_t v : out) {
      // The previous value is kept from one buffer to the next, so a gain that drops back at a
      // buffer's edge is caught too.
      ASSERT_GE(v, previous) << "buffer " << b;  // rises smoothly, never back
      ASSERT_LE(v, 16384) << "buffer " << b;
      previous = v;
    }
    if (b < 10) {
      EXPECT_LT(out.back(), 16384) << b;
    } else if (b == 10) {
      EXPECT_EQ(out.back(), 16384);
    }
  }
  EXPECT_EQ(previous, 16384);
  // The first buffer starts at silence.
  music()->stop(u"fade", 0);
}

TEST_F(Streamer, StopAtOnceAndWithAFade) {
  play(music(), u"s", SoundFixtures::wav(1, 22050, std::vector<int16_t>(100 * kFrames, 8000)));
  EXPECT_EQ(next()[0], 8000);
  EXPECT_TRUE(music()->stop(u"s", 0));
  EXPECT_FALSE(music()->hasStream(u"s"));
  EXPECT_TRUE(allZero(next()));
  // Stopping a name that is not held returns false, with or without a fade.
  EXPECT_FALSE(music()->stop(u"s", 0));
  EXPECT_FALSE(music()->stop(u"unknown", 1.0f));

  play(music(), u"s", SoundFixtures::wav(1, 22050, std::vector<int16_t>(100 * kFrames, 8000)));
  next();
  EXPECT_TRUE(music()->stop(u"s", 1.0f));  // one second
  int buffers = 0;
  int previous = 8000;
  // The limit of 100 ends the test if the stream is not dropped.
  while (music()->hasStream(u"s") && buffers < 100) {
    const Buffer out = next();
    for (size_t i = 0; i < out.size(); i += 2) {
      ASSERT_LE(out[i], previous);
      previous = out[i];
    }
    ++buffers;
  }
  // 22,050 frames of fade are 21.5 buffers; the stream goes at the next one.
  EXPECT_EQ(buffers, 23);
  // The fade runs out inside the 22nd buffer, so the last one is silent.
  EXPECT_EQ(previous, 0);
}

// Three passes of 1500 frames are 4500, and six buffers hold 6144. Frame 1500 must be the first
// sample again, with no silent frame at the seam, and the frames from 4500 on must be zero.
TEST_F(Streamer, LoopsPlayWholePassesWithoutAGap) {
  const auto pass = ramp(1, 1500, 5);
  play(music(), u"loop", SoundFixtures::wav(1, 22050, pass), 3);
  std::vector<int16_t> left;
  for (int b = 0; b < 6; ++b) {
    const Buffer out = next();
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  }
  for (size_t j = 0; j < 3 * pass.size(); ++j) ASSERT_EQ(left[j], pass[j % pass.size()]) << j;
  for (size_t j = 3 * pass.size(); j < left.size(); ++j) ASSERT_EQ(left[j], 0) << j;
  EXPECT_FALSE(music()->hasStream(u"loop"));

  // Endless loops keep going; a resampled loop keeps its pace across the seam.
  play(music(), u"loop", SoundFixtures::wav(1, 44100, ramp(1, 1000, 4)), -1);
  left.clear();
  for (int b = 0; b < 4; ++b) {
    const Buffer out = next();
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
  }
  // Output frame j reads source frame 2 * j modulo 1000. Frame 499 reads 998 and gives 3992, frame
  // 500 reads 0, and frame 501 reads 2 and gives 8.
  for (size_t j = 0; j < left.size(); ++j) ASSERT_EQ(left[j], ((2 * j) % 1000) * 4) << j;
  EXPECT_TRUE(music()->hasStream(u"loop"));
}

TEST_F(Streamer, VerySlowSourceStaysBetweenItsSamples) {
  // 14 Hz: one buffer covers less than one source frame, so the end of the
  // data arrives while output frames still sit inside the last frame.
  play(music(), u"slow", SoundFixtures::wav(1, 14, {1000, 3000, 2000}), 2);
  int frames = 0;
  // Gives up after 40 seconds of output.
  while (music()->hasStream(u"slow") && frames < 40 * 22050) {
    const Buffer out = next();
    // Interpolation can't leave the range of the samples, so a value outside it would come from
    // beyond the data. Zero is the silence after the end.
    for (int16_t v : out) ASSERT_TRUE(v == 0 || (v >= 1000 && v <= 3000)) << v << " at " << frames;
    frames += kFrames;
  }
  // Two passes of three frames at 22050 / 14 output frames each.
  EXPECT_NEAR(frames, 2 * 3 * 22050 / 14, 2 * kFrames);
}

TEST_F(Streamer, OneSecondEndsAfterTwentyTwoBuffers) {
  play(music(), u"sec", SoundFixtures::wav(1, 22050, std::vector<int16_t>(22050, 1000)));
  int buffers = 0;
  while (music()->hasStream(u"sec") && buffers < 100) {
    next();
    ++buffers;
  }
  // The data ends halfway through the 22nd buffer and the stream goes in that same call, unlike a
  // fade, which takes one buffer more.
  EXPECT_EQ(buffers, 22);
}

TEST_F(Streamer, PausedStreamsGiveZerosAndKeepTheirPlace) {
  play(music(), u"a", SoundFixtures::wav(1, 22050, ramp(1, 8000)));
  play(music(), u"b", SoundFixtures::wav(1, 22050, ramp(1, 8000)), 0, 0.0f, false);  // never started
  // Just a is heard; b would have added another 5.
  EXPECT_EQ(next()[2 * 5], 5);
  music()->pauseAll(true);
  EXPECT_TRUE(allZero(next()));
  EXPECT_TRUE(allZero(next()));
  music()->pauseAll(false);
  // Unpausing applies to every stream, including one that was never started.
  const Buffer out = next();  // both now play: a from where it was, b from its start
  EXPECT_EQ(out[0], kFrames + 0);
  // At frame 10, a has reached kFrames + 10, because the two silent buffers did not move it, and b
  // adds 10.
  EXPECT_EQ(out[2 * 10], kFrames + 10 + 10);
  EXPECT_TRUE(music()->setPlaying(u"a", false));
  EXPECT_FALSE(music()->setPlaying(u"none", false));
  // With a paused, b alone goes on from its second buffer.
  EXPECT_EQ(next()[2 * 10], kFrames + 10);
}

TEST_F(Streamer, PlayingAHeldNameReplacesTheFadingStream) {
  play(music(), u"m", SoundFixtures::wav(1, 22050, std::vector<int16_t>(50 * kFrames, 4000)));
  next();
  // A half-second fade, about 11 buffers. The 20 buffers read below go past its end.
  music()->stop(u"m", 2.0f);
  next();
  play(music(), u"m", SoundFixtures::wav(1, 22050, std::vector<int16_t>(50 * kFrames, 3000)));
  EXPECT_EQ(music()->streamCount(), 1);
  const Buffer out = next();
  // An exact 3000 rules out both a remainder of the old 4000 and a gain taken over from its fade.
  EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](int16_t v) { return v == 3000; }));
  for (int b = 0; b < 20; ++b) next();
  EXPECT_TRUE(music()->hasStream(u"m"));  // not the old stream's fade
}

// A gain of 0 mutes the output but keeps the stream, so the last case is heard again at 10000 *
// 0.25 = 2500.
TEST_F(Streamer, OutputGainScalesEverything) {
  play(music(), u"g", SoundFixtures::wav(1, 22050, std::vector<int16_t>(8 * kFrames, 10000)));
  const struct {
    float gain;
    int16_t expected;
  } cases[] = {{1.0f, 10000}, {0.5f, 5000}, {0.0f, 0}, {0.25f, 2500}};
  for (const auto& c : cases) {
    music()->setGain(c.gain);
    EXPECT_EQ(next()[100], c.expected) << c.gain;
  }
}

TEST_F(Streamer, DataThatDoesNotOpenGivesASilentStreamThatEnds) {
  LogCapture log;
  // Bytes that aren't a WAV file are tried as Ogg. The endless loop count matters: a source that
  // gives no data must still end instead of being rewound for ever.
  play(music(), u"bad", std::vector<uint8_t>(3000, 0x13), -1);
  EXPECT_TRUE(log.contains("Ogg: not an Ogg stream"));
  EXPECT_TRUE(music()->hasStream(u"bad"));
  EXPECT_TRUE(allZero(next()));
  EXPECT_FALSE(music()->hasStream(u"bad"));
}

TEST_F(Streamer, ReleasingDataStopsItsStreamsOnBothStreamers) {
  const auto& shared = keep(SoundFixtures::wav(1, 22050, std::vector<int16_t>(8 * kFrames, 1000)));
  const auto& other = keep(SoundFixtures::wav(1, 22050, std::vector<int16_t>(8 * kFrames, 7)));
  AudioMusicStreamer* fx = AudioFxStreamer::getInstance();
  music()->play(u"m", new AudioSource{shared.data(), static_cast<unsigned>(shared.size()), 0}, 0, 1.0f);
  music()->stop(u"m", 1.0f);  // fading out, still reading the bytes
  // Left paused on purpose. A paused stream holds a pointer to the bytes as well, so it has to go
  // too.
  fx->play(u"a", new AudioSource{shared.data(), static_cast<unsigned>(shared.size()), 0}, 0, 0);
  fx->play(u"b", new AudioSource{other.data(), static_cast<unsigned>(other.size()), 0}, 0, 0);
  fx->setPlaying(u"b", true);
  // Finds streams by the memory they read, not by name, and on both streamers. The stream b reads
  // another block and plays on.
  stopAudioStreamsReading(shared.data(), shared.size());
  EXPECT_EQ(music()->streamCount(), 0);
  EXPECT_FALSE(fx->hasStream(u"a"));
  EXPECT_TRUE(fx->hasStream(u"b"));
  EXPECT_EQ(next(fx)[0], 7);
  EXPECT_STREQ(fx->getClassName(), "AudioFxStreamer");
  EXPECT_STREQ(music()->getClassName(), "AudioMusicStreamer");
}

TEST_F(Streamer, PlayStopPauseStormAgainstTheMixerThread) {
  // Set before the first music() call, so that the streamer is created with this backend.
  Platform::setAudioBackend(Platform::AudioBackend::Null);
  const auto& wav = keep(SoundFixtures::wav(2, 44100, ramp(2, 3000)));
  const auto& ogg = keep(SoundFixtures::ogg(1, 22050, SoundFixtures::sine(1, 22050, 3000, 440, 0.5f)));
  const char16_t* names[] = {u"a", u"b", u"c", u"d"};
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
  // The steps 3, 4 and 5 share no factor, so within 60 rounds each format meets each name and each
  // action. Passing means that the calls ran against the mixer without a crash or a hang.
  for (int i = 0; std::chrono::steady_clock::now() < until; ++i) {
    const auto& bytes = (i % 3) ? wav : ogg;
    const char16_t* name = names[i % 4];
    switch (i % 5) {
      case 0:
      case 1:
        // Loops run from -1 to 2 and are tied to the name: a is the endless one.
        music()->play(name, new AudioSource{bytes.data(), static_cast<unsigned>(bytes.size()), 0}, i % 4 - 1,
                      (i % 2) ? 5.0f : 0.0f);
        music()->setPlaying(name, true);
        break;
      case 2:
        music()->stop(name, (i % 2) ? 10.0f : 0.0f);
        break;
      case 3:
        music()->pauseAll(i % 2);
        break;
      case 4:
        music()->setGain((i % 10) / 10.0f);
        break;
    }
    // A short sleep now and then lets the mixer get in between the calls.
    if (i % 16 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Confirms that the storm really ran on the null output.
  EXPECT_STREQ(music()->audioOutput()->backendName(), "null");
}

}  // namespace
