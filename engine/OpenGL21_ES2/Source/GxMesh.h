// Indexed triangle geometry: named vertex attribute sets, 16-bit indices and
// sub-meshes ("strip groups") each drawn with its own material, plus an
// optional skin and rig kept for the model code. Built in code (page and
// magnifier meshes: flags 1, the builder deletes the mesh) or read from a
// geometry file's mesh object (flags 3: the mesh also owns the materials).
// Main thread only.
//
// Vertex element types (components, component type, bytes): 0: 3 f32, 12;
// 1: 2 f32, 8; 2: 1 f32, 4; 3: 3 i16, 6; 4: 2 i16, 4; 5: 1 i16, 2; 6: 4 u8, 4.
// Usages: 0 position, 2 texture coordinates, 3 colour; others are kept and
// not drawn. Attributes reach GL unnormalised (type-6 colours arrive as
// 0-255).
#pragma once
#include <cstdint>

#include "JOM.h"
#include "KivObject.h"
#include "Vector3.h"

class GxRig;
class Shader;
struct Matrix2D;
struct Matrix3D;

struct GxMeshVertexSet {
  char name[16] = {};
  uint16_t type = 0;
  uint16_t usage = 0;
  uint16_t count = 0;
  uint16_t size = 0;        // bytes per element, the stride
  uint32_t layerMask = 0;   // bit i: layer i of a material reads its texture coordinates here
  uint8_t* data = nullptr;  // count x size bytes, 4-byte aligned
};

struct GxMeshStripGroup {
  Shader* material = nullptr;
  uint16_t first = 0;  // the triangle list: first index and triangles (the only part drawn)
  uint16_t triangles = 0;
  uint16_t stripStart = 0;  // the triangle strip, kept for its users
  uint16_t stripTriangles = 0;
};

struct GxMeshSkin {
  uint16_t setCount = 0;
  uint16_t* sets = nullptr;
  uint16_t* indices = nullptr;
  uint32_t indexCount = 0;
};

class GxMesh : public KivObject {
 public:
  static constexpr uint32_t kOwnsData = 1;
  static constexpr uint32_t kOwnsMaterials = 2;
  static constexpr int kElementTypes = 7;

  // Bytes per element of a type; 0 for a type above 6.
  static uint16_t elementSize(uint32_t type);
  static uint16_t elementComponents(uint32_t type);

  // Flags 1: that many empty vertex sets and strip groups (negative counts
  // give none).
  GxMesh(int vertexSetCount, int stripGroupCount);
  // Reads a geometry file's mesh object (flags 3). A model whose geometry
  // cannot be drawn safely keeps none and logs why (an element type above 6,
  // an index not below the smallest element count of the drawn sets, a
  // count or first index past 65535); its rig and skin are still read.
  // Vertices shorter than their type are zero-filled, longer ones cut.
  explicit GxMesh(const JOM::Object* model, const KivWString& name = KivWString());
  ~GxMesh() override;
  GxMesh(const GxMesh&) = delete;
  GxMesh& operator=(const GxMesh&) = delete;

  // Null (nothing changes) for an index outside the sets; else stores the
  // name (15 characters at most), count, type and usage, the element size
  // (elementSize when at least 1, else the type's) and returns new zeroed
  // data of count x size bytes for the caller to fill.
  uint8_t* setVertexSet(int index, const char* name, uint16_t count, int32_t type, uint16_t usage,
                        int32_t elementSize);
  // Ignored outside the strip groups.
  void setStripGroup(int index, Shader* material, uint16_t first, uint16_t triangleCount, uint16_t stripStart,
                     uint16_t stripTriangles);
  // New zeroed memory for triangleCount x 3 indices (the old freed); with
  // exactly one strip group that group becomes (first 0, triangleCount, 0,
  // 0). Null when triangleCount is 0.
  uint16_t* allocateIndices(uint32_t triangleCount);
  // out zeroed, then element index of the first usage-0 set read by its type
  // (integers as floats), then scaled and offset by the dequantisation when
  // set. An index past the set leaves zeros.
  void getVertexPosition(uint32_t index, float out[3]) const;
  // Usage < 0: the index of the set named name; otherwise how many sets of
  // that usage come before it. -1 when no set has the name.
  int32_t findVertexSet(int16_t usage, const char* name) const;
  // Position = stored x scale + offset, per axis.
  void setDequantisation(const float scale[3], const float offset[3]);

  // GraphicsManager::drawMesh over this mesh.
  void draw(const Matrix2D& world, const Matrix3D& viewProjection, const uint32_t* colour) const;

  uint32_t getFlags() const { return m_flags; }
  uint16_t getVertexSetCount() const { return m_vertexSetCount; }
  const GxMeshVertexSet* getVertexSet(int index) const;
  int32_t getStripGroupCount() const { return m_stripGroupCount; }
  const GxMeshStripGroup* getStripGroup(int index) const;
  const uint16_t* getIndices() const { return m_indices; }
  uint16_t* getIndices() { return m_indices; }
  uint32_t getIndexCount() const { return m_indexCount; }
  uint32_t getVertexCount() const { return m_vertexCount; }
  const Vector3& getBoundsMin() const { return m_boundsMin; }
  const Vector3& getBoundsMax() const { return m_boundsMax; }
  const int32_t* getStripGroupFields() const { return m_stripGroupFields; }
  const GxMeshSkin* getSkin() const { return m_pSkin; }
  const GxRig* getRig() const { return m_pRig; }

 private:
  void readGeometry(const JOM::Array* vattrs, const JOM::Array* strips, const KivWString& name);
  // Why the read geometry cannot be drawn safely; null when it can.
  const char* unsafeGeometry(char* reason, unsigned size) const;
  void readSkin(const JOM::Object* skin);
  void computeBounds();
  void freeGeometry();

  uint32_t m_flags = kOwnsData;
  Vector3 m_boundsMin{0, 0, 0};
  Vector3 m_boundsMax{0, 0, 0};
  uint16_t m_vertexSetCount = 0;
  GxMeshVertexSet* m_vertexSets = nullptr;
  uint16_t* m_indices = nullptr;
  uint32_t m_indexCount = 0;
  GxMeshSkin* m_pSkin = nullptr;
  float* m_pDequant = nullptr;  // scale x, y, z, offset x, y, z
  int32_t m_stripGroupCount = 0;
  int32_t m_stripGroupFields[3] = {0, 0, 0};
  GxMeshStripGroup* m_stripGroups = nullptr;
  GxRig* m_pRig = nullptr;
  uint32_t m_vertexCount = 0;
};
