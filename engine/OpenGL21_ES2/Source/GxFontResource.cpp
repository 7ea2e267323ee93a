/*
 * Turns font definition documents into fonts that are looked up by id. postLoad() walks the Font
 * elements, and readFont() checks each one, then joins a matching shared font or creates one. Each
 * map entry is a GxFont with its own GxFontInfo, which owns one reference to the shared font until
 * the destructor gives it back. findFont() searches the registry that the constructor joins. The
 * face files must already be available from the ResourceManager when postLoad() runs.
 */
#include "GxFontResource.h"

#include <tinyxml.h>

#include <cstdlib>

#include "ClassHash.h"
#include "DataResource.h"
#include "FTFont.h"
#include "FTTextureFont.h"
#include "KivAssert.h"
#include "KivList.h"
#include "KivLog.h"
#include "Memory.h"
#include "ResourceManager.h"
#include "SingletonSlot.h"

namespace {

SingletonSlot<KivList<GxFontResource*>> s_registry;

KivList<GxFontResource*>& registry() { return *s_registry.get(Memory::HEAP_GENERAL); }

bool empty(const char* text) { return !text || !*text; }

// The info is reachable only through the font, so the font goes last. The release matches the one
// reference readFont() took for this info.
void deleteFont(GxFont* font) {
  if (!font) return;
  if (GxFontInfo* info = font->getInfo()) {
    if (info->shared) info->shared->release();
    delete info;
  }
  delete font;
}

}  // namespace

GxFontResource::GxFontResource() {
  {
    SetHeap heap(Memory::HEAP_GENERAL);
    m_pFontData = new KivMap<GxFont*, KivWString>;
  }
  registry().pushBack(this);
}

GxFontResource::~GxFontResource() {
  // Leaves the registry first, so findFont() cannot reach a font that is being deleted.
  registry().remove(this);
  KIV_ASSERT(m_pFontData, "m_pFontData is NULL in destructor");
  if (!m_pFontData) return;
  for (auto* node = m_pFontData->first(); node; node = m_pFontData->next(node)) deleteFont(node->value);
  delete m_pFontData;
  m_pFontData = nullptr;
}

GxFont* GxFontResource::getFont(const KivWString& id) const {
  auto* node = m_pFontData ? m_pFontData->find(id) : nullptr;
  return node ? node->value : nullptr;
}

void GxFontResource::postLoad() {
  const KivWStringToChar name(getFileName());
  if (TiXmlElement* fonts = findElement(KivWString("Fonts"), KivWString())) {
    for (const TiXmlElement* e = fonts->FirstChildElement("Font"); e; e = e->NextSiblingElement("Font"))
      readFont(e, name.c_str());
  } else {
    KIV_LOG("No <Fonts element found in \"%s\"", name.c_str());
  }
  XmlResource::unload();
}

void GxFontResource::readFont(const TiXmlElement* element, const char* resourceName) {
  const char* id = element->Attribute("id");
  if (empty(id)) {
    KIV_LOG("ERROR: No id specified for the Font in \"%s\"", resourceName);
    return;
  }
  const KivWString key(id);
  // Looks in this resource only, where the first definition of an id wins. Another resource may
  // use the same id; findFont() then picks the older resource.
  if (getFont(key)) {
    KIV_LOG("ERROR: Font with id=\"%s\" already exists in \"%s\" - Skipped", id, resourceName);
    return;
  }
  const char* file = element->Attribute("file");
  if (empty(file)) {
    KIV_LOG("ERROR: No file specified for the Font %s in %s", id, resourceName);
    return;
  }
  const KivWString fileId(file);
  // The cast gives null both for a resource that was not found and for one that is not a
  // DataResource, so the two cases share one message.
  const auto* face = dynamic_cast<const DataResource*>(ResourceManager::getInstance()->getResource(fileId));
  if (!face) {
    KIV_LOG("ERROR: Unable to find the file \"%s\" specified for the Font %s in %s", file, id, resourceName);
    return;
  }
  const uint32_t classIndex = gxFontClassIndex(element->Attribute("class"));
  const char* sizeText = element->Attribute("size");
  if (empty(sizeText)) {
    KIV_LOG("ERROR: No size specified for the Font %s in %s", id, resourceName);
    return;
  }
  // Reads the leading number and ignores what follows: "24pt" gives 24, and text without a number
  // gives 0.
  const uint32_t size = uint32_t(std::strtol(sizeText, nullptr, 10));

  // A class other than "texture" creates nothing below, so when no shared font matches, the
  // element ends in the error branch.
  GxSharedFont* shared = GxSharedFont::find(face, fileId, size, classIndex);
  if (shared) {
    shared->addRef();
  } else if (classIndex == FONT_TEXTURE) {
    SetHeap heap(Memory::HEAP_GRAPHICS);
    shared = new GxSharedFont(GxSharedFont::bytesOf(face, fileId), face, fileId, classIndex);
    if (shared->isUsable()) shared->applySize(size);
  }
  if (!shared || !shared->isUsable()) {
    KIV_LOG("ERROR: Unsupported Font class, or Failed to read font file %s", file);
    // Gives back the reference from addRef() or the constructor. A font just created has no other
    // holder and is deleted here.
    if (shared) shared->release();
    return;
  }
  // Only logged: a font without a Unicode map is still added.
  if (!shared->hasUnicodeMap()) KIV_LOG("ERROR: Failed to set enconding for font %s", file);

  auto* info = new GxFontInfo;
  info->shared = shared;
  info->file = face;
  // Takes the size actually recorded, which stays 0 for a new font whose FaceSize() failed, not
  // the size requested.
  info->size = shared->getSize();
  info->classIndex = classIndex;
  m_pFontData->insert(new GxFont(info), key);
}

GxFont* GxFontResource::findFont(const KivWString& id, const char* text) {
  KivList<GxFontResource*>& list = registry();
  if (text) {
    // This pass runs over all resources before the search, and the measured box is dropped because
    // only the side effect is wanted.
    for (GxFontResource* resource : list)
      if (GxFont* font = resource->getFont(id))
        if (FTFont* object = font->getFontObject()) object->BBox(text);
  }
  for (GxFontResource* resource : list)
    if (GxFont* font = resource->getFont(id)) return font;
  return nullptr;
}

void GxFontResource::recreateTextureFonts() {
  // rebuild() replaces the font inside each object but leaves the object registered, so
  // nextOfKind() stays valid during the walk.
  for (GxContextObject* o = GxContextObject::firstOfKind(GxContextObject::TEXTURE_FONTS); o;
       o = o->nextOfKind())
    if (auto* font = dynamic_cast<GxSharedFont*>(o)) font->rebuild();
}

void GxFontResource::registerExtensions() {
  ResourceManager::getInstance()->addResourceType(classNameHash("GxFontResource"), KivWString("font"));
}
