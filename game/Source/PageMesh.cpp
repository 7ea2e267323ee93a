/*
 * Owns the vertex grid of the spread and draws it once per picture. The constructor sizes the grid
 * from a picture and fills it flat; updateCurl then rewrites positions and colours in place from
 * the stored curl. render sets a pass flag before each draw, and PageShader::bind reads it to
 * choose the culled side and the texture. The texture coordinates are never rewritten, so
 * textureScale adapts them to textures of another size.
 */
#include "PageMesh.h"

#include <GLES2/gl2.h>

#include "GLCheck.h"
#include "GraphicsManager.h"
#include "GxImageResource.h"
#include "GxMesh.h"
#include "GxTexture.h"
#include "KivLog.h"
#include "PageCurlGeometry.h"
#include "ResourceManager.h"
#include "ShaderGLSL.h"

namespace {

// The texture of a loaded picture; null, logged, when it is missing.
GxTexture* findPicture(const char* id) {
  // No manager, no entry, an entry of another type and an image without a texture all end in the
  // same null and log line.
  ResourceManager* resources = ResourceManager::existingInstance();
  ResourceEntry* entry = resources ? resources->find(KivWString(id)) : nullptr;
  auto* image = entry ? dynamic_cast<GxImageResource*>(entry->value) : nullptr;
  GxTexture* texture = image ? image->getTexture() : nullptr;
  if (!texture) KIV_LOG("Page picture \"%s\" is not loaded: that side of the page is not drawn", id);
  return texture;
}

float imageScale(uint32_t image, uint32_t allocated) {
  // An image 768 wide in a texture 1024 wide gives 0.75, which keeps the coordinates off the
  // unused part.
  return allocated ? float(image) / float(allocated) : 0.0f;
}

}  // namespace

PageEffect::PageMesh::PageMesh(bool mirrored, bool corner) {
  using namespace PageCurlGeometry;
  setShaderName(KivWString("Page"));
  m_mirrored = mirrored ? 1 : 0;
  m_corner = corner ? 1 : 0;
  m_pFrontTexture = findPicture(kFrontPicture);
  m_pBackTexture = findPicture(kBackPicture);
  // With neither picture the half sizes stay 0 and all vertices fall on one point.
  const GxTexture* sized = m_pBackTexture ? m_pBackTexture : m_pFrontTexture;
  float uScale = 0.0f, vScale = 0.0f;
  if (sized) {
    uScale = imageScale(sized->getImageWidth(), sized->getTextureWidth());
    vScale = imageScale(sized->getImageHeight(), sized->getTextureHeight());
    m_uvTextureWidth = sized->getTextureWidth();
    m_uvTextureHeight = sized->getTextureHeight();
    m_halfWidth = float(sized->getImageWidth()) * 0.5f;
    m_halfHeight = float(sized->getImageHeight()) * 0.5f;
  }

  m_pGeometry = new GxMesh(3, 1);
  m_pPositions = reinterpret_cast<float*>(m_pGeometry->setVertexSet(0, "VERTEX", kVertices, 1, 0, 0));
  m_pColours = m_pGeometry->setVertexSet(1, "COLS", kVertices, 6, 3, 0);
  auto* uvs = reinterpret_cast<float*>(m_pGeometry->setVertexSet(2, "UVS", kVertices, 1, 2, 0));
  const Shape shape{mirrored, corner, m_halfWidth, m_halfHeight};
  if (m_pPositions && m_pColours && uvs) buildFlat(shape, uScale, vScale, m_pPositions, uvs, m_pColours);
  uint16_t* indices = m_pGeometry->allocateIndices(kMaxTriangles);
  const uint32_t triangles = indices ? buildIndices(mirrored, corner, indices) : 0;
  m_pGeometry->setStripGroup(0, &m_shader, 0, uint16_t(triangles), 0, 0);
  setMesh(m_pGeometry);
}

PageEffect::PageMesh::~PageMesh() {
  // Detached first, because the base class destructor runs after this body and would otherwise
  // still hold the deleted mesh.
  setMesh(nullptr);
  delete m_pGeometry;
}

// setCurl only stores its value; the vertices follow when this runs.
void PageEffect::PageMesh::updateCurl(float) {
  if (!m_pPositions || !m_pColours) return;
  const PageCurlGeometry::Shape shape{m_mirrored != 0, m_corner != 0, m_halfWidth, m_halfHeight};
  PageCurlGeometry::computeCurl(m_curl, shape, m_pPositions, m_pColours);
}

void PageEffect::PageMesh::render(const Matrix3D& viewProjection) {
  m_frontPass = 1;
  if (m_pFrontTexture) GxActor2DMesh::render(viewProjection);
  m_frontPass = 0;
  if (m_pBackTexture) GxActor2DMesh::render(viewProjection);
}

void PageEffect::PageMesh::clearTextures() { m_pFrontTexture = m_pBackTexture = nullptr; }

void PageEffect::PageMesh::reloadTextures() {
  // This also replaces a texture given through setFrontTexture. The grid's size and coordinates
  // stay as built.
  m_pFrontTexture = findPicture(kFrontPicture);
  m_pBackTexture = findPicture(kBackPicture);
}

Vector2 PageEffect::PageMesh::textureScale(const GxTexture* texture) const {
  if (!texture || !texture->getTextureWidth() || !texture->getTextureHeight() || !m_uvTextureWidth)
    return Vector2{1.0f, 1.0f};
  // Coordinates made for a width of 1024 and a texture of 512 give 2: u = 0.25 meant pixel 256,
  // and 0.5 x 512 is pixel 256 again.
  return Vector2{float(m_uvTextureWidth) / float(texture->getTextureWidth()),
                 float(m_uvTextureHeight) / float(texture->getTextureHeight())};
}

void PageEffect::PageMesh::PageShader::bind() {
  static const KivWString kOffset("u_texCoordOffset");
  static const KivWString kScale("u_texCoordScale");
  const bool front = m_pMesh->isFrontPass();
  KIV_GL(glEnable(GL_CULL_FACE));
  // The part of the page that has turned over has its winding reversed, so it drops out of the
  // front pass and appears in the back pass.
  KIV_GL(glCullFace(front ? GL_BACK : GL_FRONT));
  GraphicsManager* graphics = GraphicsManager::getInstance();
  GxTexture* texture = front ? m_pMesh->getFrontTexture() : m_pMesh->getBackTexture();
  graphics->bindTexture(texture, 0);
  if (ShaderGLSL* shader = graphics->getCurrentShader()) {
    shader->setVec2(kOffset, Vector2{0.0f, 0.0f});
    shader->setVec2(kScale, m_pMesh->textureScale(texture));
  }
}

// Culling is global GL state and would otherwise carry over to later draws.
void PageEffect::PageMesh::PageShader::unbind() { KIV_GL(glDisable(GL_CULL_FACE)); }
