/*
 * Drives the audio manager with a capture output in place of a sound device, so a buffer is mixed
 * when a test asks for one and its samples can be compared exactly. Sound bytes come from a global
 * map through the lookup hook; the manager turns names into streams on the effects or the music
 * streamer, and the tests read those streamers' output. Most data is a ramp or a constant, so one
 * sample tells which stream is heard, from which frame and at what gain. The backend and the hook
 * must be in place before the first sound is played.
 */
#include "AudioManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AudioFxStreamer.h"
#include "AudioMusicStreamer.h"
#include "CaptureAudioOutput.h"
#include "EventManager.h"
#include "LogCapture.h"
#include "SoundFixtures.h"

namespace {

// One output buffer, counted in stereo frames. Samples are interleaved, so the left sample of
// frame i sits at index 2 * i.
constexpr int kFrames = Platform::kAudioBufferFrames;

// Streams read these bytes in place. A map leaves its entries where they are when others are
// added, but clearing it or assigning to a name again frees bytes that a stream may still point
// to, so stop the sound first.
std::map<std::string, std::vector<uint8_t>> g_resources;

// Lends a pointer into the map without giving up ownership. A miss returns false and leaves both
// outputs as they were.
bool lookup(const KivWString& name, const void** data, unsigned int* size) {
  auto it = g_resources.find(KivWStringToChar(name).c_str());
  if (it == g_resources.end()) return false;
  *data = it->second.data();
  *size = static_cast<unsigned>(it->second.size());
  return true;
}

// Frame i holds start + i, so at the output rate of 22050 a sample's value is its frame number.
// Long ramps pass 32767 and wrap; the tests look at the early frames.
std::vector<uint8_t> rampWav(int frames, int start = 0) {
  std::vector<int16_t> s;
  for (int i = 0; i < frames; ++i) s.push_back(static_cast<int16_t>(start + i));
  return SoundFixtures::wav(1, 22050, s);
}

class AudioManagerTest : public testing::Test {
 protected:
  // The capture backend is chosen before any streamer exists, because next() casts the streamer's
  // output to the capture type without a check.
  void SetUp() override {
    Platform::setAudioBackend(Platform::AudioBackend::Capture);
    AudioManager::setResourceLookup(&lookup);
    g_resources.clear();
  }
  // Shutdown deletes both streamers, so no stream is left reading the map when it is cleared at
  // the end. The event manager goes afterwards, since the audio manager is one of its tasks.
  void TearDown() override {
    AudioManager::shutdown();
    EventManager::deleteInstance();
    AudioManager::setResourceLookup(nullptr);
    Platform::setAudioBackend(Platform::AudioBackend::Device);
    g_resources.clear();
  }
  AudioManager* audio() { return AudioManager::getInstance(); }
  AudioMusicStreamer* fx() { return AudioFxStreamer::getInstance(); }
  AudioMusicStreamer* music() { return AudioMusicStreamer::getInstance(); }
  // Has the capture output mix one more buffer and copies it, which moves the playing streams on
  // by kFrames frames. Two calls in a row therefore give consecutive stretches of sound.
  static std::vector<int16_t> next(AudioMusicStreamer* s) {
    const int16_t* p = static_cast<Platform::CaptureAudioOutput*>(s->audioOutput())->bufferDone();
    return std::vector<int16_t>(p, p + 2 * kFrames);
  }
};

TEST_F(AudioManagerTest, IsATaskOfTheEventManager) {
  AudioManager* manager = audio();
  EXPECT_EQ(AudioManager::getInstance(), manager);
  EXPECT_TRUE(EventManager::getInstance()->hasTask(manager));
  EXPECT_STREQ(manager->getClassName(), "AudioManager");
  // Gives the effects streamer a reason to exist, so that the shutdown below has something to
  // delete.
  audio()->setFxVolume(1.0f);
  EXPECT_NE(AudioFxStreamer::existingInstance(), nullptr);
  AudioManager::shutdown();
  EXPECT_EQ(AudioFxStreamer::existingInstance(), nullptr);
  EXPECT_EQ(AudioMusicStreamer::existingInstance(), nullptr);
  EXPECT_EQ(AudioManager::existingInstance(), nullptr);
}

// A request ending in .wav tries the same name with .ogg first and falls back to the name as
// given. The stream is held under the name that was found, which is what hasStream checks.
TEST_F(AudioManagerTest, WavNamesPlayTheirOggTwinFirst) {
  const struct {
    const char* what;
    std::vector<std::string> loaded;
    const char* request;
    const char* played;  // null: nothing
  } cases[] = {
      {"both loaded", {"Sound/Click1.wav", "Sound/Click1.ogg"}, "Sound/Click1.wav", "Sound/Click1.ogg"},
      {"only the wav", {"Sound/Click1.wav"}, "Sound/Click1.wav", "Sound/Click1.wav"},
      {"only the ogg", {"Sound/Click1.ogg"}, "Sound/Click1.wav", "Sound/Click1.ogg"},
      {"neither", {}, "Sound/Click1.wav", nullptr},
      {"other endings have no twin", {"Sound/Click1.ogg"}, "Sound/Click1.mp3", nullptr},
      {"an ogg name is itself", {"Sound/Click1.ogg"}, "Sound/Click1.ogg", "Sound/Click1.ogg"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    g_resources.clear();
    // The Ogg twin is the same tone as WAV data here: the names tell them apart.
    for (const auto& name : c.loaded) g_resources[name] = rampWav(4 * kFrames);
    LogCapture log;
    audio()->playSound(c.request, 0, 0);
    EXPECT_EQ(fx()->streamCount(), c.played ? 1 : 0);
    if (c.played) {
      EXPECT_TRUE(fx()->hasStream(c.played));
      // Frame 9 of the ramp is 9. A paused stream would give 0 here, which is why frame 0 would
      // prove nothing.
      EXPECT_EQ(next(fx())[2 * 9], 9);  // unpaused at once
    }
    // A sound that is not found stays silent in the log too, unlike missing music.
    EXPECT_TRUE(log.messages().empty());
    // Stops by the requested name, although the stream may be held under its .ogg twin.
    audio()->stopSound(c.request, 0, 0);
    EXPECT_EQ(fx()->streamCount(), 0);
  }
}

TEST_F(AudioManagerTest, PlayingASoundAgainRestartsIt) {
  g_resources["Sound/Tick.wav"] = rampWav(8 * kFrames);
  audio()->playSound("Sound/Tick.wav", 0, 0);
  next(fx());
  // The second buffer begins at frame kFrames, so the sound is known to be under way before it is
  // played again.
  EXPECT_EQ(next(fx())[0], kFrames);
  audio()->playSound("Sound/Tick.wav", 0, 0);
  EXPECT_EQ(fx()->streamCount(), 1);
  // Back at frame 3. A stream that had simply gone on would give 2 * kFrames + 3.
  EXPECT_EQ(next(fx())[2 * 3], 3);
}

TEST_F(AudioManagerTest, SecondTrackStopsTheFirstAtOnce) {
  g_resources["Music/A.ogg"] = rampWav(40 * kFrames);
  // Starts at 1000 so that B's first sample can't be mistaken for silence or for the start of A.
  g_resources["Music/B.ogg"] = rampWav(40 * kFrames, 1000);
  audio()->playMusic("Music/A.ogg", -1, 2000);  // still fading in
  next(music());
  audio()->playMusic("Music/B.ogg", -1, 0);
  EXPECT_FALSE(music()->hasStream("Music/A.ogg"));
  EXPECT_FALSE(audio()->isPlayingMusic("Music/A.ogg"));
  EXPECT_TRUE(audio()->isPlayingMusic("Music/B.ogg"));
  // An exact 1000 also shows that nothing of A is mixed in, as any remainder of it would be added
  // to B's sample.
  EXPECT_EQ(next(music())[0], 1000);  // B alone, at full gain
}

// The first play starts the track, the second passes without a word, and the third and fourth log
// one message each. Stopping the track resets this count.
TEST_F(AudioManagerTest, RepeatedPlayIsLoggedFromTheSecondRepeat) {
  g_resources["Music/A.ogg"] = rampWav(40 * kFrames);
  LogCapture log;
  audio()->playMusic("Music/A.ogg", -1, 0);
  audio()->playMusic("Music/A.ogg", -1, 0);
  EXPECT_TRUE(log.messages().empty());
  audio()->playMusic("Music/A.ogg", -1, 0);
  audio()->playMusic("Music/A.ogg", -1, 0);
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"Already playing music: Music/A.ogg",
                                                      "Already playing music: Music/A.ogg"}));
  EXPECT_EQ(music()->streamCount(), 1);
  // After a stop the first repeat is silent again.
  audio()->stopMusic("Music/A.ogg", 0, false);
  log.clear();
  audio()->playMusic("Music/A.ogg", -1, 0);
  audio()->playMusic("Music/A.ogg", -1, 0);
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(AudioManagerTest, MissingMusicIsLogged) {
  LogCapture log;
  audio()->playMusic("Music/None.ogg", 0, 0);
  // Both steps report, in this order: first the lookup, then the play that depended on it.
  EXPECT_EQ(log.messages(), (std::vector<std::string>{"Couldn't load music from resource: Music/None.ogg",
                                                      "Couldn't play music: Music/None.ogg"}));
  // A failed start leaves no name behind, so the stop below has nothing to report even with its
  // flag set.
  EXPECT_FALSE(audio()->isPlayingMusic("Music/None.ogg"));
  log.clear();
  audio()->stopMusic("Music/None.ogg", 0, true);  // never started: silent
  audio()->stopSound("Sound/None.wav", 0, 0);
  EXPECT_TRUE(log.messages().empty());
}

TEST_F(AudioManagerTest, StopMissingFromTheStreamerReportsOnRequest) {
  g_resources["Music/A.ogg"] = rampWav(40 * kFrames);
  // The second round plays the same name again, which works because the map still holds the bytes;
  // just the streams were stopped.
  for (bool report : {true, false}) {
    audio()->playMusic("Music/A.ogg", 0, 0);
    // The resource goes: its streams stop, the manager still holds the name.
    stopAudioStreamsReading(g_resources["Music/A.ogg"].data(), g_resources["Music/A.ogg"].size());
    LogCapture log;
    audio()->stopMusic("Music/A.ogg", 0, report);
    EXPECT_EQ(log.contains("music not loaded: Music/A.ogg"), report);
    // The name is forgotten with or without the report.
    EXPECT_FALSE(audio()->isPlayingMusic("Music/A.ogg"));
  }
}

TEST_F(AudioManagerTest, FadeOutThenPlayAgainStartsANewStream) {
  // A constant level makes a change of gain visible in any sample.
  g_resources["Music/A.ogg"] = SoundFixtures::wav(1, 22050, std::vector<int16_t>(60 * kFrames, 2000));
  audio()->playMusic("Music/A.ogg", -1, 0);
  next(music());
  // 500 ms is 11,025 frames, a little under 11 buffers. The 20 buffers read at the end outlast it,
  // so a fade carried over to the new stream would show.
  audio()->stopMusic("Music/A.ogg", 500, false);
  // The manager drops the name as soon as the fade begins, while the streamer keeps the stream
  // until the fade is over.
  EXPECT_FALSE(audio()->isPlayingMusic("Music/A.ogg"));
  next(music());
  EXPECT_TRUE(music()->hasStream("Music/A.ogg"));  // fading
  audio()->playMusic("Music/A.ogg", -1, 0);
  EXPECT_EQ(music()->streamCount(), 1);
  for (int b = 0; b < 20; ++b) {
    const auto out = next(music());
    ASSERT_EQ(out[0], 2000) << b;  // the new stream at full gain, not the fade
  }
}

TEST_F(AudioManagerTest, VolumesBecomeStreamerGains) {
  const struct { float music, fx; } cases[] = {{1.0f, 1.0f}, {0.5f, 0.25f}, {0.0f, 1.0f}, {0.3f, 0.7f}};
  for (const auto& c : cases) {
    audio()->setMusicVolume(c.music);
    audio()->setFxVolume(c.fx);
    EXPECT_FLOAT_EQ(music()->gain(), c.music);
    EXPECT_FLOAT_EQ(fx()->gain(), c.fx);
  }
  // Turns milliseconds into gain per second: 1000 / 500 = 2. Zero and negative times give 0, which
  // the streamer takes as no fade.
  EXPECT_EQ(AudioManager::fadeSpeed(500), 2.0f);
  EXPECT_EQ(AudioManager::fadeSpeed(0), 0.0f);
  EXPECT_EQ(AudioManager::fadeSpeed(-10), 0.0f);

  // Volume 0 silences without stopping; 1 makes it audible again.
  g_resources["Music/A.ogg"] = SoundFixtures::wav(1, 22050, std::vector<int16_t>(60 * kFrames, 2000));
  audio()->playMusic("Music/A.ogg", -1, 0);
  audio()->setMusicVolume(0.0f);
  EXPECT_EQ(next(music())[0], 0);
  EXPECT_TRUE(music()->hasStream("Music/A.ogg"));
  audio()->setMusicVolume(1.0f);
  EXPECT_EQ(next(music())[0], 2000);
}

}  // namespace
