// What a playing stream reads: the bytes of one sound file, in place, and the
// decoder that turns them into interleaved signed 16-bit PCM at the file's own
// rate and channel count.
#pragma once
#include <cstdint>

// The sound bytes of a stream. The bytes belong to the sound's data resource
// and must stay valid while the stream plays; the record belongs to the stream.
struct AudioSource {
  const void* data;
  unsigned int size;
  unsigned int position;  // read position of the Ogg reader's refills
};

// A decoder over an AudioSource. Created and opened on the main thread; after
// that only the streamer's mixer (under the streamer's mutex) calls read and
// advance.
class AudioStreamReader {
 public:
  virtual ~AudioStreamReader() = default;

  // Prepares reading from the start of the data and sets rate and channels.
  // False (with a log line) when the data cannot be played: the reader then
  // stays silent and its first read ends the stream.
  virtual bool open(AudioSource* source) = 0;

  // On entry *bytes is the count wanted (whole frames). Returns the samples at
  // the read position with *bytes lowered to the count available there (less
  // than wanted only at the end of the data). At the end of the data returns
  // null with *bytes 0 and applies the loop rule: *loops 0 or 1 ends the
  // stream (*loops becomes 0); otherwise the reader rewinds to the start and
  // *loops is lowered by one (a negative count repeats for ever). Nothing is
  // consumed until advance().
  virtual const int16_t* read(AudioSource* source, int* bytes, int* loops) = 0;

  // The caller used this many bytes (at most the last read's count).
  virtual void advance(int bytes) = 0;

  int sampleRate() const { return m_sampleRate; }
  int channels() const { return m_channels; }
  bool isOpen() const { return m_opened; }
  int frameBytes() const { return 2 * m_channels; }

  // Rates beyond this are refused as damaged data (they would make one
  // buffer's request absurdly large).
  static constexpr int kMaxSampleRate = 192000;

 protected:
  // The loop rule at the end of the data; true when the reader must rewind.
  static bool takeLoop(int* loops);

  int m_sampleRate = 0;
  int m_channels = 0;
  bool m_opened = false;
};
