// Decoding picture bytes into textures (see GxImageResource for when each
// runs). Every decoder answers a new texture with its pixel copy filled and
// not yet uploaded, or null. Sides above GxTextureLimit::maxSide() are
// refused before a texture exists. A decoder that recognises its format and
// refuses the data logs one line saying why; a format it does not recognise
// is passed over silently. Main thread only (textures make GL names).
#pragma once
#include <cstdint>

struct SDL_Surface;
class GxTexture;

// The dispatch: "KIVT", then "CH32", then SDL_image, then JPEG-2000.
GxTexture* createTextureFromImageData(const uint8_t* data, uint32_t size);
// A texture of the KIVT file's kind (PVRTC, ETC1 or RGBA) filled by
// GxTexture::loadImageData.
GxTexture* createTextureFromKIVT(const uint8_t* data, uint32_t size);
// The texture cache's raw pixels; null for 15 bytes or fewer and for a header
// that fails the cache file's check. The copy never reads past the data nor
// writes past the pixel copy.
GxTexture* createTextureFromCH32(const uint8_t* data, uint32_t size);
// The same for a cache file in a block of the engine allocator that holds
// all its pixels: the texture takes the block as its pixel copy (no copy).
// Null, leaving the block to the caller, when the block is no complete
// CH32 file.
GxTexture* createTextureFromCH32Block(uint8_t* block, uint32_t size);
// Converts the surface to bytes R, G, B, A (unless it holds them already)
// and copies its rows into the padded buffer. The surface is freed in every
// case.
GxTexture* createTextureFromSurface(SDL_Surface* surface);
// Whatever SDL_image reads from the bytes; null when it reads nothing. The
// sizes that PNG, JPEG, BMP and GIF headers declare are checked against the
// limit before SDL_image decodes anything.
GxTexture* createTextureFromSDLImage(const uint8_t* data, uint32_t size);

// The picture size a PNG, JPEG, BMP or GIF header declares; false when the
// data is none of these or its header is cut short.
bool readDeclaredImageSize(const uint8_t* data, uint32_t size, uint64_t& width, uint64_t& height);
