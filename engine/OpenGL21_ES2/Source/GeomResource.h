// A geometry file (extension "geom"): JSON whose "models" array holds mesh
// objects (GxMesh) kept by name (the first of a name wins) and whose "graph"
// object is kept for its users. Text that does not parse, or has no
// "models", gives a resource without meshes. The raw bytes are released
// once parsed. Main thread only.
#pragma once
#include "DataResource.h"
#include "JOM.h"
#include "KivMap.h"

class GxMesh;

class GeomResource : public DataResource {
 public:
  GeomResource() = default;
  ~GeomResource() override;

  KIV_CLASS_NAME(GeomResource)
  // Deletes every mesh and the parsed document, then DataResource::unload.
  void unload() override;
  void load(void* data, uint32_t size) override;

  // The mesh of that name, or null.
  GxMesh* findMesh(const KivWString& name) const;
  const KivMap<GxMesh*, KivWString>& getMeshes() const { return m_meshes; }
  // The file's "graph" object, or null.
  JOM::Object* getGraph() const { return m_pDocument ? m_pDocument->getObject("graph") : nullptr; }

  static void registerExtensions();

 private:
  void clearMeshes();

  KivMap<GxMesh*, KivWString> m_meshes;
  JOM* m_pDocument = nullptr;
};
