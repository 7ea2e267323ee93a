/*
 * Walks RIFF chunks to find the format and the samples, then serves those samples straight from
 * the sound's memory. open() parses the header once and keeps a pointer, a whole-frame length and
 * a position. read() hands out a pointer at the position without moving it, and advance() moves it
 * by what was consumed, so the two are called in turn. The source bytes must outlive the reader's
 * use of them.
 */
#include "WavReader.h"

#include <cstring>

#include "KivAssert.h"
#include "KivLog.h"

namespace {

uint32_t u32At(const uint8_t* p) {
  // The top byte is widened to unsigned first: a value of 0x80 or more shifted by 24 would not fit
  // a signed int.
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint16_t u16At(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

// The chunk with `id` at or after `offset`, or false. All sums are 64-bit so
// that a chunk size near 4 GiB cannot wrap the walk back into the file.
bool findChunk(const uint8_t* bytes, uint64_t size, uint64_t offset, const char* id, uint64_t* body,
               uint32_t* chunkSize) {
  // Eight bytes must remain for the id and length, so a match puts the body at or before the end
  // of the data.
  while (offset + 8 <= size) {
    const uint32_t length = u32At(bytes + offset + 4);
    if (std::memcmp(bytes + offset, id, 4) == 0) {
      *body = offset + 8;
      *chunkSize = length;
      return true;
    }
    // Bodies are padded to even length: a length of 5 moves the walk on by 8 + 5 + 1 = 14.
    offset += 8 + static_cast<uint64_t>(length) + (length & 1u);
  }
  return false;
}

}  // namespace

const uint8_t* parseWaveHeader(const void* data, unsigned int size, WaveFormat* format) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  if (!bytes || size < 12 || std::memcmp(bytes, "RIFF", 4) != 0 || std::memcmp(bytes + 8, "WAVE", 4) != 0) {
    KIV_LOG("WAV: not RIFF WAVE data");
    return nullptr;
  }
  uint64_t fmt = 0, body = 0;
  uint32_t fmtSize = 0, dataSize = 0;
  if (!findChunk(bytes, size, 12, "fmt ", &fmt, &fmtSize)) {
    KIV_LOG("WAV: no fmt chunk");
    return nullptr;
  }
  if (fmtSize < 16 || fmt + 16 > size) {
    KIV_LOG("WAV: truncated fmt chunk");
    return nullptr;
  }
  const uint16_t tag = u16At(bytes + fmt);
  format->channels = u16At(bytes + fmt + 2);
  // Clearing the top bit keeps the value non-negative as an int; 0x80000000 becomes 0 and fails
  // the rate check below.
  format->rate = static_cast<int>(u32At(bytes + fmt + 4) & 0x7fffffffu);
  format->bits = u16At(bytes + fmt + 14);
  if (tag != 1) {
    KIV_LOG("WAV: format %u is not PCM", tag);
    return nullptr;
  }
  if (format->channels != 1 && format->channels != 2) {
    KIV_LOG("WAV: %d channels not supported", format->channels);
    return nullptr;
  }
  if (format->rate <= 0 || format->rate > AudioStreamReader::kMaxSampleRate) {
    KIV_LOG("WAV: sample rate %d not supported", format->rate);
    return nullptr;
  }
  const uint64_t afterFmt = fmt + static_cast<uint64_t>(fmtSize) + (fmtSize & 1u);
  if (!findChunk(bytes, size, afterFmt, "data", &body, &dataSize)) {
    KIV_LOG("WAV: no data chunk");
    return nullptr;
  }
  // Cannot wrap, since findChunk leaves body no greater than size. A declared 1000 bytes with 600
  // present gives 600.
  const uint64_t present = size - body;
  format->dataSize = static_cast<unsigned int>(dataSize < present ? dataSize : present);
  return bytes + body;
}

wAV* wAV::create() { return new wAV; }

bool wAV::open(AudioSource* source) {
  // Reset before parsing, so that after a failed open read() answers with null and no bytes.
  m_opened = false;
  m_position = 0;
  m_dataSize = 0;
  WaveFormat format{};
  m_pcm = parseWaveHeader(source->data, source->size, &format);
  if (!m_pcm) return false;
  m_bits = format.bits;
  KIV_ASSERT(m_bits == 16, "Assertion Failed: bits==16");
  if (m_bits != 16) return false;
  if (reinterpret_cast<uintptr_t>(m_pcm) % alignof(int16_t) != 0) {
    KIV_LOG("WAV: samples not aligned");
    return false;
  }
  m_channels = format.channels;
  m_sampleRate = format.rate;
  const unsigned frame = static_cast<unsigned>(frameBytes());
  // Drops a trailing partial frame: with 4-byte frames, 10 bytes become 8.
  m_dataSize = format.dataSize / frame * frame;
  m_opened = true;
  return true;
}

const int16_t* wAV::read(AudioSource*, int* bytes, int* loops) {
  if (!m_opened) {
    *bytes = 0;
    *loops = 0;
    return nullptr;
  }
  const unsigned remaining = m_dataSize - m_position;
  const unsigned wanted = *bytes > 0 ? static_cast<unsigned>(*bytes) : 0u;
  const unsigned chunk = wanted < remaining ? wanted : remaining;
  // The position stays put here, so reading again without advance() returns the same samples.
  if (chunk > 0) {
    *bytes = static_cast<int>(chunk);
    return reinterpret_cast<const int16_t*>(m_pcm + m_position);
  }
  *bytes = 0;
  // The header was parsed once at open; a rewind only moves back to the start.
  if (remaining == 0 && takeLoop(loops)) m_position = 0;
  // A rewind also ends in null with no bytes; the samples from the start come with the next read.
  return nullptr;
}

void wAV::advance(int bytes) {
  if (bytes <= 0) return;
  // Clamped to what is left, so the position never passes m_dataSize and the unsigned subtraction
  // in read() cannot wrap.
  const unsigned remaining = m_dataSize - m_position;
  m_position += static_cast<unsigned>(bytes) < remaining ? static_cast<unsigned>(bytes) : remaining;
}
