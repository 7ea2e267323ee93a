// Font definition files as resources (extension "font"): each Font element
// of the "Fonts" element binds an id to a face file already loaded as a data
// resource, a font class and a size in points. Only the class "texture"
// makes a font. Every font resource joins one process-wide registry (in
// construction order); text actors find fonts by id across it.
//
// Problems of a definition are logged with the resource's file name and
// skip that Font element. A font object shared by several definitions (same
// face file, size and class) is made once; the face bytes are copied, so
// the face file may be unloaded first. Main thread only.
#pragma once
#include "GxFont.h"
#include "KivMap.h"
#include "XmlResource.h"

class GxFontResource : public XmlResource {
 public:
  GxFontResource();
  // Leaves the registry and deletes every font of the map.
  ~GxFontResource() override;
  KIV_CLASS_NAME(GxFontResource)

  // Builds the fonts from the document, then releases the document and the
  // text (XmlResource::unload).
  void postLoad() override;

  // The font of id in the oldest font resource that holds it, null when
  // none does. With a text (UTF-8, may be null), every font of that id first
  // measures it, which makes its glyphs.
  static GxFont* findFont(const KivWString& id, const char* text);
  // After a new GL context: every texture font made again over its face
  // bytes with its size (the texture-font context objects).
  static void recreateTextureFonts();
  // "font" -> GxFontResource with the resource manager.
  static void registerExtensions();

  // The font of id in this resource, null when none.
  GxFont* getFont(const KivWString& id) const;
  unsigned getFontCount() const { return m_pFontData ? m_pFontData->count() : 0; }

 private:
  void readFont(const class TiXmlElement* element, const char* resourceName);

  KivMap<GxFont*, KivWString>* m_pFontData = nullptr;
};
