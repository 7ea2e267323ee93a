/*
 * Turns picture bytes into a GxTexture. createTextureFromImageData picks decoders by content, and
 * a decoder that returns null, even after recognising its own magic, lets the next one run. Sides
 * are held to GxTextureLimit before a texture is made, and a half-made texture is deleted when
 * filling it fails. The caller owns the returned texture and has to upload it itself, as
 * GxImageResource does.
 */
#include "GxImageDecode.h"

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>

#include <cstring>

#include "GxJpeg2000.h"
#include "GxTexture.h"
#include "GxTextureLimit.h"
#include "KivLog.h"
#include "KivtFile.h"
#include "TextureCacheFile.h"

namespace {

// The bytes are shifted together one at a time, so neither the host's byte order nor the alignment
// of p matters. The caller must have checked that the bytes exist.
uint32_t readBE32(const uint8_t* p) {
  return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}
uint32_t readBE16(const uint8_t* p) { return uint32_t(p[0]) << 8 | p[1]; }
uint32_t readLE16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
int32_t readLE32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

// Walks the marker segments that follow the two-byte start marker until a frame header turns up. A
// segment at offset 2 with length 16 puts the next marker at 2 + 2 + 16 = 20.
bool readJpegSize(const uint8_t* data, uint32_t size, uint64_t& width, uint64_t& height) {
  uint32_t at = 2;
  while (at + 4 <= size) {
    if (data[at] != 0xFF) return false;
    const uint8_t marker = data[at + 1];
    if (marker == 0xFF) {  // fill byte
      ++at;
      continue;
    }
    // These markers stand alone with no length field, so only their own two bytes are skipped.
    if (marker == 0xD8 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      at += 2;
      continue;
    }
    const uint32_t length = readBE16(data + at + 2);
    // C4, C8 and CC lie within the frame range but are not frame headers, so the walk steps over
    // them by length.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Length (2 bytes), precision (1), height (2) and width (2) follow the marker, so the width
      // ends at byte at + 8.
      if (at + 9 > size) return false;
      height = readBE16(data + at + 5);
      width = readBE16(data + at + 7);
      return true;
    }
    // Compressed data follows a scan marker, so no frame header is looked for beyond it. The
    // length counts its own two bytes, hence the minimum of 2.
    if (marker == 0xD9 || marker == 0xDA || length < 2) return false;
    at += 2 + length;
  }
  return false;
}

// Answers true for a refusal, the reverse of fits(), so callers can return null on it directly.
bool refusedBySize(uint64_t width, uint64_t height, const char* what) {
  if (GxTextureLimit::fits(width, height)) return false;
  KIV_LOG("ERROR: %s of %llu x %llu pixels refused: sides run from 1 to %u", what,
          static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
          GxTextureLimit::maxSide());
  return true;
}

}  // namespace

// width and height are written only when the answer is true. The data is not checked beyond the
// header fields.
bool readDeclaredImageSize(const uint8_t* data, uint32_t size, uint64_t& width, uint64_t& height) {
  if (!data) return false;
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (size >= 8 && std::memcmp(data, kPng, 8) == 0) {
    // The signature (8), chunk length (4) and chunk type (4) come before the width at 16 and the
    // height at 20.
    if (size < 24) return false;
    width = readBE32(data + 16);
    height = readBE32(data + 20);
    return true;
  }
  if (size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
    return readJpegSize(data, size, width, height);
  if (size >= 2 && data[0] == 'B' && data[1] == 'M') {
    if (size < 26) return false;
    const int32_t header = readLE32(data + 14);
    // The header size at offset 14 tells the layouts apart: a 12-byte header has 16-bit sides, the
    // others are read as signed 32-bit sides.
    if (header == 12) {
      width = readLE16(data + 18);
      height = readLE16(data + 20);
    } else {
      const int32_t w = readLE32(data + 18);
      const int32_t h = readLE32(data + 22);
      // A negative height marks rows stored top-down, so the magnitude counts. Widening before the
      // negation matters: -2147483648 has no positive 32-bit counterpart.
      width = uint64_t(w < 0 ? -int64_t(w) : w);
      height = uint64_t(h < 0 ? -int64_t(h) : h);
    }
    return true;
  }
  // Four characters cover both GIF87a and GIF89a.
  if (size >= 4 && std::memcmp(data, "GIF8", 4) == 0) {
    if (size < 10) return false;
    width = readLE16(data + 6);
    height = readLE16(data + 8);
    return true;
  }
  return false;
}

GxTexture* createTextureFromKIVT(const uint8_t* data, uint32_t size) {
  KivtHeader header;
  if (!header.read(data, size)) return nullptr;
  if (refusedBySize(header.width, header.height, "KIVT texture")) return nullptr;
  GxTexture* texture;
  if (header.isPVRTC())
    texture = new GxTexturePVR(header.code, header.width, header.height, false, true);
  else if (header.isETC1())
    texture = new GxTextureETC1(header.code, header.width, header.height, false, true);
  else
    texture = new GxTexture(header.width, header.height, true, true, false);
  // loadImageData gets the whole file, header included, not just the part after it.
  if (!texture->loadImageData(data, size)) {
    delete texture;
    return nullptr;
  }
  return texture;
}

GxTexture* createTextureFromCH32(const uint8_t* data, uint32_t size) {
  // writeCH32 puts 12 bytes ahead of the pixels, so 16 bytes are the least that hold a header and
  // one pixel.
  if (size <= 15) return nullptr;
  TextureCacheHeader header;
  if (!header.read(data, size, GxTextureLimit::maxSide())) {
    KIV_LOG("ERROR: CH32 texture refused: its sizes are out of range or not padded to powers of two");
    return nullptr;
  }
  auto* texture =
      new GxTexture(uint32_t(header.imageWidth), uint32_t(header.imageHeight), true, false, false);
  // The copy is bounded by what the data holds; allocPixelsFrom bounds it by
  // the pixel copy.
  const uint64_t available = size - TextureCacheHeader::kSize;
  // A file cut short is still accepted here and fills only as much as it holds;
  // createTextureFromCH32Block turns such a file down.
  const uint64_t bytes = header.pixelBytes() < available ? header.pixelBytes() : available;
  if (!texture->allocPixelsFrom(data + TextureCacheHeader::kSize, bytes)) {
    delete texture;
    return nullptr;
  }
  return texture;
}

// header.read has to come first in the test, because pixelBytes() depends on the sizes it reads.
GxTexture* createTextureFromCH32Block(uint8_t* block, uint32_t size) {
  TextureCacheHeader header;
  if (!header.read(block, size, GxTextureLimit::maxSide()) ||
      size - TextureCacheHeader::kSize < header.pixelBytes())
    return nullptr;
  auto* texture =
      new GxTexture(uint32_t(header.imageWidth), uint32_t(header.imageHeight), true, false, false);
  // After a null answer the caller goes on using block, so adoptPixelBlock must not keep or free
  // it when it fails.
  if (!texture->adoptPixelBlock(block, TextureCacheHeader::kSize, size)) {
    delete texture;
    return nullptr;
  }
  return texture;
}

GxTexture* createTextureFromSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  if (refusedBySize(uint64_t(surface->w), uint64_t(surface->h), "Picture")) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  // With these masks red is the lowest byte of the 32-bit pixel, which is the first byte in memory
  // on a little-endian machine.
  SDL_PixelFormat format;
  std::memset(&format, 0, sizeof format);
  format.BitsPerPixel = 32;
  format.BytesPerPixel = 4;
  format.Rmask = 0x000000FF;
  format.Gmask = 0x0000FF00;
  format.Bmask = 0x00FF0000;
  format.Amask = 0xFF000000;
  format.Rshift = 0;
  format.Gshift = 8;
  format.Bshift = 16;
  format.Ashift = 24;
  format.alpha = 255;
  // A surface already in bytes R, G, B, A is read as it is.
  const SDL_PixelFormat* given = surface->format;
  // A surface with a colour key is converted even when its masks match, since a plain row copy
  // would take the keyed pixels as ordinary ones.
  const bool ready = given->BytesPerPixel == 4 && given->Rmask == format.Rmask &&
                     given->Gmask == format.Gmask && given->Bmask == format.Bmask &&
                     given->Amask == format.Amask && !(surface->flags & SDL_SRCCOLORKEY);
  SDL_Surface* rgba = ready ? surface : SDL_ConvertSurface(surface, &format, SDL_SWSURFACE);
  // When no conversion was needed, rgba is the surface itself and is freed at the end; freeing it
  // here too would be a double free.
  if (!ready) SDL_FreeSurface(surface);
  if (!rgba) return nullptr;
  GxTexture* texture = nullptr;
  if (SDL_LockSurface(rgba) == 0) {
    texture = new GxTexture(uint32_t(rgba->w), uint32_t(rgba->h), true, true, false);
    if (uint8_t* pixels = texture->getPixels()) {
      const auto* source = static_cast<const uint8_t*>(rgba->pixels);
      // Rows are copied singly because the strides differ. A picture 100 pixels wide in a texture
      // 128 wide moves 400 bytes per row to places 512 bytes apart.
      for (int y = 0; y < rgba->h; ++y)
        std::memcpy(pixels + size_t(y) * texture->getTextureWidth() * 4, source + size_t(y) * rgba->pitch,
                    size_t(rgba->w) * 4);
    }
    SDL_UnlockSurface(rgba);
  }
  SDL_FreeSurface(rgba);
  return texture;
}

GxTexture* createTextureFromSDLImage(const uint8_t* data, uint32_t size) {
  uint64_t width = 0, height = 0;
  // Formats whose header is not understood here pass on, and their size is checked after decoding,
  // in createTextureFromSurface.
  if (readDeclaredImageSize(data, size, width, height) && refusedBySize(width, height, "Picture"))
    return nullptr;
  // SDL takes the size as an int, and a larger value would turn negative.
  if (size > 0x7FFFFFFFu) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(data, int(size));
  if (!rw) return nullptr;
  // The 0 tells SDL_image not to free rw, so it is freed below whether or not loading worked.
  SDL_Surface* surface = IMG_Load_RW(rw, 0);
  SDL_FreeRW(rw);
  if (!surface) {
    SDL_ClearError();  // fetched and dropped: the next decoder is tried
    return nullptr;
  }
  return createTextureFromSurface(surface);
}

// A refused picture also travels down the chain: an oversized PNG gets null from the SDL step,
// then null from the JPEG-2000 step because its magic does not match.
GxTexture* createTextureFromImageData(const uint8_t* data, uint32_t size) {
  if (!data || !size) return nullptr;
  if (KivtHeader::matches(data, size)) {
    if (GxTexture* texture = createTextureFromKIVT(data, size)) return texture;
  }
  if (size >= 4 && std::memcmp(data, "CH32", 4) == 0) {
    if (GxTexture* texture = createTextureFromCH32(data, size)) return texture;
  }
  if (GxTexture* texture = createTextureFromSDLImage(data, size)) return texture;
  return createTextureFromJpeg2000(data, size);
}
