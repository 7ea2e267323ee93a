/*
 * Builds small sound files in memory. WavBuilder collects chunks in call order, and bytes() wraps
 * them in the RIFF header without checking that they form a playable file. ogg takes float samples
 * through libvorbisenc and libogg, from the header packets to the last page. sine and sine16 make
 * tones for the two formats, and writeFile stores the result.
 */
#include "SoundFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace SoundFixtures {
namespace {

void put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
// Low half first, which with put16 gives the little-endian order of RIFF.
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

}  // namespace

WavBuilder& WavBuilder::fmt(int channels, int rate, int bits, int formatTag) {
  std::vector<uint8_t> body;
  put16(body, static_cast<unsigned>(formatTag));
  put16(body, static_cast<unsigned>(channels));
  put32(body, static_cast<uint32_t>(rate));
  // Bytes per second, then bytes per frame: 16-bit stereo at 44,100 Hz gives 176,400 and 4.
  put32(body, static_cast<uint32_t>(rate * channels * bits / 8));
  put16(body, static_cast<unsigned>(channels * bits / 8));
  put16(body, static_cast<unsigned>(bits));
  return chunk("fmt ", body);
}

WavBuilder& WavBuilder::data(const std::vector<int16_t>& samples) {
  std::vector<uint8_t> body;
  for (int16_t s : samples) put16(body, static_cast<uint16_t>(s));
  return chunk("data", body);
}

WavBuilder& WavBuilder::chunk(const std::string& id, const std::vector<uint8_t>& body, bool pad) {
  // An id shorter than four characters is filled with spaces, and a longer one is cut.
  for (int i = 0; i < 4; ++i) m_chunks.push_back(i < static_cast<int>(id.size()) ? id[i] : ' ');
  // The size leaves out the pad byte, as RIFF requires: a 5-byte body records 5 but takes up 6
  // when padded.
  put32(m_chunks, static_cast<uint32_t>(body.size()));
  m_chunks.insert(m_chunks.end(), body.begin(), body.end());
  if (pad && (body.size() & 1)) m_chunks.push_back(0);
  return *this;
}

std::vector<uint8_t> WavBuilder::bytes() const {
  std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
  // Counts "WAVE" and the chunks but not the 8 bytes of "RIFF" and the size itself, so a builder
  // without chunks records 4.
  put32(out, static_cast<uint32_t>(4 + m_chunks.size()));
  out.insert(out.end(), {'W', 'A', 'V', 'E'});
  out.insert(out.end(), m_chunks.begin(), m_chunks.end());
  return out;
}

std::vector<uint8_t> wav(int channels, int rate, const std::vector<int16_t>& samples) {
  return WavBuilder().fmt(channels, rate).data(samples).bytes();
}

std::vector<uint8_t> ogg(int channels, int rate, const std::vector<float>& interleaved, float quality) {
  std::vector<uint8_t> out;
  vorbis_info vi;
  vorbis_info_init(&vi);
  if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
    // The info structure was initialised above and must be cleared even when the encoder set-up
    // fails.
    vorbis_info_clear(&vi);
    return out;
  }
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_block vb;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  ogg_stream_init(&os, 0x4b495631);
  ogg_packet header, comment, code;
  vorbis_analysis_headerout(&vd, &vc, &header, &comment, &code);
  // The three headers must come first and in this order. They are flushed rather than paged out as
  // usual, so that the audio begins on a fresh page.
  ogg_stream_packetin(&os, &header);
  ogg_stream_packetin(&os, &comment);
  ogg_stream_packetin(&os, &code);
  ogg_page og;
  auto append = [&out](const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
  };
  while (ogg_stream_flush(&os, &og)) append(og);

  // Samples that do not fill a whole frame at the end are dropped.
  const int frames = static_cast<int>(interleaved.size()) / channels;
  int at = 0;
  bool eos = false;
  while (!eos) {
    // 2,000 frames go in as 1,024, then 976, then 0, which takes the branch that ends the input.
    const int chunk = frames - at < 1024 ? frames - at : 1024;
    if (chunk > 0) {
      float** buffer = vorbis_analysis_buffer(&vd, chunk);
      for (int i = 0; i < chunk; ++i)
        for (int c = 0; c < channels; ++c) buffer[c][i] = interleaved[(at + i) * channels + c];
      vorbis_analysis_wrote(&vd, chunk);
      at += chunk;
    } else {
      // Writing zero samples marks the end of the input. The encoder then flags its last packet,
      // and the page carrying it sets eos; without this call the loop would not finish.
      vorbis_analysis_wrote(&vd, 0);
    }
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      // One block may give no packet or several, and a packet need not complete a page, hence the
      // nested loops.
      while (vorbis_bitrate_flushpacket(&vd, &op)) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og)) {
          append(og);
          if (ogg_page_eos(&og)) eos = true;
        }
      }
    }
  }
  // vorbis_info goes last because the encoder state refers to it.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

std::vector<float> sine(int channels, int rate, int frames, float frequency, float amplitude) {
  std::vector<float> out(static_cast<size_t>(frames) * channels);
  for (int i = 0; i < frames; ++i) {
    // The phase comes from the frame index rather than a running sum, so rounding errors do not
    // build up.
    const float v = amplitude * std::sin(2.0f * 3.14159265f * frequency * i / rate);
    for (int c = 0; c < channels; ++c) out[static_cast<size_t>(i) * channels + c] = v;
  }
  return out;
}

// Scaling by 32,767 maps amplitude 1 to at most 32,767 either way; a larger amplitude can exceed
// 16 bits.
std::vector<int16_t> sine16(int channels, int rate, int frames, float frequency, float amplitude) {
  std::vector<int16_t> out;
  for (float v : sine(channels, rate, frames, frequency, amplitude))
    out.push_back(static_cast<int16_t>(std::lrint(v * 32767.0f)));
  return out;
}

// Creates no directories, so the parent of `path` must already exist.
bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

}  // namespace SoundFixtures
