// The RIFF WAVE reader: 16-bit PCM, mono or stereo, read in place from the
// sound's bytes (samples are never copied).
#pragma once
#include <cstdint>

#include "AudioStreamReader.h"

// What parseWaveHeader found.
struct WaveFormat {
  int channels;
  int rate;
  unsigned int bits;
  unsigned int dataSize;  // bytes of PCM present (clamped to the data)
};

// Walks the chunks of `size` bytes of RIFF WAVE data (odd chunk sizes padded
// as RIFF says, never past the end). Returns the PCM bytes of the "data"
// chunk that follows "fmt " and fills `format`; null with a log line when the
// data is not RIFF ... WAVE, when a chunk is missing or
// truncated, the format is not PCM, the channel count is not 1 or 2 or the
// rate is 0 or absurd. Any thread; no allocation.
const uint8_t* parseWaveHeader(const void* data, unsigned int size, WaveFormat* format);

class wAV : public AudioStreamReader {
 public:
  static wAV* create();

  // Parses the header. A well-formed file whose samples are not 16-bit raises
  // the assertion "Assertion Failed: bits==16" (an author error in the data);
  // the reader then stays silent. Main thread.
  bool open(AudioSource* source) override;
  const int16_t* read(AudioSource* source, int* bytes, int* loops) override;
  void advance(int bytes) override;

 private:
  const uint8_t* m_pcm = nullptr;
  unsigned int m_bits = 0;
  unsigned int m_dataSize = 0;  // whole frames only
  unsigned int m_position = 0;  // bytes of PCM consumed
};
