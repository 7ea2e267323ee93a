/*
 * Expands an atlas description into separately registered pictures. The base class parses the XML
 * first, then two nested loops walk the pages and their regions, whatever the elements are called.
 * Each region becomes a new image resource that knows its page only by name, so its texture can be
 * looked up later.
 */
#include "GxAtlasResource.h"

#include <tinyxml.h>

#include "GxAtlasImageResource.h"
#include "KivLog.h"
#include "ResourceManager.h"
#include "StringUtils.h"

namespace {

// The attribute as a number; the fallback when it is absent or empty.
int32_t number(const TiXmlElement& element, const char* name, int32_t fallback) {
  const char* value = element.Attribute(name);
  // Only absent or empty text takes the fallback; an explicit "0" is kept.
  return value && *value ? stringToInt(value) : fallback;
}

}  // namespace

void GxAtlasResource::load(void* data, uint32_t size) {
  XmlResource::load(data, size);
  TiXmlDocument* document = getDocument();
  const TiXmlElement* root = document ? document->RootElement() : nullptr;
  // Without a parsed root element nothing is registered.
  if (!root) return;
  const KivWString folder = getFolder();
  const size_t slash = folder.view().rfind(u'/');
  // Pictures are named one folder above the description. With folder "ui/atlas", the region "btn"
  // gets the id "ui/btn.png", while the page "p0.png" is sought as "ui/atlas/p0.png". A folder
  // without a slash serves as its own parent.
  const KivWString parent = slash == std::u16string_view::npos ? folder : folder.substring(0, int(slash));
  ResourceManager* resources = ResourceManager::getInstance();
  const KivWStringToChar file(getId());
  for (const TiXmlElement* page = root->FirstChildElement(); page; page = page->NextSiblingElement()) {
    const char* image = page->Attribute("file");
    if (!image || !*image) {
      KIV_LOG("ERROR: %s(%d): atlas image without \"file\" - skipped", file.c_str(), page->Row());
      continue;
    }
    const KivWString atlasName = folder + "/" + image;
    for (const TiXmlElement* region = page->FirstChildElement(); region;
         region = region->NextSiblingElement()) {
      const char* name = region->Attribute("name");
      if (!name || !*name) {
        KIV_LOG("ERROR: %s(%d): atlas region without \"name\" - skipped", file.c_str(), region->Row());
        continue;
      }
      auto* picture = new GxAtlasImageResource;
      const KivWString id = parent + "/" + name + ".png";
      picture->setNameAndFolder(id);
      picture->setSourceName(id);
      picture->setAtlasName(atlasName);
      picture->setRect(number(*region, "x", 0), number(*region, "y", 0), number(*region, "width", 0),
                       number(*region, "height", 0));
      // Has to follow setRect, which overwrites the horizontal offset and both trans sizes.
      picture->setTrim(number(*region, "xOffset", 0), number(*region, "yOffset", 0),
                       number(*region, "transWidth", picture->getWidth()),
                       number(*region, "transHeight", picture->getHeight()));
      // Hands the picture over to the resource manager; nothing here deletes it.
      resources->addResource(picture, id);
    }
  }
}

void GxAtlasResource::registerExtensions() {
  ResourceManager::getInstance()->addResourceType(classNameHash("GxAtlasResource"), KivWString("atlas"));
}
