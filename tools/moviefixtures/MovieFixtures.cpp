/*
 * Paints simple RGBA pictures and turns them into raw MPEG-4 streams in memory with xvidcore.
 * encode calls the given Painter once per picture on one reused buffer, so a painter that leaves
 * pixels untouched keeps those of the previous frame. junk makes repeatable filler bytes, and
 * writeFile puts a result on disk.
 */
#include "MovieFixtures.h"

#include <xvid.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

namespace MovieFixtures {

namespace {

// x1 and y1 are exclusive. Nothing is clipped, so the rectangle must lie inside the picture.
void paintRect(uint8_t* rgba, int width, int x0, int y0, int x1, int y1, const uint8_t rgb[3], uint8_t a) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint8_t* p = rgba + (size_t(y) * width + x) * 4;
      p[0] = rgb[0], p[1] = rgb[1], p[2] = rgb[2], p[3] = a;
    }
}

}  // namespace

void movingSquare(int frame, int width, int height, uint8_t* rgba) {
  paintRect(rgba, width, 0, 0, width, height, kBackground, 255);
  const int side = 32;
  // The square wraps before it would cross the right edge: at width 320, frame 35 is at 280 and
  // frame 36 back at 0. The width must be greater than 32, as the modulus is zero at 32.
  const int x = (frame * 8) % (width - side);
  const int y = (height - side) / 2;
  paintRect(rgba, width, x, y, x + side, y + side, kSquare, 255);
}

void sideBySide(int, int width, int height, uint8_t* rgba) {
  const int half = width / 2;
  paintRect(rgba, width, 0, 0, half, height / 2, kSbsTop, 255);
  paintRect(rgba, width, 0, height / 2, half, height, kSbsBottom, 255);
  const uint8_t left[3] = {kSbsAlphaLeft, kSbsAlphaLeft, kSbsAlphaLeft};
  const uint8_t right[3] = {kSbsAlphaRight, kSbsAlphaRight, kSbsAlphaRight};
  paintRect(rgba, width, half, 0, half + half / 2, height, left, 255);
  paintRect(rgba, width, half + half / 2, 0, width, height, right, 255);
}

Bytes encode(const StreamSpec& spec, const Painter& paint) {
  xvid_gbl_init_t init{};
  init.version = XVID_VERSION;
  // xvidcore needs this global set-up before an encoder is created.
  xvid_global(nullptr, XVID_GBL_INIT, &init, nullptr);

  xvid_enc_create_t create{};
  create.version = XVID_VERSION;
  create.profile = 0;  // no profile limits: any size
  create.width = spec.width;
  create.height = spec.height;
  create.max_bframes = spec.maxBFrames;
  create.bquant_ratio = 150;
  create.bquant_offset = 100;
  create.fincr = 1;
  create.fbase = spec.fps;
  // Twice the stream's length, so the interval limit alone never forces a second key frame.
  create.max_key_interval = spec.frames * 2;
  create.num_threads = 1;
  if (xvid_encore(nullptr, XVID_ENC_CREATE, &create, nullptr) < 0) return {};

  Bytes out;
  std::vector<uint8_t> picture(size_t(spec.width) * spec.height * 4);
  // Room for one encoded frame, reused by each call: 464,896 bytes at 320 x 240.
  std::vector<uint8_t> chunk(size_t(spec.width) * spec.height * 6 + 4096);
  // Frames beyond the last picture flush the encoder's held-back B-frames.
  for (int i = 0; i < spec.frames + spec.maxBFrames + 2; ++i) {
    xvid_enc_frame_t frame{};
    frame.version = XVID_VERSION;
    frame.vop_flags = XVID_VOP_HALFPEL | XVID_VOP_INTER4V;
    frame.motion = XVID_ME_ADVANCEDDIAMOND16 | XVID_ME_HALFPELREFINE16;
    frame.type = XVID_TYPE_AUTO;
    frame.quant = spec.quant;
    frame.bitstream = chunk.data();
    frame.length = int(chunk.size());
    if (i < spec.frames) {
      paint(i, spec.width, spec.height, picture.data());
      frame.input.csp = XVID_CSP_RGBA;
      frame.input.plane[0] = picture.data();
      frame.input.stride[0] = spec.width * 4;
    } else {
      // No picture is handed in here. With 30 frames and maxBFrames 2, this covers indexes 30 to
      // 33.
      frame.input.csp = XVID_CSP_NULL;
    }
    xvid_enc_stats_t stats{};
    stats.version = XVID_VERSION;
    const int bytes = xvid_encore(create.handle, XVID_ENC_ENCODE, &frame, &stats);
    // An error ends the loop but keeps the frames gathered so far, and the encoder is still
    // destroyed below. A count of 0 adds nothing.
    if (bytes < 0) break;
    out.insert(out.end(), chunk.begin(), chunk.begin() + bytes);
  }
  xvid_encore(create.handle, XVID_ENC_DESTROY, nullptr, nullptr);
  return out;
}

Bytes junk(size_t size, uint32_t seed) {
  Bytes out(size);
  for (auto& b : out) {
    // The unsigned arithmetic wraps, so a seed gives the same bytes everywhere. They come from
    // bits 16 to 23, as the low bits of such a generator repeat quickly.
    seed = seed * 1103515245u + 12345u;
    b = uint8_t(seed >> 16);
  }
  return out;
}

bool writeFile(const std::string& path, const Bytes& bytes) {
  std::error_code ignored;
  // A failure here is ignored because fopen then fails and reports it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose comes first so that the file is closed even after a short write; its own result counts
  // because buffered bytes may fail only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace MovieFixtures
