/*
 * Shares one font object among all users of the same face, size and class. The constructor builds
 * the FTTextureFont from the face bytes, and applySize() then records the size that find()
 * compares. Users hold the GxSharedFont and not the font inside it, so a rebuild can replace the
 * inner object under them. The context-object registry doubles as the list that find() and
 * bytesOf() search.
 */
#include "GxFont.h"

#include <cstring>

#include "DataResource.h"
#include "FTTextureFont.h"
#include "KivLog.h"

uint32_t gxFontClassIndex(const char* name) {
  static const char* const kNames[] = {"bitmap",  "pixmap",  "outline", "polygon",
                                       "extrude", "texture", "buffer"};
  if (name)
    for (uint32_t i = 0; i < sizeof kNames / sizeof kNames[0]; ++i)
      if (std::strcmp(name, kNames[i]) == 0) return i;
  return FONT_POLYGON;
}

GxSharedFont::GxSharedFont(const GxFaceBytes& bytes, const DataResource* file, const KivWString& fileId,
                           uint32_t classIndex)
    : GxContextObject(TEXTURE_FONTS),
      m_bytes(bytes),
      m_pFile(file),
      m_fileId(fileId),
      m_classIndex(classIndex) {
  // The recorded size is still 0 here, so find() does not return this font for a real size until
  // applySize() has succeeded.
  makeFont();
}

GxSharedFont::~GxSharedFont() { delete m_pFont; }

void GxSharedFont::release() {
  if (--m_refs == 0) delete this;
}

void GxSharedFont::makeFont() {
  if (m_classIndex != FONT_TEXTURE || !m_bytes) return;
  // The pointer leads into m_bytes, which outlives the font: the destructor body deletes m_pFont
  // before the members go.
  m_pFont = new FTTextureFont(m_bytes->data(), m_bytes->size());
  m_unicode = m_pFont->CharMap(FT_ENCODING_UNICODE);
}

bool GxSharedFont::isUsable() const { return m_pFont && m_pFont->Error() == 0; }

bool GxSharedFont::matches(const DataResource* file, const KivWString& fileId, uint32_t size,
                           uint32_t classIndex) const {
  return m_pFile == file && m_size == size && m_classIndex == classIndex && m_fileId == fileId;
}

void GxSharedFont::applySize(uint32_t size) {
  if (size == m_size || !m_pFont) return;
  if (m_pFont->FaceSize(size, 72))
    m_size = size;
  else
    KIV_LOG("Failed to set font size to %d", int(size));
}

GxSharedFont* GxSharedFont::find(const DataResource* file, const KivWString& fileId, uint32_t size,
                                 uint32_t classIndex) {
  for (GxContextObject* o = firstOfKind(TEXTURE_FONTS); o; o = o->nextOfKind()) {
    auto* font = dynamic_cast<GxSharedFont*>(o);
    if (font && font->matches(file, fileId, size, classIndex)) return font;
  }
  return nullptr;
}

GxFaceBytes GxSharedFont::bytesOf(const DataResource* file, const KivWString& fileId) {
  for (GxContextObject* o = firstOfKind(TEXTURE_FONTS); o; o = o->nextOfKind()) {
    auto* font = dynamic_cast<GxSharedFont*>(o);
    // Handing out the same vector keeps a face used at several sizes in memory once.
    if (font && font->m_pFile == file && font->m_fileId == fileId && font->m_bytes) return font->m_bytes;
  }
  const auto* data = static_cast<const unsigned char*>(file ? file->getData() : nullptr);
  // Without data the range is empty, and the caller gets an empty vector rather than a null
  // pointer.
  const size_t size = data ? file->getSize() : 0;
  return std::make_shared<const std::vector<unsigned char>>(data, data + size);
}

void GxSharedFont::rebuildContextObject() {
  const bool previous = FTTextureFont::setContextRebuild(true);
  delete m_pFont;
  m_pFont = nullptr;
  makeFont();
  const uint32_t size = m_size;
  // applySize() returns early when the size equals the recorded one. For a font of size 24,
  // leaving 24 here would skip FaceSize() and the new font object would have no size.
  m_size = 0;
  applySize(size);
  FTTextureFont::setContextRebuild(previous);
}

FTFont* GxFontInfo::getFont() const { return shared ? shared->getFont() : nullptr; }
