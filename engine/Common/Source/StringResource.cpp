/*
 * Builds an id-to-text map over a parsed XML document and serves look-ups from it, joining the
 * string manager on construction, so a table that is not loaded yet is already asked and answers
 * null.
 */
#include "StringResource.h"

#include <tinyxml.h>

#include "KivLog.h"
#include "StringManager.h"

StringResource::StringResource() { StringManager::getInstance()->add(this); }

StringResource::~StringResource() {
  StringManager::getInstance()->remove(this);
  m_strings.clear();
}

void StringResource::unload() {
  // The map goes first because its values point into the document that the base class unloads.
  m_strings.clear();
  XmlResource::unload();
}

void StringResource::load(void* data, uint32_t size) {
  XmlResource::load(data, size);
  TiXmlDocument* document = getDocument();
  if (!document) {
    KIV_LOG("StringResource: Failed to Load XmlDocument");
    return;
  }
  TiXmlElement* root = document->FirstChildElement();
  if (!root) {
    KIV_LOG("StringResource: Failed to find Root Element");
    return;
  }
  TiXmlElement* strings = root->FirstChildElement();
  if (!strings) {
    KIV_LOG("StringResource: Failed to find Strings Element");
    return;
  }
  for (TiXmlElement* e = strings->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* id = e->Attribute("id");
    if (!id) {
      KIV_LOG("StringResource: Fail to find Attribute id");
      continue;
    }
    // Only the id is made into a string here; the text stays a pointer into the document, null
    // when the attribute is absent.
    m_strings.insert(e->Attribute("text"), KivWString(id));
  }
}

const char* StringResource::lookup(const KivWString& id) const {
  auto* node = m_strings.find(id);
  return node ? node->value : nullptr;
}
