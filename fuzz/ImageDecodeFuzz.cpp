// The picture decoders on arbitrary bytes: the dispatch (KIVT, CH32,
// SDL_image, JPEG-2000), the TGA road and the TGA decoder itself. Each must
// answer a texture or none, never read or write out of bounds. No GL context
// is needed: without one the GL calls do nothing.
#include <cstddef>
#include <cstdint>

#include "GxImageResource.h"
#include "GxTexture.h"
#include "TgaImage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 20) return 0;
  const uint32_t n = uint32_t(size);
  delete GxImageResource::decode(data, n, KivWString("png"));
  delete GxImageResource::decode(data, n, KivWString("tga"));
  TgaImage image;
  if (image.decode(data, n) == TgaImage::SUCCESS) (void)image.getPixels();
  return 0;
}
