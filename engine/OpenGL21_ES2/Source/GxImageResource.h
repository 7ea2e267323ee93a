// The resource class of every picture (16 extensions, registerExtensions).
// Loading decodes the file's bytes into a texture by content: KIVT, CH32,
// then SDL_image, then JPEG-2000; ids whose extension is "tga" (any letter
// case) go through the TGA decoder unless the data is CH32. The texture is
// written once to the texture cache (CH32 under cache root + source name),
// uploaded, and given a one-bit hit mask (alpha >= 25) while the graphics
// manager's m_bBuildHitMasks is set; the file bytes are then released.
// Data that no decoder accepts is logged ("NULL buffer returned from
// ResourceManager") and leaves the resource without a texture.
//
// An image texture context object: after a lost context the textures that
// a resource owns are read again (GxTexture::recreate). Derived classes that
// show a texture owned elsewhere (atlas regions, movies) answer false from
// ownsTexture and are not rebuilt. Main thread only.
#pragma once
#include "DataResource.h"
#include "GxContextObject.h"

class GxTexture;
class IOFile;

class GxImageResource : public DataResource, public GxContextObject {
 public:
  GxImageResource();
  ~GxImageResource() override;
  KIV_CLASS_NAME(GxImageResource)

  // DataResource::unload, then the texture is deleted.
  void unload() override;
  void load(void* data, uint32_t size) override;
  // The picture's texture; null before loading and when decoding failed.
  virtual GxTexture* getTexture() { return m_pTexture; }
  // Whether the texture from getTexture belongs to this resource.
  virtual bool ownsTexture() const { return true; }

  // Writes the cache file when it is missing (RGBA textures with a pixel
  // copy only), then uploads the texture when upload is set. Nothing without
  // a texture. No file is written for an id with a ".." segment or an
  // absolute id (logged), nor when the folder cannot be made; a write that
  // fails removes its ".$$$" file.
  void writeTextureCache(bool upload);
  // "CH32", the four sizes as u16, then texture width x height x 4 bytes of
  // the pixel copy. False when the file is not open, the texture has no RGBA
  // pixel copy or a write falls short (the file is then closed).
  static bool writeCH32(GxTexture* texture, IOFile& file);

  // The resource manager's imageData seam: the bytes read again for this
  // image (cache file or its own file) go into the texture it owns, whose GL
  // texture is made again and uploaded.
  void reloadTexture(const uint8_t* data, uint32_t size);

  // The 16 image extensions under "GxImageResource".
  static void registerExtensions();
  static constexpr uint32_t kHitMaskThreshold = 25;

  // Decodes as load does for an id of this extension (no cache, no upload).
  static GxTexture* decode(const uint8_t* data, uint32_t size, const KivWString& extension);

 protected:
  void rebuildContextObject() override;
  void deleteTexture();

  GxTexture* m_pTexture = nullptr;
};
