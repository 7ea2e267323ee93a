/*
 * Keeps a parsed JSON document beside the raw bytes of a data resource; the base class must take
 * the bytes first, because the parser reads them back through getData and getSize.
 */
#include "JSONResource.h"

#include "ResourceManager.h"

JSONResource::~JSONResource() {
  delete m_pDocument;
  m_pDocument = nullptr;
}

void JSONResource::unload() {
  delete m_pDocument;
  m_pDocument = nullptr;
  DataResource::unload();
}

void JSONResource::load(void* data, uint32_t size) {
  DataResource::load(data, size);
  m_pDocument = new JOM;
  m_pDocument->parse(static_cast<const char*>(getData()), getSize());
}

void JSONResource::registerExtensions() {
  ResourceManager* manager = ResourceManager::getInstance();
  const uint32_t id = classNameHash("JSONResource");
  manager->addResourceType(id, KivWString("json"));
  manager->addResourceType(id, KivWString("jsn"));
}
