// Raw MPEG-4 Part 2 streams made with xvidcore's own encoder for the demo
// movies, the test fixtures and the movie benchmark. Pictures are simple and
// deterministic: a flat background with a moving square, or the flat halves
// of a side-by-side movie.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace MovieFixtures {

using Bytes = std::vector<uint8_t>;
// Fills an RGBA picture (width x height, rows of width pixels) for a frame.
using Painter = std::function<void(int frame, int width, int height, uint8_t* rgba)>;

struct StreamSpec {
  int width = 320;
  int height = 240;
  int frames = 30;
  int fps = 30;
  int maxBFrames = 0;
  int quant = 6;
};

// The stream of spec.frames pictures; empty when xvidcore refuses.
Bytes encode(const StreamSpec& spec, const Painter& paint);

// The flat background colour of moving-square pictures and the square's.
constexpr uint8_t kBackground[3] = {40, 120, 200};
constexpr uint8_t kSquare[3] = {240, 240, 240};
// The background with a 32 by 32 square moving 8 pixels per frame.
void movingSquare(int frame, int width, int height, uint8_t* rgba);

// Side-by-side pictures: the left half is colour (kSbsTop above, kSbsBottom
// below the middle row), the right half is grey alpha: kSbsAlphaLeft over
// the left half of its columns, kSbsAlphaRight over the right half.
constexpr uint8_t kSbsTop[3] = {200, 60, 30};
constexpr uint8_t kSbsBottom[3] = {30, 200, 60};
constexpr uint8_t kSbsAlphaLeft = 255;
constexpr uint8_t kSbsAlphaRight = 64;
void sideBySide(int frame, int width, int height, uint8_t* rgba);

// Deterministic bytes that are no stream.
Bytes junk(size_t size, uint32_t seed);

bool writeFile(const std::string& path, const Bytes& bytes);

}  // namespace MovieFixtures
