// StringResource: one string table ("str" files). An XML document whose first
// element is the root (any name), whose root's first child element holds the
// strings (any name), each a child element with the attributes "id" and
// "text" (UTF-8). A table joins the StringManager when it is created and
// leaves it when deleted. Main thread only.
#pragma once

#include "KivMap.h"
#include "XmlResource.h"

class StringResource : public XmlResource {
 public:
  StringResource();
  ~StringResource() override;

  KIV_CLASS_NAME(StringResource)
  // Empties the id map (its texts live in the document), then
  // XmlResource::unload.
  void unload() override;
  // XmlResource::load, then the strings; problems are logged and skipped
  // ("StringResource: Failed to Load XmlDocument", "StringResource: Failed to
  // find Root Element", "StringResource: Failed to find Strings Element",
  // "StringResource: Fail to find Attribute id"). The first entry of an id
  // wins over later ones.
  void load(void* data, uint32_t size) override;
  // The text stored under id (UTF-8, valid while the table stays loaded), or
  // null when the id is absent or its element had no "text".
  virtual const char* lookup(const KivWString& id) const;

 private:
  KivMap<const char*, KivWString> m_strings;
};
