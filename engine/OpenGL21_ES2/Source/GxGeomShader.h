// The material of a geometry file's sub-mesh: lighting colours, a base
// blend, an alpha compare and texture layers. bind() is what the mesh draw
// calls: it binds each layer's named texture on unit 0 (so the last layer
// found is the one in use) and records, per bound layer, the index of the
// drawn mesh's vertex set that the layer names as its channel. Nothing reads
// those indices; the mesh draw takes texture coordinates from the usage-2
// sets. Main thread only, with the GL context current.
#pragma once
#include <cstdint>

#include "JOM.h"
#include "Shader.h"

struct Matrix3D;

struct GxGeomShaderLayer {
  static constexpr uint32_t kWrapU = 1, kWrapV = 2, kMinFilter = 4, kMagFilter = 8, kMipmaps = 16;

  GxGeomShaderLayer() = default;
  ~GxGeomShaderLayer();
  GxGeomShaderLayer(const GxGeomShaderLayer&) = delete;
  GxGeomShaderLayer& operator=(const GxGeomShaderLayer&) = delete;

  uint16_t type = 0;
  uint16_t blend = 0;
  uint32_t textureFlags = 0;
  char bitmap[16] = {};   // texture name, 15 characters at most
  char channel[16] = {};  // the vertex set holding this layer's texture coordinates
  uint8_t colour[4] = {255, 255, 255, 255};
  Matrix3D* transform = nullptr;  // owned
};

class GxGeomShader : public Shader {
 public:
  // Blend factor indices: "ZERO", "ONE", "ALPHA", "ONE-ALPHA", "SRC", "DEST".
  static constexpr int kBlendFactorCount = 6;
  static const char* const kBlendFactors[kBlendFactorCount];

  // Defaults, then the material object when present (read only when it has
  // "layers").
  explicit GxGeomShader(const JOM::Object* material = nullptr);
  ~GxGeomShader() override;

  void bind() override;

  // Bit i set when layer i's channel is name.
  uint32_t layerMaskFor(const char* name) const;

  uint16_t getLightingFlags() const { return m_lightingFlags; }
  uint16_t getBlendSource() const { return m_blendSource; }
  uint16_t getBlendDest() const { return m_blendDest; }
  uint16_t getAlphaCompare() const { return m_alphaCompare; }
  const uint8_t* getEmissive() const { return m_emissive; }
  const uint8_t* getAmbient() const { return m_ambient; }
  const uint8_t* getDiffuse() const { return m_diffuse; }
  const uint8_t* getSpecular() const { return m_specular; }
  float getSpecularPower() const { return m_specularPower; }
  int32_t getLayerCount() const { return m_layerCount; }
  const GxGeomShaderLayer* getLayer(int index) const;

 private:
  void read(const JOM::Object& material);

  uint16_t m_lightingFlags = 0;
  uint16_t m_blendSource = 1;
  uint16_t m_blendDest = 0;
  uint16_t m_alphaCompare = 0xFFFF;
  uint8_t m_emissive[4] = {0, 0, 0, 255};
  uint8_t m_ambient[4] = {255, 255, 255, 255};
  uint8_t m_diffuse[4] = {0, 0, 0, 255};
  uint8_t m_specular[4] = {0, 0, 0, 255};
  float m_specularPower = 0.0f;
  int32_t m_layerCount = 0;
  GxGeomShaderLayer* m_layers = nullptr;
};
