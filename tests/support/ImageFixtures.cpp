/*
 * Computes the expected pixels of the picture fixtures by formula, so tests can compare decoded
 * images without a reference file.
 */
#include "ImageFixtures.h"

#include <fstream>
#include <iterator>

namespace ImageFixtures {

// Pixel (3, 2) with alpha is (60, 80, 215, 105). Within 12 by 6 no channel wraps.
Rgba pattern(int x, int y, bool alpha) {
  return {uint8_t(x * 20), uint8_t(y * 40), uint8_t(255 - x * 10 - y * 5),
          uint8_t(alpha ? 60 + x * 15 : 255)};
}

Rgba paletteEntry(int i, uint8_t alpha) {
  return {uint8_t(i * 3 % 256), uint8_t((255 - i * 2) % 256), uint8_t(i * 7 % 256), alpha};
}

// Pixel (3, 2) has index 27, whose palette entry is (81, 201, 189).
int indexAt(int x, int y) { return x + y * kWidth; }

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string demoPath(const std::string& relative) {
  return std::string(KIV_SOURCE_ROOT) + "/demo/Common/" + relative;
}

std::string fixturePath(const std::string& name) {
  return std::string(KIV_TEST_FIXTURES) + "/images/" + name;
}

}  // namespace ImageFixtures
