/*
 * Carries a picture from file bytes to an uploaded texture and keeps it usable across a lost GL
 * context. load() decodes, writes the cache file if needed, uploads, builds the hit mask and lets
 * the file bytes go, in that order. After a context loss rebuildContextObject starts the texture's
 * recreate(), while reloadTexture refills the existing GxTexture object, so pointers to it stay
 * valid. Both leave a texture alone when ownsTexture() is false.
 */
#include "GxImageResource.h"

#include <cstdio>
#include <cstring>

#include "GraphicsManager.h"
#include "GxImageDecode.h"
#include "GxTexture.h"
#include "IODir.h"
#include "IOFile.h"
#include "IOFileImplementation.h"
#include "KivLog.h"
#include "KivtFile.h"
#include "ResourceManager.h"
#include "TgaImage.h"

namespace {

int lastSlash(const KivWString& s) {
  const size_t at = s.view().rfind(u'/');
  return at == std::u16string_view::npos ? -1 : int(at);
}

bool isTgaExtension(const KivWString& extension) { return extension.toLower() == KivWString("tga"); }

bool beginsWithCH32(const uint8_t* data, uint32_t size) {
  return size >= 4 && std::memcmp(data, "CH32", 4) == 0;
}

// An id that could leave the cache root: absolute, or with a ".." segment.
bool escapesCacheRoot(const KivWString& id) {
  if (id.length() == 0 || isAbsolutePath(id)) return true;
  // The added slashes let one search catch ".." at either end: "../a" becomes "/../a/" and
  // matches, while "a..b" becomes "/a..b/" and does not.
  const KivWString path = KivWString("/") + toNativePath(id) + "/";
  return path.find(KivWString("/../")) >= 0;
}

// A null texture would answer true, so callers test for null first. The compressed kinds are
// excluded because their data is not four bytes per pixel.
bool isRGBA(const GxTexture* texture) {
  return !dynamic_cast<const GxTexturePVR*>(texture) && !dynamic_cast<const GxTextureETC1*>(texture);
}

}  // namespace

GxImageResource::GxImageResource() : GxContextObject(IMAGE_TEXTURES) {}

GxImageResource::~GxImageResource() { deleteTexture(); }

void GxImageResource::deleteTexture() {
  if (!m_pTexture) return;
  // The manager remembers the current texture by pointer, so it must forget it before the delete
  // or it would keep a dangling address.
  if (GraphicsManager* gm = GraphicsManager::existingInstance())
    if (gm->getCurrentTexture() == m_pTexture) gm->forgetCurrentTexture();
  delete m_pTexture;
  m_pTexture = nullptr;
}

void GxImageResource::unload() {
  DataResource::unload();
  deleteTexture();
}

GxTexture* GxImageResource::decode(const uint8_t* data, uint32_t size, const KivWString& extension) {
  if (!data) return nullptr;
  // CH32 is tested before the extension because the cache stores converted pixels under the
  // source's name, so bytes for a "tga" id may be a cache file.
  if (beginsWithCH32(data, size) || !isTgaExtension(extension)) return createTextureFromImageData(data, size);
  return createTextureFromTGA(data, size);
}

void GxImageResource::load(void* data, uint32_t size) {
  deleteTexture();
  DataResource::load(data, size);
  // A complete cache file becomes the pixel copy as it is.
  if ((m_pTexture = createTextureFromCH32Block(static_cast<uint8_t*>(getData()), getSize())))
    releaseData();
  else
    m_pTexture = decode(static_cast<const uint8_t*>(getData()), getSize(), getFileExtension(getFileName()));
  if (!m_pTexture) {
    KIV_LOG("ERROR: NULL buffer returned from ResourceManager for \"%s\"", KivWStringToChar(getId()).c_str());
    DataResource::unload();
    return;
  }
  writeTextureCache(true);
  GraphicsManager* gm = GraphicsManager::existingInstance();
  if (gm && gm->m_bBuildHitMasks) m_pTexture->buildHitMask(true, true, kHitMaskThreshold);
  DataResource::unload();
}

void GxImageResource::writeTextureCache(bool upload) {
  if (!m_pTexture) return;
  ResourceManager* resources = ResourceManager::existingInstance();
  const KivWString source = getSourceName().length() ? getSourceName() : getId();
  if (resources && resources->getCachePath().length() && m_pTexture->getPixels() && isRGBA(m_pTexture)) {
    if (escapesCacheRoot(source)) {
      KIV_LOG("WARNING: No texture cache file for \"%s\": the name leaves the cache folder",
              KivWStringToChar(source).c_str());
    } else {
      const KivWString path = resources->getTextureCachePath(source);
      const int slash = lastSlash(path);
      // A path with no folder part needs no folder and counts as made.
      const int made = slash > 0 ? IODir::createDirectoryTree(path.substring(0, slash)) : 0;
      if ((made == 0 || made == 183) && !IOFileImplementation::existsNative(path)) {
        // The data goes to a temporary name first. A half-written file under the final name would
        // pass the existence test next time and never be replaced.
        const KivWString temporary = path + ".$$$";
        IOFile file;
        if (file.open(temporary, 1)) {
          if (writeCH32(m_pTexture, file)) {
            file.close();
            IOFile::renameFile(temporary, path);
          } else {
            file.close();
            std::remove(KivWStringToChar(temporary).c_str());
          }
        }
      }
    }
  }
  // The upload does not depend on the cache: it also runs when the file exists, was refused or
  // failed to write.
  if (upload) m_pTexture->upload();
}

bool GxImageResource::writeCH32(GxTexture* texture, IOFile& file) {
  if (!file.isOpen()) return false;
  if (!texture || !texture->getPixels() || !isRGBA(texture)) {
    file.close();
    return false;
  }
  const uint8_t magic[4] = {'C', 'H', '3', '2'};
  // Widened to 64 bits before multiplying, so the later test against 0xFFFFFFFF sees the true
  // size. A 64 x 32 texture gives 8192 bytes after a 12-byte header.
  const uint64_t bytes = uint64_t(texture->getTextureWidth()) * texture->getTextureHeight() * 4;
  bool ok = file.write(4, magic) == 4;
  const uint32_t sizes[4] = {texture->getImageWidth(), texture->getImageHeight(), texture->getTextureWidth(),
                             texture->getTextureHeight()};
  for (uint32_t s : sizes) ok = ok && file.writeShort(uint16_t(s)) == 2;
  ok = ok && bytes <= 0xFFFFFFFFu && file.write(uint32_t(bytes), texture->getPixels()) == bytes;
  if (!ok) file.close();
  return ok;
}

void GxImageResource::reloadTexture(const uint8_t* data, uint32_t size) {
  if (!m_pTexture || !ownsTexture() || !data) return;
  // The old GL texture went with its context, so a new one is made before anything is uploaded.
  m_pTexture->createTexture();
  if (KivtHeader::matches(data, size) && m_pTexture->loadImageData(data, size)) {
    m_pTexture->upload();
    return;
  }
  GxTexture* fresh = decode(data, size, getFileExtension(getFileName()));
  uint8_t* target = m_pTexture->getPixels();
  // The padded sizes must match exactly, since the copy below is as long as the fresh buffer and
  // the target cannot grow.
  if (fresh && fresh->getPixels() && target && isRGBA(fresh) && isRGBA(m_pTexture) &&
      fresh->getTextureWidth() == m_pTexture->getTextureWidth() &&
      fresh->getTextureHeight() == m_pTexture->getTextureHeight()) {
    std::memcpy(target, fresh->getPixels(), size_t(fresh->getTextureWidth()) * fresh->getTextureHeight() * 4);
  } else {
    KIV_LOG("ERROR: The picture \"%s\" read after a lost context does not fit its texture",
            KivWStringToChar(getId()).c_str());
  }
  delete fresh;
  // Also runs after a mismatch, with whatever the texture already holds.
  m_pTexture->upload();
}

void GxImageResource::rebuildContextObject() {
  if (m_pTexture && ownsTexture()) m_pTexture->recreate();
}

void GxImageResource::registerExtensions() {
  // The count is part of the declaration: raise it with each new extension. Too few names would
  // leave null pointers for the loop below.
  static const char* const kExtensions[16] = {"bmp", "cur", "gif", "ico", "jpg", "lbm", "pcx", "pgm",
                                              "png", "pnm", "tif", "xcf", "xpm", "xv",  "jp2", "tga"};
  ResourceManager* resources = ResourceManager::getInstance();
  for (const char* extension : kExtensions)
    resources->addResourceType(classNameHash("GxImageResource"), KivWString(extension));
}
