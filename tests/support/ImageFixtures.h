// The picture fixtures of tools/demodata/make_images.py: the 12 by 6 pattern
// (a 16 by 8 texture) that the demo's KIVT, TGA and JPEG-2000 files and the
// fixtures hold, and file reading.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "GLTestContext.h"

namespace ImageFixtures {

constexpr int kWidth = 12;
constexpr int kHeight = 6;

// The pattern's pixel; alpha 255 when the file holds none.
Rgba pattern(int x, int y, bool alpha);
// Palette entry i of the colour-mapped files (alpha as given).
Rgba paletteEntry(int i, uint8_t alpha);
// The palette index of pixel (x, y).
int indexAt(int x, int y);

// The bytes of a file (empty when missing).
std::vector<uint8_t> readFile(const std::string& path);
// demo/Common/ + relative, and tests/fixtures/images/ + name.
std::string demoPath(const std::string& relative);
std::string fixturePath(const std::string& name);

}  // namespace ImageFixtures
