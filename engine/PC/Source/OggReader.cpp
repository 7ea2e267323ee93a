/*
 * Decodes Ogg Vorbis from memory into a buffer of interleaved 16-bit samples. open reads the
 * headers and sizes that buffer; each read then has decode top it up, with refill feeding
 * compressed bytes to libogg and append converting what libvorbis returns. advance drops the used
 * samples from the front. At the end of the data read applies the loop rule and, if another pass
 * is due, rewinds.
 */
#include "OggReader.h"

#include <cstdlib>
#include <cstring>

#include "KivLog.h"
#include "SaturatingCast.h"

namespace {

constexpr size_t kRefillBytes = 4096;
// This rate and the frame count below only size the buffer in open. They have to agree with the
// streamer's, or the mixer thread may have to grow it.
constexpr int kDeviceRate = 22050;
constexpr int kMixFrames = 1024;

oGG::ReallocFn g_realloc = &std::realloc;

}  // namespace

// Null restores std::realloc. A hook must return memory that std::free accepts, because the
// destructor frees the buffer with it.
oGG::ReallocFn oGG::setReallocHook(ReallocFn fn) {
  ReallocFn previous = g_realloc;
  g_realloc = fn ? fn : &std::realloc;
  return previous;
}

int16_t oGG::saturatedSample(double value) { return saturatingCast<int16_t>(value); }

oGG* oGG::create() { return new oGG; }

oGG::~oGG() {
  clear();
  std::free(m_pcm);
}

// The flags record how far open got, so a half-opened reader can be undone too. The block and
// decoder go before the info they were set up from. The sample buffer is kept for the next open.
void oGG::clear() {
  if (m_blockReady) vorbis_block_clear(&m_block);
  if (m_dspReady) vorbis_dsp_clear(&m_dsp);
  if (m_commentReady) vorbis_comment_clear(&m_comment);
  if (m_infoReady) vorbis_info_clear(&m_info);
  if (m_streamReady) ogg_stream_clear(&m_stream);
  if (m_syncReady) ogg_sync_clear(&m_sync);
  m_blockReady = m_dspReady = m_commentReady = m_infoReady = m_streamReady = m_syncReady = false;
  m_opened = false;
}

size_t oGG::refill(AudioSource* source) {
  // A source of 10000 bytes is fed as 4096, 4096, 1808 and then 0, which the callers take as the
  // end. The comparison keeps the unsigned subtraction from wrapping.
  const size_t left = source->position < source->size ? source->size - source->position : 0;
  const size_t count = left < kRefillBytes ? left : kRefillBytes;
  m_syncBuffer = ogg_sync_buffer(&m_sync, static_cast<long>(kRefillBytes));
  if (!m_syncBuffer) return 0;
  if (count) std::memcpy(m_syncBuffer, static_cast<const uint8_t*>(source->data) + source->position, count);
  source->position += static_cast<unsigned int>(count);
  ogg_sync_wrote(&m_sync, static_cast<long>(count));
  m_lastRefill = count;
  return count;
}

bool oGG::open(AudioSource* source) {
  clear();
  m_buffered = 0;
  m_endOfStream = false;
  m_pageEnds = false;
  source->position = 0;
  ogg_sync_init(&m_sync);
  m_syncReady = true;
  refill(source);
  // The first page has to lie complete within the first refill.
  if (ogg_sync_pageout(&m_sync, &m_page) != 1) {
    KIV_LOG("Ogg: not an Ogg stream");
    return false;
  }
  ogg_stream_init(&m_stream, ogg_page_serialno(&m_page));
  m_streamReady = true;
  vorbis_info_init(&m_info);
  m_infoReady = true;
  vorbis_comment_init(&m_comment);
  m_commentReady = true;
  if (ogg_stream_pagein(&m_stream, &m_page) < 0 || ogg_stream_packetout(&m_stream, &m_packet) != 1 ||
      vorbis_synthesis_headerin(&m_info, &m_comment, &m_packet) < 0) {
    KIV_LOG("Ogg: not a Vorbis stream");
    return false;
  }
  // Vorbis starts with three header packets; the first was taken above. The other two may share a
  // page or stretch over several, hence a loop over pages around one over packets.
  int headers = 1;
  while (headers < 3) {
    const int page = ogg_sync_pageout(&m_sync, &m_page);
    if (page == 0) {
      if (refill(source) == 0) {
        KIV_LOG("Ogg: stream ends in its headers");
        return false;
      }
      continue;
    }
    if (page < 0) continue;
    ogg_stream_pagein(&m_stream, &m_page);
    while (headers < 3) {
      const int packet = ogg_stream_packetout(&m_stream, &m_packet);
      if (packet == 0) break;
      if (packet < 0 || vorbis_synthesis_headerin(&m_info, &m_comment, &m_packet) < 0) {
        KIV_LOG("Ogg: damaged Vorbis headers");
        return false;
      }
      ++headers;
    }
  }
  m_channels = m_info.channels;
  m_sampleRate = static_cast<int>(m_info.rate);
  vorbis_comment_clear(&m_comment);
  m_commentReady = false;
  if (m_channels != 1 && m_channels != 2) {
    KIV_LOG("Ogg: %d channels not supported", m_channels);
    return false;
  }
  if (m_info.rate <= 0 || m_info.rate > kMaxSampleRate) {
    KIV_LOG("Ogg: sample rate %ld not supported", m_info.rate);
    return false;
  }
  if (vorbis_synthesis_init(&m_dsp, &m_info) != 0) {
    KIV_LOG("Ogg: decoder refused the stream");
    return false;
  }
  m_dspReady = true;
  vorbis_block_init(&m_dsp, &m_block);
  m_blockReady = true;
  // Room for the largest request of one mixer buffer (see the streamer) plus
  // one whole Vorbis block, so that the mixer thread never has to grow it.
  const size_t requestFrames = static_cast<size_t>(kMixFrames) * m_sampleRate / kDeviceRate + 4;
  // At 44,100 Hz the request is 1024 * 44100 / 22050 + 4 = 2052 frames; a long block of 2048 adds
  // 1025. In stereo that makes 3077 * 4 = 12308 bytes.
  const size_t blockFrames = static_cast<size_t>(vorbis_info_blocksize(&m_info, 1)) / 2 + 1;
  if (!grow((requestFrames + blockFrames) * frameBytes())) {
    KIV_LOG("Ogg: no memory for %zu decoded bytes", (requestFrames + blockFrames) * frameBytes());
    return false;
  }
  // Set last, so a failure at any step above leaves the reader closed and read ends the stream.
  m_opened = true;
  return true;
}

bool oGG::grow(size_t bytes) {
  if (bytes <= m_capacity) return true;
  void* larger = g_realloc(m_pcm, bytes);
  // A failed realloc leaves the old block valid, so the pointer and capacity stay as they were.
  if (!larger) return false;
  m_pcm = static_cast<uint8_t*>(larger);
  m_capacity = bytes;
  return true;
}

bool oGG::append(float** pcm, int samples, size_t minBytes) {
  const size_t bytes = static_cast<size_t>(m_channels) * samples * 2;
  const size_t needed = m_buffered + bytes;
  // Grows to the whole request at once where that is larger, instead of once per decoded block.
  if (needed > m_capacity && !grow(needed > minBytes ? needed : minBytes)) {
    KIV_LOG("Ogg: no memory for %zu decoded bytes, stream ends", needed);
    return false;
  }
  auto* out = reinterpret_cast<int16_t*>(m_pcm + m_buffered);
  for (int c = 0; c < m_channels; ++c) {
    const float* in = pcm[c];
    // Vorbis delivers one array per channel. In stereo, sample 3 of the right channel goes to
    // out[7].
    for (int i = 0; i < samples; ++i) out[i * m_channels + c] = sampleFromFloat(in[i]);
  }
  m_buffered = needed;
  return true;
}

bool oGG::decode(AudioSource* source, size_t minBytes) {
  while (m_buffered < minBytes && !m_endOfStream) {
    // The packets left in the current page come first.
    const int packet = ogg_stream_packetout(&m_stream, &m_packet);
    if (packet > 0) {
      // Header packets after a rewind are refused here, as are damaged ones.
      if (vorbis_synthesis(&m_block, &m_packet) == 0) vorbis_synthesis_blockin(&m_dsp, &m_block);
      float** pcm = nullptr;
      int samples;
      while ((samples = vorbis_synthesis_pcmout(&m_dsp, &pcm)) > 0) {
        if (!append(pcm, samples, minBytes)) {
          // Ends the outer loop as well; samples buffered earlier are still played.
          m_endOfStream = true;
          break;
        }
        // Tells the decoder the samples were taken; otherwise pcmout would offer the same ones
        // again.
        vorbis_synthesis_read(&m_dsp, samples);
      }
      continue;
    }
    if (packet < 0) continue;  // a hole: the lost packets are skipped
    // Reached only when no complete packet is left, so the final page is fully decoded before the
    // stream ends.
    if (m_pageEnds) {
      m_endOfStream = true;
      break;
    }
    const int page = ogg_sync_pageout(&m_sync, &m_page);
    if (page > 0) {
      if (ogg_stream_pagein(&m_stream, &m_page) == 0) m_pageEnds = ogg_page_eos(&m_page) != 0;
      continue;
    }
    if (page < 0) continue;  // bytes skipped to the next page
    if (refill(source) == 0) m_endOfStream = true;
  }
  // A remainder shorter than the request still counts as success; only an empty buffer reports the
  // end.
  return m_buffered >= minBytes || m_buffered > 0;
}

const int16_t* oGG::read(AudioSource* source, int* bytes, int* loops) {
  if (!m_opened) {
    *bytes = 0;
    *loops = 0;
    return nullptr;
  }
  const size_t wanted = *bytes > 0 ? static_cast<size_t>(*bytes) : 0;
  if (decode(source, wanted)) {
    if (m_buffered < wanted) *bytes = static_cast<int>(m_buffered);
    // Valid until the next read or advance, either of which may move the samples.
    return reinterpret_cast<const int16_t*>(m_pcm);
  }
  *bytes = 0;
  // Null is returned even after a rewind, so the caller has to read again to get the first samples
  // of the next pass.
  if (takeLoop(loops)) rewind(source);
  return nullptr;
}

// Drops compressed and decoded leftovers of the old pass, but keeps the header information, so the
// decoder need not be set up again.
void oGG::rewind(AudioSource* source) {
  ogg_sync_reset(&m_sync);
  ogg_stream_reset(&m_stream);
  vorbis_synthesis_restart(&m_dsp);
  source->position = 0;
  m_buffered = 0;
  m_endOfStream = false;
  m_pageEnds = false;
}

void oGG::advance(int bytes) {
  if (bytes <= 0) return;
  const size_t n = static_cast<size_t>(bytes) < m_buffered ? static_cast<size_t>(bytes) : m_buffered;
  m_buffered -= n;
  // Moves the rest to the front, as read hands out the start of the buffer. The two ranges can
  // overlap, which rules out memcpy.
  if (m_buffered) std::memmove(m_pcm, m_pcm + n, m_buffered);
}
