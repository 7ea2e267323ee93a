/*
 * Reads a material description into lighting colours, blend factors and an array of texture
 * layers, and binds the layers' textures for drawing. Parsing happens once, in the constructor;
 * without a "layers" array nothing is read and the members keep their initial values. Layers store
 * bitmap and channel names, not pointers. bind() looks these names up on every call, in the
 * GraphicsManager and in the mesh being drawn, so that mesh has to be set beforehand.
 */
#include "GxGeomShader.h"

#include <cstring>

#include "GraphicsManager.h"
#include "GxMesh.h"
#include "Matrix3D.h"
#include "SaturatingCast.h"

// A blend factor is stored as its index in this table, from ZERO at 0 to DEST at 5, so reordering
// the names changes what stored values mean.
const char* const GxGeomShader::kBlendFactors[kBlendFactorCount] = {"ZERO",      "ONE", "ALPHA",
                                                                    "ONE-ALPHA", "SRC", "DEST"};

namespace {

// [r, g, b] or [r, g, b, a] in 0..1, each x 255 truncated; alpha 255 when
// missing; an absent key (0, 0, 0, 255).
void readColour(const JOM::Object& o, const char* key, uint8_t out[4]) {
  const JOM::Array* a = o.getArray(key);
  out[0] = out[1] = out[2] = 0;
  out[3] = 255;
  if (!a) return;
  // For example, [1, 0.5, 0] becomes 255, 127, 0 with alpha left at 255. Entries after the fourth
  // are ignored.
  for (unsigned i = 0; i < 4 && i < a->count(); ++i)
    out[i] = saturatingCast<uint8_t>(a->getNumber(i) * 255.0f);
}

void readName(const JOM::Object& o, const char* key, char (&out)[16]) {
  KivWString* text = o.getString(key);
  std::memset(out, 0, sizeof out);
  // Copies at most 15 characters into the zeroed buffer, so the result is always terminated and
  // longer names are cut.
  if (text) std::strncpy(out, KivWStringToChar(*text).c_str(), sizeof out - 1);
  delete text;
}

int blendIndex(const KivWString& name) {
  for (int i = 0; i < GxGeomShader::kBlendFactorCount; ++i)
    if (name == KivWString(GxGeomShader::kBlendFactors[i])) return i;
  return -1;
}

}  // namespace

GxGeomShaderLayer::~GxGeomShaderLayer() { delete transform; }

GxGeomShader::GxGeomShader(const JOM::Object* material) {
  if (material && material->getArray("layers")) read(*material);
}

GxGeomShader::~GxGeomShader() { delete[] m_layers; }

void GxGeomShader::read(const JOM::Object& material) {
  // The constructor has already checked that this array exists, so it is used without a test.
  const JOM::Array* layers = material.getArray("layers");
  m_layerCount = int32_t(layers->count());
  readColour(material, "emissive", m_emissive);
  readColour(material, "ambient", m_ambient);
  readColour(material, "diffuse", m_diffuse);
  readColour(material, "specular", m_specular);
  m_specularPower = material.getNumber("specularPower");
  m_lightingFlags = saturatingCast<uint16_t>(material.getNumber("lightingFlags"));
  if (material.member("alphacmp")) m_alphaCompare = uint16_t(material.getInt("alphacmp"));
  if (const JOM::Array* blend = material.getArray("baseblend")) {
    // The first entry sets the source factor and later ones the destination: ["ONE", "ALPHA"]
    // stores 1 and 2. An unknown name leaves its factor unchanged.
    for (unsigned i = 0; i < blend->count(); ++i) {
      KivWString* name = blend->getString(i);
      const int factor = name ? blendIndex(*name) : -1;
      delete name;
      if (factor < 0) continue;
      (i == 0 ? m_blendSource : m_blendDest) = uint16_t(factor);
    }
  }
  m_layers = m_layerCount ? new GxGeomShaderLayer[size_t(m_layerCount)] : nullptr;
  for (int32_t i = 0; i < m_layerCount; ++i) {
    GxGeomShaderLayer& layer = m_layers[i];
    const JOM::Object* o = layers->getObject(unsigned(i));
    // An entry that is not an object keeps its slot with default values, so layer indices still
    // match the positions in the document.
    if (!o) continue;
    layer.type = uint16_t(o->getInt("type"));
    layer.blend = uint16_t(o->getInt("blend"));
    if (const JOM::Array* m = o->getArray("transform")) {
      layer.transform = new Matrix3D;
      // A short array is filled up with zeros, and numbers past the sixteenth are ignored.
      for (unsigned k = 0; k < 16; ++k) layer.transform->m[k] = k < m->count() ? m->getNumber(k) : 0.0f;
    }
    if (o->member("bitmap")) {
      readName(*o, "bitmap", layer.bitmap);
      if (o->getInt("wrap_u") > 0) layer.textureFlags |= GxGeomShaderLayer::kWrapU;
      if (o->getInt("wrap_v") > 0) layer.textureFlags |= GxGeomShaderLayer::kWrapV;
      if (o->getInt("min_filter") > 0) layer.textureFlags |= GxGeomShaderLayer::kMinFilter;
      if (o->getInt("mag_filter") > 0) layer.textureFlags |= GxGeomShaderLayer::kMagFilter;
      if (o->getBool("mip")) layer.textureFlags |= GxGeomShaderLayer::kMipmaps;
    }
    readName(*o, "channel", layer.channel);
    if (o->member("colour")) readColour(*o, "colour", layer.colour);
  }
}

uint32_t GxGeomShader::layerMaskFor(const char* name) const {
  uint32_t mask = 0;
  // The mask has 32 bits and a shift by 32 would be undefined, so later layers are left out.
  // Matches at layers 0 and 2 give 5. A name longer than 15 characters never matches, as the
  // stored one was cut.
  for (int32_t i = 0; i < m_layerCount && i < 32; ++i)
    if (std::strncmp(m_layers[i].channel, name, sizeof m_layers[i].channel) == 0) mask |= 1u << i;
  return mask;
}

const GxGeomShaderLayer* GxGeomShader::getLayer(int index) const {
  return index >= 0 && index < m_layerCount ? &m_layers[index] : nullptr;
}

void GxGeomShader::bind() {
  GraphicsManager* gm = GraphicsManager::getInstance();
  const GxMesh* mesh = gm->getDrawnMesh();
  uint8_t channels[GraphicsManager::kMaterialChannels];
  int32_t count = 0;
  for (int32_t i = 0; i < m_layerCount; ++i) {
    const GxGeomShaderLayer& layer = m_layers[i];
    // Skipped layers take no entry in channels, so the list is packed: if layer 0 has no bitmap,
    // the first texture found belongs to a later layer but fills entry 0.
    if (!layer.bitmap[0]) continue;
    GxColourBuffer* texture = gm->findNamedTexture(KivWString(layer.bitmap));
    if (!texture) continue;
    gm->bindTexture(texture, 0);
    // Once the array is full, further textures are still bound but get no channel entry. Without a
    // mesh the entry is -1 stored in a byte, which is 255.
    if (count < GraphicsManager::kMaterialChannels)
      channels[count++] = uint8_t(mesh ? mesh->findVertexSet(-1, layer.channel) : -1);
  }
  gm->setMaterialChannels(channels, count);
}
