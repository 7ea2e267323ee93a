// The audio output: one per streamer, standing in for a wave-out device. It
// asks its owner for each next buffer of 1024 stereo frames, 16-bit, at
// 22,050 Hz, and plays it. Backends: the ALSA "default" device (one thread,
// paced by its blocking writes), a paced null sink when no device opens or
// the device is lost (one thread taking a buffer every 1024/22,050 s on an
// absolute deadline, so streams advance, fade and end as with a device), and a
// capture backend for tests (the test says when a buffer is done).
#pragma once
#include <cstdint>

namespace Platform {

constexpr int kAudioRate = 22050;
constexpr int kAudioChannels = 2;
constexpr int kAudioBufferFrames = 1024;
constexpr int kAudioBufferCount = 4;

class AudioOutput {
 public:
  // Fills `frames` interleaved stereo frames (left, right) with the next
  // audio. Called on the output's own thread (the capture backend: on the
  // thread that calls bufferDone), never on two threads at once.
  using FillFn = void (*)(int16_t* samples, int frames, void* context);

  virtual ~AudioOutput();
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // "alsa", "null" or "capture"; a lost device turns "alsa" into "null".
  virtual const char* backendName() const = 0;
  // Stops the output's thread and waits for it; after it returns the fill
  // function is never called again. Idempotent. Call it without holding any
  // lock that the fill function takes.
  virtual void close() = 0;

  // Closes every output still open; run at process exit so that no output
  // thread outlives the static objects it uses.
  static void closeAll();

 protected:
  AudioOutput(FillFn fill, void* context);
  void fill(int16_t* samples, int frames) { m_fill(samples, frames, m_context); }

 private:
  FillFn m_fill;
  void* m_context;
  AudioOutput* m_nextLive = nullptr;
  AudioOutput* m_previousLive = nullptr;
};

enum class AudioBackend {
  Device,   // ALSA, else the null sink
  Null,     // the paced null sink
  Capture,  // driven by the test
};

// Which backend openAudioOutput uses from now on, and the ALSA device name
// ("default" unless a test names another). Main thread, before outputs open.
void setAudioBackend(AudioBackend backend, const char* deviceName = "default");
AudioBackend audioBackend();

// Opens an output of the selected backend; never null (a device that does not
// open gives the null sink, with one log line). The caller deletes it.
AudioOutput* openAudioOutput(AudioOutput::FillFn fill, void* context);

}  // namespace Platform
