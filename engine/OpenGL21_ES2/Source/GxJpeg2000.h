// JPEG-2000 pictures through OpenJPEG, decoded from memory: a JP2 file
// (00 00 00 0C 6A 50 20 20) or a bare J2K codestream (FF 4F FF 51); other
// data is passed over silently. The declared size is checked against the
// texture limit before decoding. Colour: sRGB or unspecified with three or
// more components take components 0 to 2; grey (one or two components) is
// replicated; sYCC is converted to RGB here; other colour spaces are refused.
// Alpha is component 3 (or the component flagged as alpha), else 255. Each
// component is shifted to 8 bits (left by 8 - precision, right above 8),
// signed ones offset to unsigned first, and read within its own size
// (subsampled components repeat their samples).
#pragma once
#include <cstdint>

class GxTexture;

GxTexture* createTextureFromJpeg2000(const uint8_t* data, uint32_t size);
