// The fonts that font resources name. A GxFont is what text actors keep: it
// reaches its font object through its GxFontInfo and a shared font, so the
// object can be replaced in place after a lost GL context.
//
// GxSharedFont: one font object (an FTTextureFont) over an owned copy of the
// face file's bytes, shared by every GxFontInfo of the same face, size and
// class (reference-counted: deleted when the last sharer lets it go). It is
// a texture-font context object: after a new GL context it makes its font
// again from its bytes, once, and every sharer sees the new object. Main
// thread only.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "GxContextObject.h"
#include "KivWString.h"

class DataResource;
class FTFont;

// Font classes by index; only TEXTURE makes a font object.
enum GxFontClass : uint32_t {
  FONT_BITMAP = 0,
  FONT_PIXMAP = 1,
  FONT_OUTLINE = 2,
  FONT_POLYGON = 3,
  FONT_EXTRUDE = 4,
  FONT_TEXTURE = 5,
  FONT_BUFFER = 6,
};
// The index of a class name ("bitmap" ... "buffer"); null, empty or unknown
// names give FONT_POLYGON.
uint32_t gxFontClassIndex(const char* name);

using GxFaceBytes = std::shared_ptr<const std::vector<unsigned char>>;

class GxSharedFont : public GxContextObject {
 public:
  // A texture font over the bytes with the Unicode map selected; no size yet.
  // The first sharer holds it.
  GxSharedFont(const GxFaceBytes& bytes, const DataResource* file, const KivWString& fileId,
               uint32_t classIndex);

  void addRef() { ++m_refs; }
  // Deletes this when the last sharer lets go.
  void release();

  FTFont* getFont() const { return m_pFont; }
  // Whether the font object opened (Error() is 0).
  bool isUsable() const;
  // Whether the Unicode character map was selected.
  bool hasUnicodeMap() const { return m_unicode; }
  uint32_t getSize() const { return m_size; }
  uint32_t getClassIndex() const { return m_classIndex; }
  const KivWString& getFileId() const { return m_fileId; }
  // Same face file (resource and id), size and class.
  bool matches(const DataResource* file, const KivWString& fileId, uint32_t size, uint32_t classIndex) const;

  // Nothing when the size is the recorded one; else FaceSize(size, 72),
  // recording the size on success and logging "Failed to set font size to
  // %d" on failure (the old size stays).
  void applySize(uint32_t size);
  // What the context-object rebuild does (for GxFontResource).
  void rebuild() { rebuildContextObject(); }

  // The bytes of a face file: those a shared font of the same file already
  // keeps, else a new copy of the file's data.
  static GxFaceBytes bytesOf(const DataResource* file, const KivWString& fileId);
  // The first shared font that matches, null when none.
  static GxSharedFont* find(const DataResource* file, const KivWString& fileId, uint32_t size,
                            uint32_t classIndex);

 private:
  ~GxSharedFont() override;
  // Deletes the font object (forgetting its atlases: the context-rebuild
  // flag is set meanwhile), makes it again from the kept bytes, selects the
  // Unicode map and applies the recorded size again.
  void rebuildContextObject() override;
  void makeFont();

  FTFont* m_pFont = nullptr;
  GxFaceBytes m_bytes;
  const DataResource* m_pFile;
  KivWString m_fileId;
  uint32_t m_size = 0;
  uint32_t m_classIndex;
  uint32_t m_refs = 1;
  bool m_unicode = false;
};

// The state of one font of a font resource: its shared font (none when its
// class makes no object), the face file, the size in points and the class.
struct GxFontInfo {
  GxSharedFont* shared = nullptr;
  const DataResource* file = nullptr;
  uint32_t size = 0;
  uint32_t classIndex = FONT_POLYGON;

  FTFont* getFont() const;
};

class GxFont {
 public:
  explicit GxFont(GxFontInfo* info) : m_pInfo(info) {}
  GxFontInfo* getInfo() const { return m_pInfo; }
  // The current font object, null when there is none.
  FTFont* getFontObject() const { return m_pInfo ? m_pInfo->getFont() : nullptr; }

 private:
  GxFontInfo* m_pInfo;
};
