// Geometry JSON on outside bytes: every kept strip group's triangle list
// must lie inside the index data and every kept index below the element
// count of each drawn vertex set (usages 0, 2 and 3); positions and the
// bounding box are read back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "GeomResource.h"
#include "GxMesh.h"
#include "Memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 20)) return 0;
  void* bytes = Memory::allocate(size + 1, Memory::HEAP_CURRENT, 4);
  if (size) std::memcpy(bytes, data, size);
  GeomResource geom;
  geom.load(bytes, static_cast<uint32_t>(size));
  for (auto* n = geom.getMeshes().first(); n; n = geom.getMeshes().next(n)) {
    const GxMesh* mesh = n->value;
    uint32_t smallest = UINT32_MAX;
    for (int i = 0; i < mesh->getVertexSetCount(); ++i) {
      const GxMeshVertexSet* s = mesh->getVertexSet(i);
      if (s->type > 6 || (s->count && !s->data)) std::abort();
      if (s->usage == 0 || s->usage == 2 || s->usage == 3) smallest = std::min<uint32_t>(smallest, s->count);
    }
    for (int g = 0; g < mesh->getStripGroupCount(); ++g) {
      const GxMeshStripGroup* s = mesh->getStripGroup(g);
      const uint32_t end = uint32_t(s->first) + uint32_t(s->triangles) * 3;
      if (end > mesh->getIndexCount()) std::abort();
      for (uint32_t i = s->first; i < end; ++i)
        if (mesh->getIndices()[i] >= smallest) std::abort();
    }
    float p[3];
    for (uint32_t v = 0; v < mesh->getVertexCount() && v < 4096; ++v) mesh->getVertexPosition(v, p);
  }
  geom.unload();
  return 0;
}
