// The movie benchmarks' stream and their raw reference: a 1024x768 stream of
// 150 frames made with xvidcore's encoder and written to a temporary file
// (one per program), and a plain xvidcore loop decoding its bytes to RGBA.
#pragma once
#include <unistd.h>
#include <xvid.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "MovieFixtures.h"

struct XvidBenchStream {
  static constexpr int kFrames = 150;
  std::string path;
  MovieFixtures::Bytes bytes;
  // The bytes with the padding xvidcore may read past the end.
  std::vector<uint8_t> padded;

  explicit XvidBenchStream(const char* name) {
    MovieFixtures::StreamSpec spec;
    spec.width = 1024, spec.height = 768, spec.frames = kFrames, spec.quant = 8;
    bytes = MovieFixtures::encode(spec, MovieFixtures::movingSquare);
    path = std::string("/tmp/kiv-") + name + "-" + std::to_string(getpid()) + ".m4v";
    MovieFixtures::writeFile(path, bytes);
    padded = std::vector<uint8_t>(bytes.begin(), bytes.end());
    padded.resize(padded.size() + 64, 0);
  }
  ~XvidBenchStream() { std::remove(path.c_str()); }

  // Decodes every frame into picture (1024 x 768 RGBA) with a decoder of its
  // own (threads: xvidcore's own thread count when set); the pictures made.
  int decodeRaw(std::vector<uint8_t>& picture, bool threads) const {
    xvid_gbl_init_t init{};
    init.version = XVID_VERSION;
    xvid_global(nullptr, XVID_GBL_INIT, &init, nullptr);
    xvid_dec_create_t create{};
    create.version = XVID_VERSION;
    if (threads) {
      xvid_gbl_info_t info{};
      info.version = XVID_VERSION;
      xvid_global(nullptr, XVID_GBL_INFO, &info, nullptr);
      create.num_threads = info.num_threads;
    }
    xvid_decore(nullptr, XVID_DEC_CREATE, &create, nullptr);
    int pictures = 0;
    int pos = 0, left = int(bytes.size());
    for (;;) {
      xvid_dec_frame_t frame{};
      frame.version = XVID_VERSION;
      frame.bitstream = left > 0 ? const_cast<uint8_t*>(padded.data()) + pos : nullptr;
      frame.length = left > 0 ? left : -1;
      frame.output.csp = XVID_CSP_RGBA;
      frame.output.plane[0] = picture.data();
      frame.output.stride[0] = 1024 * 4;
      xvid_dec_stats_t stats{};
      stats.version = XVID_VERSION;
      const int used = xvid_decore(create.handle, XVID_DEC_DECODE, &frame, &stats);
      if (stats.type > 0) ++pictures;
      if (left <= 0) {
        if (used < 0 || stats.type <= 0) break;
        continue;
      }
      if (used <= 0) left = 0;
      pos += used > 0 ? used : 0;
      left -= used > 0 ? used : left;
    }
    xvid_decore(create.handle, XVID_DEC_DESTROY, nullptr, nullptr);
    return pictures;
  }
};
