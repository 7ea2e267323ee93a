/*
 * Parses a geometry file and builds its meshes, kept by name. A load first drops the earlier
 * meshes and document, then stores the bytes through the base class, parses them and lets the
 * bytes go again, while the document stays for getGraph.
 */
#include "GeomResource.h"

#include "ClassHash.h"
#include "GxMesh.h"
#include "ResourceManager.h"

GeomResource::~GeomResource() {
  clearMeshes();
  delete m_pDocument;
}

void GeomResource::clearMeshes() {
  for (auto* n = m_meshes.first(); n; n = m_meshes.next(n)) delete n->value;
  m_meshes.clear();
}

void GeomResource::unload() {
  clearMeshes();
  delete m_pDocument;
  m_pDocument = nullptr;
  DataResource::unload();
}

void GeomResource::load(void* data, uint32_t size) {
  clearMeshes();
  delete m_pDocument;
  m_pDocument = nullptr;
  DataResource::load(data, size);
  auto* document = new JOM;
  if (getData() && document->parse(static_cast<const char*>(getData()), getSize())) {
    m_pDocument = document;
    const JOM::Array* models = document->getArray("models");
    for (unsigned i = 0; models && i < models->count(); ++i) {
      const JOM::Object* model = models->getObject(i);
      KivWString* name = model ? model->getString("name") : nullptr;
      // The lookup comes before the allocation, so a repeated name creates no second mesh that
      // nobody would own.
      if (name && !m_meshes.find(*name)) m_meshes.insert(new GxMesh(model, *name), *name);
      delete name;
    }
  } else {
    delete document;
  }
  // Qualified on purpose: the class's own unload would delete the meshes and document just built.
  DataResource::unload();
}

GxMesh* GeomResource::findMesh(const KivWString& name) const {
  const auto* n = m_meshes.find(name);
  return n ? n->value : nullptr;
}

void GeomResource::registerExtensions() {
  ResourceManager::getInstance()->addResourceType(classNameHash("GeomResource"), "geom");
}
