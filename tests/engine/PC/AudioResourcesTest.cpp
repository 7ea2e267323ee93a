// The audio manager over the real resource manager: sounds found by resource
// id, and released resources stopping the streams that read their bytes.
#include <gtest/gtest.h>

#include "../Common/ResourceFixture.h"
#include "AudioFxStreamer.h"
#include "AudioManager.h"
#include "AudioMusicStreamer.h"
#include "AudioWiring.h"
#include "CaptureAudioOutput.h"
#include "EventManager.h"
#include "SoundFixtures.h"

namespace {

constexpr int kFrames = Platform::kAudioBufferFrames;

class AudioResourcesTest : public ResourceFixture {
 protected:
  // The audio wiring follows the base set-up because it connects sound to the resource manager
  // made there.
  void SetUp() override {
    ResourceFixture::SetUp();
    wireAudio();
    Platform::setAudioBackend(Platform::AudioBackend::Capture);
  }
  // Sound goes down first, while the resources its streams read still exist. The hook is cleared
  // before the base class frees those resources, so their release no longer calls into audio.
  void TearDown() override {
    AudioManager::shutdown();
    EventManager::deleteInstance();
    DataResource::setStopAudioHook(nullptr);
    Platform::setAudioBackend(Platform::AudioBackend::Device);
    ResourceFixture::TearDown();
  }
  // Copies the file into a block from the engine's heap and hands it to the manager, so callers
  // must not free it. The constant value identifies the resource in the output.
  KivResource* assignSound(const std::string& id, int16_t value, int frames) {
    const auto file = SoundFixtures::wav(1, 22050, std::vector<int16_t>(frames, value));
    void* p = Memory::allocate(file.size(), Memory::HEAP_CURRENT, 4);
    std::memcpy(p, file.data(), file.size());
    return manager->assignData(KivWString(id.c_str()), p, static_cast<uint32_t>(file.size()));
  }
  // Mixes a whole buffer to look at one sample, so each call moves the streams on by kFrames
  // frames.
  static int16_t firstSample(AudioMusicStreamer* s) {
    return static_cast<Platform::CaptureAudioOutput*>(s->audioOutput())->bufferDone()[0];
  }
};

TEST_F(AudioResourcesTest, SoundsAndMusicAreFoundByResourceId) {
  assignSound("Sound/Click1.wav", 100, 8 * kFrames);
  assignSound("Sound/Click1.ogg", 200, 8 * kFrames);  // WAV bytes under the twin's name
  assignSound("Music/Theme.wav", 300, 8 * kFrames);
  AudioManager* audio = AudioManager::getInstance();
  audio->playSound(KivWString("Sound/Click1.wav"), 0, 0);
  // 200 means that the .ogg twin was chosen over the .wav that was asked for.
  EXPECT_EQ(firstSample(AudioFxStreamer::getInstance()), 200);
  audio->playMusic(KivWString("Music/Theme.wav"), 0, 0);
  EXPECT_EQ(firstSample(AudioMusicStreamer::getInstance()), 300);
}

// Once music is fading the manager no longer knows its name, so releasing the resource has to find
// the stream by its bytes.
TEST_F(AudioResourcesTest, ReleasedResourcesStopTheirStreamsFirst) {
  KivResource* music = assignSound("Music/Theme.wav", 300, 40 * kFrames);
  assignSound("Sound/Click.wav", 100, 40 * kFrames);
  AudioManager* audio = AudioManager::getInstance();
  audio->playMusic(KivWString("Music/Theme.wav"), -1, 0);
  audio->stopMusic(KivWString("Music/Theme.wav"), 2000, false);  // fading, name forgotten
  audio->playSound(KivWString("Sound/Click.wav"), -1, 0);
  AudioMusicStreamer* musicStreamer = AudioMusicStreamer::getInstance();
  AudioMusicStreamer* fx = AudioFxStreamer::getInstance();
  // The fade starts from full gain, so the first sample is still 300. This also shows that the
  // stream is alive before the unload.
  EXPECT_EQ(firstSample(musicStreamer), 300);

  dynamic_cast<DataResource*>(music)->unload();
  EXPECT_EQ(musicStreamer->streamCount(), 0);
  // The effect reads another resource and must survive the unload.
  EXPECT_EQ(fx->streamCount(), 1);
  EXPECT_EQ(firstSample(musicStreamer), 0);

  manager->unloadLevel(0);  // deletes the effect's resource
  EXPECT_EQ(fx->streamCount(), 0);
  EXPECT_EQ(firstSample(fx), 0);  // no read of freed bytes (ASan)
}

TEST_F(AudioResourcesTest, UnregisteringTheAudioTypeShutsSoundDown) {
  assignSound("Music/Theme.wav", 300, 40 * kFrames);
  AudioManager* audio = AudioManager::getInstance();
  audio->playMusic(KivWString("Music/Theme.wav"), -1, 0);
  // The same resource feeds both streamers, so there are two to shut down.
  audio->playSound(KivWString("Music/Theme.wav"), -1, 0);
  // Without these two checks, the null checks after unregistering would also pass if no streamer
  // had ever been created.
  ASSERT_NE(AudioMusicStreamer::existingInstance(), nullptr);
  ASSERT_NE(AudioFxStreamer::existingInstance(), nullptr);
  unregisterAudioResource();
  EXPECT_EQ(AudioManager::existingInstance(), nullptr);
  EXPECT_EQ(AudioMusicStreamer::existingInstance(), nullptr);
  EXPECT_EQ(AudioFxStreamer::existingInstance(), nullptr);
  // The task list still owns the manager object and deletes it later.
  EXPECT_TRUE(EventManager::getInstance()->hasTask(audio));
}

}  // namespace
