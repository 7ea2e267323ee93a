// The Ogg Vorbis reader: decodes with libogg and libvorbis into a PCM buffer
// of its own, only as much as the next request needs, reading the compressed
// bytes 4096 at a time. Corrupt pages and packets are skipped.
#pragma once
#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <cstddef>
#include <cstdint>

#include "AudioStreamReader.h"

class oGG : public AudioStreamReader {
 public:
  static oGG* create();
  ~oGG() override;

  // Reads the three Vorbis headers and sizes the PCM buffer for a whole mixer
  // request. False with a log line when the data is not Ogg Vorbis, is cut
  // short in its headers, has a channel count other than 1 or 2 or an absurd
  // rate, or the buffer cannot be had; the reader then stays silent. Main
  // thread.
  bool open(AudioSource* source) override;
  // A failed growth of the PCM buffer ends the stream (logged) instead of
  // losing the samples' bookkeeping. A rewind resets the decoder without
  // parsing the headers again.
  const int16_t* read(AudioSource* source, int* bytes, int* loops) override;
  void advance(int bytes) override;

  // Test hook: the reallocation the PCM buffer uses (null restores realloc).
  using ReallocFn = void* (*)(void* block, size_t bytes);
  static ReallocFn setReallocHook(ReallocFn fn);

  // A decoded sample: x 32767 truncated toward zero, clamped to 16 bits
  // (NaN gives 0).
  static int16_t sampleFromFloat(float value) {
    const double v = static_cast<double>(value) * 32767.0;
    // In range it is a plain truncation; the rest saturates.
    if (v > -32768.0 && v < 32767.0) return static_cast<int16_t>(static_cast<int>(v));
    return saturatedSample(v);
  }

  // Bytes the PCM buffer can hold without growing.
  size_t capacity() const { return m_capacity; }

 private:
  oGG() = default;
  size_t refill(AudioSource* source);
  bool decode(AudioSource* source, size_t minBytes);
  bool append(float** pcm, int samples, size_t minBytes);
  bool grow(size_t bytes);
  void rewind(AudioSource* source);
  void clear();
  static int16_t saturatedSample(double value);

  ogg_sync_state m_sync{};
  ogg_stream_state m_stream{};
  ogg_page m_page{};
  ogg_packet m_packet{};
  vorbis_info m_info{};
  vorbis_comment m_comment{};
  vorbis_dsp_state m_dsp{};
  vorbis_block m_block{};
  bool m_syncReady = false;
  bool m_streamReady = false;
  bool m_infoReady = false;
  bool m_commentReady = false;
  bool m_dspReady = false;
  bool m_blockReady = false;

  char* m_syncBuffer = nullptr;
  size_t m_lastRefill = 0;
  bool m_endOfStream = false;
  bool m_pageEnds = false;  // the page last taken is the stream's last

  uint8_t* m_pcm = nullptr;
  size_t m_buffered = 0;
  size_t m_capacity = 0;
};
