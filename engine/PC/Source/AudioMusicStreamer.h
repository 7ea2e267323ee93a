// A software mixer on its own audio output: named streams of 16-bit PCM, each
// with its gain, fade and loop count, resampled linearly to 22,050 Hz stereo
// and mixed a buffer of 1024 frames at a time. There are two: the music
// streamer and the effects streamer (AudioFxStreamer), each with its own
// output, mutex and gain.
//
// Threads: play, stop, setPlaying, pauseAll, stopStreamsReading, creation and
// destruction run on the main thread; the output's thread calls mix. Each of
// those holds the streamer's (recursive) mutex for its whole run; the output
// gain is atomic and read without it.
#pragma once
#include <atomic>
#include <cstdint>

#include "AudioOutput.h"
#include "AudioStreamReader.h"
#include "KivMap.h"
#include "KivWString.h"
#include "SingletonSlot.h"
#include "Thread.h"

// The name a stream is held under.
using AudioName = KivWString;

class AudioMusicStreamer {
 public:
  using Source = AudioSource;
  using StreamReader = AudioStreamReader;

  // One playing sound. It owns its reader and its Source record; the sound
  // bytes belong to the sound's data resource.
  struct Stream {
    Source* source = nullptr;
    float gain = 0.0f;
    float targetGain = 1.0f;
    float fadeSpeed = 0.0f;  // gain units per second
    bool paused = true;
    bool stopping = false;
    int loops = 0;  // 0 or 1 once, n plays n times, -1 until stopped
    StreamReader* reader = nullptr;
    double phase = 0.0;  // resampling position within the source, in frames
  };

  static constexpr float kSampleRate = 22050.0f;

  // The music streamer, created from the Audio heap on first use.
  static AudioMusicStreamer* getInstance();
  static AudioMusicStreamer* existingInstance();
  static void deleteInstance();

  virtual uint32_t getClassID() const;
  virtual const char* getClassName() const;
  // Stops the output (waiting for its thread), then releases every stream.
  virtual ~AudioMusicStreamer();

  void setGain(float gain) { m_gain.store(gain); }
  float gain() const { return m_gain.load(); }

  // Adds a stream, paused, reading `source` (whose record it now owns) with a
  // reader chosen by the data: "RIFF" at 0 and "WAVE" at 8 make it WAV,
  // anything else Ogg Vorbis. A fade speed above 0 starts it silent and fades
  // it in. A stream still held under `name` (a fading one, say) is replaced.
  // The first play opens the output. Data the reader cannot open gives a
  // silent stream that ends at its first buffer. Always true.
  bool play(const AudioName& name, Source* source, int loops, float fadeSpeed);
  // Releases the stream at once (fadeSpeed <= 0) or fades it out and releases
  // it when its gain reaches 0. False when no stream has the name.
  bool stop(const AudioName& name, float fadeSpeed);
  // Pauses or unpauses one stream; false when no stream has the name.
  bool setPlaying(const AudioName& name, bool playing);
  void pauseAll(bool paused);
  // Releases at once every stream whose source bytes overlap [data, data +
  // size), so that its bytes can be freed. Returns how many went.
  int stopStreamsReading(const void* data, size_t size);

  // Mixes every playing stream into `frames` stereo frames, sums saturated
  // to 16 bits. Streams that end are released. Always true.
  bool mix(int16_t* out, int frames);

  bool hasStream(const AudioName& name) const;
  int streamCount() const;
  // The output, open after the first play (null before).
  Platform::AudioOutput* audioOutput() const { return m_output; }

 protected:
  friend class SingletonSlot<AudioMusicStreamer>;
  AudioMusicStreamer();

 private:
  using StreamMap = KivMap<Stream*, AudioName>;

  static void bufferDone(int16_t* samples, int frames, void* self);
  void release(StreamMap::Node* entry);
  // Mixes one stream into the accumulator; false when its data has ended.
  bool mixStream(Stream* stream, int32_t* acc, int frames);

  std::atomic<float> m_gain{1.0f};
  StreamMap m_streams;
  mutable KivMutex m_mutex;
  Platform::AudioOutput* m_output = nullptr;
  int32_t m_accumulator[Platform::kAudioBufferFrames * 2] = {};
};

// Stops, on both streamers, every stream reading the given bytes; for the
// owners of sound bytes (the data resources) before they free them. Main
// thread; nothing when no streamer exists.
void stopAudioStreamsReading(const void* data, size_t size);
