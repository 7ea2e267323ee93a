/*
 * Checks how audio outputs ask for sound and how they stop, for the null, capture and ALSA
 * backends. The backend is a global choice made before openAudioOutput(), and the output then
 * calls Counter::fill for each buffer of 1024 stereo frames. The null sink paces those calls by
 * the clock, the capture output waits for the test to ask, and ALSA's own null device takes them
 * unpaced. After close() no more calls may come, which the tests check by reading the counters
 * again.
 */
#include "AudioOutput.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "AudioMusicStreamer.h"
#include "AudioOutputThread.h"
#include "CaptureAudioOutput.h"
#include "LogCapture.h"
#include "SoundFixtures.h"

namespace {

struct Counter {
  std::atomic<int> buffers{0};
  std::atomic<int> frames{0};
  static void fill(int16_t* samples, int frames, void* self) {
    auto* c = static_cast<Counter*>(self);
    // Two samples per frame, left as a rising ramp so that a test can recognise a position: index
    // 2047 is the last of 1024 frames.
    for (int i = 0; i < 2 * frames; ++i) samples[i] = static_cast<int16_t>(i);
    c->frames += frames;
    // Counted last, so whoever sees a buffer counted also sees its frames.
    ++c->buffers;
  }
};

class AudioOutputTest : public testing::Test {
 protected:
  void TearDown() override {
    // The streamer goes before the backend is reset, since it holds an output of the backend under
    // test.
    AudioMusicStreamer::deleteInstance();
    Platform::setAudioBackend(Platform::AudioBackend::Device);
  }
};

TEST_F(AudioOutputTest, NullSinkDeadlinesAreAbsolute) {
  const struct {
    uint32_t start;
    uint64_t buffer;
    // Each deadline is the start plus buffer * 1024000 / 22050, rounded down, and is worked out
    // afresh. Buffer 1000 is due at 46439 ms, where adding up rounded steps of 46 would give
    // 46000. In the last case the 32-bit clock wraps: 0xffffff00 + 464 comes out as 208.
    uint32_t expected;
  } cases[] = {{0, 0, 0},
               {0, 1, 46},
               {0, 2, 92},
               {0, 1000, 46439},
               {100, 22050, 100 + 1024000},
               {0xffffff00u, 10, 0xffffff00u + 464}};
  for (const auto& c : cases)
    EXPECT_EQ(Platform::AudioOutputThread::deadlineMs(c.start, c.buffer), c.expected) << c.buffer;
}

TEST_F(AudioOutputTest, NullSinkTakesBuffersInRealTime) {
  Platform::setAudioBackend(Platform::AudioBackend::Null);
  Counter counter;
  Platform::AudioOutput* out = Platform::openAudioOutput(&Counter::fill, &counter);
  EXPECT_STREQ(out->backendName(), "null");
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  out->close();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Read after close(), so the count is final. For 1.5 s about 33 buffers are expected: one at
  // once and 32.3 periods of 46.4 ms.
  const int taken = counter.buffers.load();
  // One buffer at the start, then one every 1024/22050 s.
  const double expected = 1 + seconds * 22050 / 1024;
  EXPECT_NEAR(taken, expected, 3.0);
  EXPECT_EQ(counter.frames.load(), taken * 1024);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_EQ(counter.buffers.load(), taken);  // closed: never called again
  delete out;
}

TEST_F(AudioOutputTest, CloseAllStopsEveryThread) {
  Platform::setAudioBackend(Platform::AudioBackend::Null);
  Counter a, b;
  Platform::AudioOutput* first = Platform::openAudioOutput(&Counter::fill, &a);
  Platform::AudioOutput* second = Platform::openAudioOutput(&Counter::fill, &b);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  Platform::AudioOutput::closeAll();
  const int countA = a.buffers.load(), countB = b.buffers.load();
  EXPECT_GE(countA, 1);
  EXPECT_GE(countB, 1);
  // Longer than two buffer periods, so a thread still running would have added to its count.
  std::this_thread::sleep_for(std::chrono::milliseconds(120));
  EXPECT_EQ(a.buffers.load(), countA);
  EXPECT_EQ(b.buffers.load(), countB);
  delete first;
  delete second;
}

TEST_F(AudioOutputTest, CaptureIsDrivenByTheTest) {
  Platform::setAudioBackend(Platform::AudioBackend::Capture);
  Counter counter;
  // The cast holds only because the Capture backend was chosen just above.
  auto* out = static_cast<Platform::CaptureAudioOutput*>(Platform::openAudioOutput(&Counter::fill, &counter));
  EXPECT_STREQ(out->backendName(), "capture");
  EXPECT_EQ(counter.buffers.load(), 0);
  const int16_t* samples = out->bufferDone();
  ASSERT_NE(samples, nullptr);
  EXPECT_EQ(samples[2047], 2047);
  EXPECT_EQ(out->buffersDone(), 1);
  out->close();
  // A closed output hands out no buffer and does not call fill, so the count stays at 1.
  EXPECT_EQ(out->bufferDone(), nullptr);
  EXPECT_EQ(counter.buffers.load(), 1);
  delete out;
}

TEST_F(AudioOutputTest, WithoutADeviceStreamsStillEnd) {
  Platform::setAudioBackend(Platform::AudioBackend::Device, "kiv-no-such-device");
  // Starts before the streamer exists, so the message about the missing device is caught whenever
  // the output is opened.
  LogCapture log;
  AudioMusicStreamer* music = AudioMusicStreamer::getInstance();
  const auto bytes = SoundFixtures::wav(1, 22050, std::vector<int16_t>(4410, 500));  // 0.2 s
  music->play(u"short", new AudioSource{bytes.data(), static_cast<unsigned>(bytes.size()), 0}, 0, 0.0f);
  music->setPlaying(u"short", true);
  EXPECT_TRUE(log.contains("Audio: no sound device \"kiv-no-such-device\", playing silently"));
  EXPECT_STREQ(music->audioOutput()->backendName(), "null");
  const auto start = std::chrono::steady_clock::now();
  // A stream that has played out is removed by itself. The 3 s limit keeps a stuck one from
  // hanging the test.
  while (music->hasStream(u"short") && std::chrono::steady_clock::now() - start < std::chrono::seconds(3))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_FALSE(music->hasStream(u"short"));
  // Five buffers of sound at real-time pace (the first is taken at once).
  EXPECT_GT(seconds, 0.12);
  EXPECT_LT(seconds, 2.0);
}

TEST_F(AudioOutputTest, AlsaBackendWritesEveryBuffer) {
  // ALSA's "null" device takes every write at once: the output thread's
  // device road runs without sound hardware (and without pacing).
  Platform::setAudioBackend(Platform::AudioBackend::Device, "null");
  Counter counter;
  Platform::AudioOutput* out = Platform::openAudioOutput(&Counter::fill, &counter);
  EXPECT_STREQ(out->backendName(), "alsa");
  const auto start = std::chrono::steady_clock::now();
  while (counter.buffers.load() < 50 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  out->close();
  EXPECT_GE(counter.buffers.load(), 50);
  // Asked again after the run: the writes have not turned the output into the silent one that a
  // missing device leads to.
  EXPECT_STREQ(out->backendName(), "alsa");
  delete out;
}

}  // namespace
