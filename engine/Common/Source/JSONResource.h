// JSONResource: a JSON file parsed into a JOM document. Main thread only.
#pragma once

#include "DataResource.h"
#include "JOM.h"

class JSONResource : public DataResource {
 public:
  JSONResource() = default;
  ~JSONResource() override;

  KIV_CLASS_NAME(JSONResource)
  // Deletes the document, then DataResource::unload.
  void unload() override;
  // DataResource::load, then a new document parsed from the bytes; a failed
  // parse leaves a document without a root object.
  void load(void* data, uint32_t size) override;

  // The document (null before the first load); its root is null when the
  // file did not parse.
  JOM* getDocument() const { return m_pDocument; }
  // The root object, or null (nothing loaded, or the file did not parse).
  JOM::Object* getRoot() const { return m_pDocument ? m_pDocument->getRoot() : nullptr; }

  // Registers "json" and "jsn" with the resource manager.
  static void registerExtensions();

 private:
  JOM* m_pDocument = nullptr;
};
