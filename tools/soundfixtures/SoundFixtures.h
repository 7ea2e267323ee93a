// Writers of sound files for tests, fuzz corpora and benchmarks: RIFF WAVE
// files chunk by chunk (so that odd, missing or extra chunks can be made on
// purpose) and Ogg Vorbis files encoded with libvorbisenc.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace SoundFixtures {

class WavBuilder {
 public:
  // A "fmt " chunk of 16 bytes.
  WavBuilder& fmt(int channels, int rate, int bits = 16, int formatTag = 1);
  // A "data" chunk holding the samples (little-endian 16-bit).
  WavBuilder& data(const std::vector<int16_t>& samples);
  // Any chunk; `pad` adds the RIFF pad byte after an odd size.
  WavBuilder& chunk(const std::string& id, const std::vector<uint8_t>& body, bool pad = true);
  // The file: "RIFF", size, "WAVE", the chunks.
  std::vector<uint8_t> bytes() const;

 private:
  std::vector<uint8_t> m_chunks;
};

// A plain 16-bit PCM file.
std::vector<uint8_t> wav(int channels, int rate, const std::vector<int16_t>& samples);

// Encodes interleaved float samples (-1..1) as Ogg Vorbis (VBR quality
// -0.1..1). Empty on encoder failure.
std::vector<uint8_t> ogg(int channels, int rate, const std::vector<float>& interleaved, float quality = 0.4f);

// A sine tone, interleaved, the same on every channel.
std::vector<float> sine(int channels, int rate, int frames, float frequency, float amplitude);
std::vector<int16_t> sine16(int channels, int rate, int frames, float frequency, float amplitude);

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace SoundFixtures
