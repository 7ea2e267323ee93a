/*
 * Builds indexed triangle meshes as raw typed vertex buffers with 16-bit indices, and hands them
 * to the graphics manager for drawing. Code can size a mesh first and then fill its vertex sets,
 * indices and strip groups, or a constructor reads everything from a JOM object, where geometry is
 * kept whole or dropped whole. Positions, bounds and drawing walk raw memory by the stored counts
 * and strides, so these must match the buffers. The ownership flags decide what the destructor
 * frees.
 */
#include "GxMesh.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "GraphicsManager.h"
#include "GxGeomShader.h"
#include "GxRig.h"
#include "KivLog.h"
#include "Memory.h"
#include "SaturatingCast.h"

namespace {

struct ElementInfo {
  uint16_t components;
  uint16_t size;
};
// Indexed by element type. The order matters: the reading code takes types 0 to 2 as floats, 3 to
// 5 as 16-bit integers and the rest as bytes.
constexpr ElementInfo kElements[GxMesh::kElementTypes] = {{3, 12}, {2, 8}, {1, 4}, {3, 6},
                                                          {2, 4},  {1, 2}, {4, 4}};
// The largest value the 16-bit counts and first indices can hold.
constexpr uint32_t kU16Limit = 65535;

// Rounds up to whole 4-byte words and asks for at least one: three indices (6 bytes) take 8, and a
// zero size takes 4. Returns null when the allocation fails.
uint8_t* allocateZeroed(size_t bytes) {
  const size_t rounded = (bytes + 3) / 4 * 4;
  auto* p = static_cast<uint8_t*>(Memory::allocate(rounded ? rounded : 4, Memory::HEAP_CURRENT, 4));
  if (p) std::memset(p, 0, rounded ? rounded : 4);
  return p;
}

uint16_t* allocateIndexArray(size_t count) { return reinterpret_cast<uint16_t*>(allocateZeroed(count * 2)); }

// Clearing first and copying at most 15 characters keeps the name terminated; the rest of a longer
// name is cut.
void copyName(char (&out)[16], const char* name) {
  std::memset(out, 0, sizeof out);
  if (name) std::strncpy(out, name, sizeof out - 1);
}

void copyName(char (&out)[16], const KivWString* name) {
  // The converted temporary lives until the inner call returns, so its character pointer stays
  // valid for the copy.
  copyName(out, name ? KivWStringToChar(*name).c_str() : "");
}

unsigned lengthOf(const JOM::Array* a) { return a ? a->count() : 0; }

}  // namespace

uint16_t GxMesh::elementSize(uint32_t type) { return type < kElementTypes ? kElements[type].size : 0; }

uint16_t GxMesh::elementComponents(uint32_t type) {
  return type < kElementTypes ? kElements[type].components : 0;
}

// The materials flag stays clear, so materials given to setStripGroup remain the builder's to
// delete. Vertex sets have no data until setVertexSet is called.
GxMesh::GxMesh(int vertexSetCount, int stripGroupCount) {
  m_flags = kOwnsData;
  if (vertexSetCount > 0) {
    m_vertexSetCount = uint16_t(std::min<int>(vertexSetCount, kU16Limit));
    m_vertexSets = new GxMeshVertexSet[m_vertexSetCount];
  }
  if (stripGroupCount > 0) {
    m_stripGroupCount = stripGroupCount;
    m_stripGroups = new GxMeshStripGroup[size_t(stripGroupCount)];
  }
  m_stripGroupFields[0] = m_stripGroupCount;
}

GxMesh::GxMesh(const JOM::Object* model, const KivWString& name) {
  m_flags = kOwnsData | kOwnsMaterials;
  if (!model) return;
  const JOM::Array* vattrs = model->getArray("vattrs");
  const JOM::Array* strips = model->getArray("strips");
  // Geometry needs both arrays; with either one absent the mesh stays empty, but the rig and skin
  // are still read.
  if (vattrs && strips) readGeometry(vattrs, strips, name);
  if (const JOM::Array* fields = model->getArray("stripgroups"))
    for (unsigned i = 0; i < 3 && i < fields->count(); ++i) m_stripGroupFields[i] = fields->getInt(i);
  if (model->member("rig")) m_pRig = new GxRig(model->getObject("rig"));
  if (model->member("skin")) readSkin(model->getObject("skin"));
}

// Works in passes: vertex sets, then strip group ranges, then the indices, then a check of the
// result. A failure records only the first reason and reading goes on, so that a single place at
// the end frees everything allocated on the way.
void GxMesh::readGeometry(const JOM::Array* vattrs, const JOM::Array* strips, const KivWString& name) {
  m_vertexSetCount = uint16_t(std::min<unsigned>(vattrs->count(), kU16Limit));
  m_vertexSets = m_vertexSetCount ? new GxMeshVertexSet[m_vertexSetCount] : nullptr;
  m_stripGroupCount = int32_t(strips->count());
  m_stripGroups = m_stripGroupCount ? new GxMeshStripGroup[strips->count()] : nullptr;
  m_stripGroupFields[0] = m_stripGroupCount;

  bool safe = true;
  char reason[160] = {};
  for (uint16_t i = 0; i < m_vertexSetCount; ++i) {
    GxMeshVertexSet& set = m_vertexSets[i];
    const JOM::Object* o = vattrs->getObject(i);
    if (!o) continue;
    KivWString* setName = o->getString("name");
    copyName(set.name, setName);
    // getString hands over a string that the caller must delete; the name has been copied by now.
    delete setName;
    const int32_t type = o->getInt("type");
    set.type = uint16_t(type);
    set.usage = uint16_t(o->getInt("usage"));
    const JOM::Array* data = o->getArray("data");
    const unsigned n = lengthOf(data);
    // Tests the full 32-bit value, not the stored one: 65536 would have become type 0 in the
    // 16-bit field. It also keeps the element table lookups below within range.
    if (type < 0 || type >= kElementTypes) {
      if (safe) std::snprintf(reason, sizeof reason, "vertex set \"%s\" has element type %d", set.name, type);
      safe = false;
      continue;
    }
    if (n > kU16Limit) {
      if (safe) std::snprintf(reason, sizeof reason, "vertex set \"%s\" has %u vertices", set.name, n);
      safe = false;
      continue;
    }
    set.count = uint16_t(n);
    set.size = elementSize(uint32_t(type));
    set.data = allocateZeroed(size_t(n) * set.size);
    if (set.usage == 0) m_vertexCount = n;
    const uint16_t components = elementComponents(uint32_t(type));
    for (unsigned v = 0; v < n && set.data; ++v) {
      const JOM::Array* vertex = data->getArray(v);
      uint8_t* out = set.data + size_t(v) * set.size;
      // Stops at the shorter of type and vertex. As the memory starts zeroed, a vertex of 1, 2 in
      // a three-float set reads back as 1, 2, 0.
      for (unsigned c = 0; c < components && c < lengthOf(vertex); ++c) {
        const double x = vertex->at(c) ? vertex->at(c)->getValue() : 0.0;
        if (type <= 2) {
          const float f = float(x);
          // Copied as bytes, which avoids writing through a cast pointer into the byte buffer.
          std::memcpy(out + c * 4, &f, 4);
        } else if (type <= 5) {
          const int16_t s = saturatingCast<int16_t>(x);
          std::memcpy(out + c * 2, &s, 2);
        } else {
          out[c] = saturatingCast<uint8_t>(x);
        }
      }
    }
  }

  // Lays the groups out one after another, each with its triangle list followed by its strip. A
  // first group with 6 list indices and 5 strip indices gets first 0, 2 triangles, stripStart 6
  // and 3 strip triangles; the next group then starts at 11.
  uint32_t total = 0;
  for (int32_t g = 0; g < m_stripGroupCount; ++g) {
    GxMeshStripGroup& group = m_stripGroups[g];
    const JOM::Object* o = strips->getObject(unsigned(g));
    auto* material = new GxGeomShader(o ? o->getObject("shader") : nullptr);
    // Stored at once, so that freeGeometry can delete it if a later check fails.
    group.material = material;
    const unsigned list = o ? lengthOf(o->getArray("tri3IA")) : 0;
    const unsigned strip = o ? lengthOf(o->getArray("triStripIA")) : 0;
    // Three list indices make one triangle; a strip of n indices makes n - 2, and none below
    // three.
    const unsigned longest = std::max(list / 3, strip >= 3 ? strip - 2 : 0u);
    // Compares the group's start, not its end: a last group may begin below the limit and run past
    // it.
    if (safe && total > kU16Limit) {
      std::snprintf(reason, sizeof reason, "strip group %d starts at index %u, past 65535", g, total);
      safe = false;
    } else if (safe && longest > kU16Limit) {
      std::snprintf(reason, sizeof reason, "strip group %d has %u triangles, past 65535", g, longest);
      safe = false;
    }
    group.first = uint16_t(total);
    group.triangles = uint16_t(std::min<unsigned>(list / 3, kU16Limit));
    group.stripStart = uint16_t(total + list);
    group.stripTriangles = uint16_t(strip >= 3 ? std::min<unsigned>(strip - 2, kU16Limit) : 0);
    total += list + strip;
    // The mask gathers bits over all strip groups, so one texture coordinate set can serve layers
    // of several materials.
    for (uint16_t i = 0; i < m_vertexSetCount; ++i)
      if (m_vertexSets[i].usage == 2)
        m_vertexSets[i].layerMask |= material->layerMaskFor(m_vertexSets[i].name);
  }

  m_indexCount = total;
  m_indices = total ? allocateIndexArray(total) : nullptr;
  uint32_t at = 0;
  for (int32_t g = 0; g < m_stripGroupCount && m_indices; ++g) {
    const JOM::Object* o = strips->getObject(unsigned(g));
    // The list must be copied before the strip, the order in which the ranges above were counted.
    for (const char* key : {"tri3IA", "triStripIA"}) {
      const JOM::Array* a = o ? o->getArray(key) : nullptr;
      for (unsigned i = 0; i < lengthOf(a); ++i) m_indices[at++] = uint16_t(a->getInt(i));
    }
  }
  // Skipped after an earlier failure, when the stored ranges may be cut to 16 bits and the first
  // reason should stand.
  if (safe && unsafeGeometry(reason, sizeof reason)) safe = false;
  if (!safe) {
    KIV_LOG("ERROR: Model \"%s\" keeps no geometry: %s", KivWStringToChar(name).c_str(), reason);
    // Leaves a mesh with zero counts and null arrays, which the destructor and draw can still
    // walk. The bounds stay at zero.
    freeGeometry();
    return;
  }
  if (m_vertexCount) computeBounds();
}

// The limit is the smallest count among position, texture coordinate and colour sets, since one
// index addresses all of them: with 4 positions and 3 texture coordinates, index 3 is refused.
// Only the triangle lists are walked, as they are the part that is drawn.
const char* GxMesh::unsafeGeometry(char* reason, unsigned size) const {
  uint32_t smallest = 0xFFFFFFFFu;
  for (uint16_t i = 0; i < m_vertexSetCount; ++i) {
    const uint16_t usage = m_vertexSets[i].usage;
    if (usage == 0 || usage == 2 || usage == 3)
      smallest = std::min<uint32_t>(smallest, m_vertexSets[i].count);
  }
  // With no drawn set the limit is 0, so the first list index found is refused.
  if (smallest == 0xFFFFFFFFu) smallest = 0;
  for (int32_t g = 0; g < m_stripGroupCount; ++g) {
    const GxMeshStripGroup& group = m_stripGroups[g];
    const uint32_t end = uint32_t(group.first) + uint32_t(group.triangles) * 3;
    for (uint32_t i = group.first; i < end && i < m_indexCount; ++i) {
      if (m_indices[i] >= smallest) {
        std::snprintf(reason, size, "index %u is not below the vertex count %u", m_indices[i], smallest);
        return reason;
      }
    }
  }
  return nullptr;
}

void GxMesh::readSkin(const JOM::Object* skin) {
  m_pSkin = new GxMeshSkin;
  // The empty skin object stays, so getSkin is not null even when there was nothing to read.
  if (!skin) return;
  const JOM::Array* sets = skin->getArray("sets");
  const JOM::Array* idx = skin->getArray("idx");
  m_pSkin->setCount = uint16_t(std::min<unsigned>(lengthOf(sets), kU16Limit));
  m_pSkin->sets = m_pSkin->setCount ? allocateIndexArray(m_pSkin->setCount) : nullptr;
  for (unsigned i = 0; i < m_pSkin->setCount && m_pSkin->sets; ++i)
    m_pSkin->sets[i] = uint16_t(sets->getInt(i));
  m_pSkin->indexCount = lengthOf(idx);
  m_pSkin->indices = m_pSkin->indexCount ? allocateIndexArray(m_pSkin->indexCount) : nullptr;
  // Keeps the count in step with the array, so that the loop below does not write through null.
  if (!m_pSkin->indices) m_pSkin->indexCount = 0;
  for (unsigned i = 0; i < m_pSkin->indexCount; ++i) m_pSkin->indices[i] = uint16_t(idx->getInt(i));
}

// Needs at least one vertex. Starting from vertex 0 instead of zero keeps the origin out of the
// box: x values from 5 to 9 give a minimum of 5, not 0.
void GxMesh::computeBounds() {
  float p[3];
  getVertexPosition(0, p);
  m_boundsMin = m_boundsMax = Vector3{p[0], p[1], p[2]};
  for (uint32_t i = 1; i < m_vertexCount; ++i) {
    getVertexPosition(i, p);
    m_boundsMin =
        Vector3{std::min(m_boundsMin.x, p[0]), std::min(m_boundsMin.y, p[1]), std::min(m_boundsMin.z, p[2])};
    m_boundsMax =
        Vector3{std::max(m_boundsMax.x, p[0]), std::max(m_boundsMax.y, p[1]), std::max(m_boundsMax.z, p[2])};
  }
}

// Deletes the materials without looking at the flags, so it suits only a mesh that owns them, as
// when reading a model. Pointers and counts are reset because the destructor runs over the same
// members later.
void GxMesh::freeGeometry() {
  for (int32_t g = 0; g < m_stripGroupCount; ++g) delete m_stripGroups[g].material;
  for (uint16_t i = 0; i < m_vertexSetCount; ++i) Memory::free(m_vertexSets[i].data);
  delete[] m_vertexSets;
  delete[] m_stripGroups;
  Memory::free(m_indices);
  m_vertexSets = nullptr;
  m_stripGroups = nullptr;
  m_indices = nullptr;
  m_vertexSetCount = 0;
  m_stripGroupCount = 0;
  m_indexCount = 0;
  m_vertexCount = 0;
  m_stripGroupFields[0] = 0;
}

GxMesh::~GxMesh() {
  delete m_pRig;
  // Must come before the strip group array is deleted, as the material pointers are stored in it.
  if (m_flags & kOwnsMaterials)
    for (int32_t g = 0; g < m_stripGroupCount; ++g) delete m_stripGroups[g].material;
  if (m_flags & kOwnsData) {
    for (uint16_t i = 0; i < m_vertexSetCount; ++i) Memory::free(m_vertexSets[i].data);
    delete[] m_vertexSets;
    delete[] m_stripGroups;
    delete[] m_pDequant;
    if (m_pSkin) {
      Memory::free(m_pSkin->sets);
      Memory::free(m_pSkin->indices);
      delete m_pSkin;
    }
    Memory::free(m_indices);
  }
}

// The old data is freed, so pointers from an earlier call for this set go stale. Four vertices of
// type 0 with size 0 take the type's 12 bytes each, 48 in all; a size of 16 makes the stride 16
// and the buffer 64 bytes. The bounds are not recomputed.
uint8_t* GxMesh::setVertexSet(int index, const char* name, uint16_t count, int32_t type, uint16_t usage,
                              int32_t size) {
  if (index < 0 || index >= m_vertexSetCount) return nullptr;
  GxMeshVertexSet& set = m_vertexSets[index];
  copyName(set.name, name);
  set.usage = usage;
  set.count = count;
  set.type = uint16_t(type);
  set.size = uint16_t(size >= 1 ? std::min<int32_t>(size, kU16Limit) : elementSize(uint32_t(type)));
  Memory::free(set.data);
  set.data = allocateZeroed(size_t(count) * set.size);
  if (usage == 0) m_vertexCount = count;
  return set.data;
}

void GxMesh::setStripGroup(int index, Shader* material, uint16_t first, uint16_t triangleCount,
                           uint16_t stripStart, uint16_t stripTriangles) {
  if (index < 0 || index >= m_stripGroupCount) return;
  m_stripGroups[index] = GxMeshStripGroup{material, first, triangleCount, stripStart, stripTriangles};
}

// Two triangles give room for 6 indices, all zero until the caller fills them. Any pointer from an
// earlier call goes stale. With several strip groups the ranges are left alone, and the caller
// sets them through setStripGroup.
uint16_t* GxMesh::allocateIndices(uint32_t triangleCount) {
  Memory::free(m_indices);
  m_indexCount = triangleCount * 3;
  m_indices = m_indexCount ? allocateIndexArray(m_indexCount) : nullptr;
  if (!m_indices) m_indexCount = 0;
  if (m_stripGroupCount == 1) {
    GxMeshStripGroup& g = m_stripGroups[0];
    g.first = 0;
    g.triangles = uint16_t(std::min<uint32_t>(triangleCount, kU16Limit));
    g.stripStart = 0;
    g.stripTriangles = 0;
  }
  return m_indices;
}

void GxMesh::getVertexPosition(uint32_t index, float out[3]) const {
  out[0] = out[1] = out[2] = 0.0f;
  const GxMeshVertexSet* set = nullptr;
  for (uint16_t i = 0; i < m_vertexSetCount && !set; ++i)
    if (m_vertexSets[i].usage == 0) set = &m_vertexSets[i];
  // These cases return before the scale and offset are applied, so the result is exactly zero.
  if (!set || !set->data || index >= set->count || set->type >= kElementTypes) return;
  const uint8_t* p = set->data + size_t(index) * set->size;
  // Type 6 has four components but out holds three. A type with fewer leaves the remaining axes at
  // zero.
  const uint16_t components = std::min<uint16_t>(elementComponents(set->type), 3);
  for (uint16_t c = 0; c < components; ++c) {
    if (set->type <= 2) {
      std::memcpy(&out[c], p + c * 4, 4);
    } else if (set->type <= 5) {
      int16_t s;
      std::memcpy(&s, p + c * 2, 2);
      out[c] = float(s);
    } else {
      out[c] = float(p[c]);
    }
  }
  // A stored 200 with scale 0.5 and offset -10 becomes 90. An axis the type does not store is
  // still 0 here and so ends up at its offset.
  if (m_pDequant)
    for (int c = 0; c < 3; ++c) out[c] = out[c] * m_pDequant[c] + m_pDequant[3 + c];
}

// With sets pos (usage 0), uv0 and uv1 (both usage 2), asking for uv1 gives 2 when usage is
// negative and 1 when it is 2. The usage of the named set itself is not compared.
int32_t GxMesh::findVertexSet(int16_t usage, const char* name) const {
  if (!name) return -1;
  int32_t before = 0;
  for (uint16_t i = 0; i < m_vertexSetCount; ++i) {
    const GxMeshVertexSet& set = m_vertexSets[i];
    // Stored names end within 16 bytes, so a name of 16 or more characters matches nothing.
    if (std::strncmp(set.name, name, sizeof set.name) == 0) return usage < 0 ? int32_t(i) : before;
    if (usage >= 0 && set.usage == uint16_t(usage)) ++before;
  }
  return -1;
}

void GxMesh::setDequantisation(const float scale[3], const float offset[3]) {
  // Allocated on the first call and overwritten by later ones. Stored vertices and bounds do not
  // change; only getVertexPosition applies the values here.
  if (!m_pDequant) m_pDequant = new float[6];
  for (int c = 0; c < 3; ++c) m_pDequant[c] = scale[c], m_pDequant[3 + c] = offset[c];
}

const GxMeshVertexSet* GxMesh::getVertexSet(int index) const {
  return index >= 0 && index < m_vertexSetCount ? &m_vertexSets[index] : nullptr;
}

const GxMeshStripGroup* GxMesh::getStripGroup(int index) const {
  return index >= 0 && index < m_stripGroupCount ? &m_stripGroups[index] : nullptr;
}

// Describes the mesh in temporary arrays that point at its own buffers, so no vertex or index is
// copied here. The arrays die on return, and the view is good only for the duration of the
// drawMesh call.
void GxMesh::draw(const Matrix2D& world, const Matrix3D& viewProjection, const uint32_t* colour) const {
  std::vector<GxMeshView::Element> elements;
  for (uint16_t i = 0; i < m_vertexSetCount; ++i) {
    const GxMeshVertexSet& s = m_vertexSets[i];
    // Sets without data are left out, so an element's position in the view can differ from its set
    // index.
    if (s.data) elements.push_back({s.type, s.usage, s.size, s.data});
  }
  std::vector<GxMeshView::SubMesh> subMeshes;
  for (int32_t g = 0; g < m_stripGroupCount; ++g) {
    const GxMeshStripGroup& s = m_stripGroups[g];
    subMeshes.push_back({s.material, s.first, s.triangles});
  }
  GxMeshView view;
  // Taken only once both vectors are full, because adding an element can move their storage.
  view.elements = elements.data();
  view.elementCount = uint32_t(elements.size());
  view.indices = m_indices;
  view.subMeshes = subMeshes.data();
  view.subMeshCount = uint32_t(subMeshes.size());
  view.mesh = this;
  GraphicsManager::getInstance()->drawMesh(view, world, viewProjection, colour);
}
