// The page mesh of the book screens: a spread of the page pictures
// "UI_FrontendCommon/Frontpages.png" (upper side) and
// "UI_FrontendCommon/Backpages.png" (underside) as a 65 by 49 vertex grid
// centred on the actor's position, whose right-hand (mirrored: left-hand)
// page bends and turns over onto the other side as the curl runs from 0 to
// 1 (PageCurlGeometry.h). In corner mode only the lower outer corner is
// drawn and bent (the flutter of PageMeshCurl). Drawn with the shader
// "Page" in two passes: the front picture on the faces toward the viewer,
// then the back picture on the faces turned away.
//
// The pictures are looked up at construction (and by reloadTextures); a
// missing one is logged once per look-up and its pass is skipped; the spread
// takes its size from the back picture, else from the front one. Main
// thread only.
#pragma once
#include <cstdint>

#include "GxActor2DMesh.h"
#include "PageEffect.h"
#include "Shader.h"

class GxTexture;

class PageEffect::PageMesh : public GxActor2DMesh {
 public:
  // The material of the mesh's one strip group: face culling and the
  // texture of the pass being drawn, on the current shader.
  class PageShader : public Shader {
   public:
    explicit PageShader(PageMesh* mesh) : m_pMesh(mesh) {}
    // Culling on: back faces culled and the front texture bound on unit 0
    // in the front pass, front faces culled and the back texture in the back
    // pass; "u_texCoordOffset" (0, 0); "u_texCoordScale" the size of the
    // texture the coordinates were made for over the bound one's (1 for the
    // page pictures), so that a render target of any size is read over the
    // same pixels as the pictures.
    void bind() override;
    // Culling off.
    void unbind() override;

   private:
    PageMesh* m_pMesh;
  };

  static constexpr const char* kFrontPicture = "UI_FrontendCommon/Frontpages.png";
  static constexpr const char* kBackPicture = "UI_FrontendCommon/Backpages.png";

  PageMesh(bool mirrored, bool corner);
  ~PageMesh() override;
  PageMesh(const PageMesh&) = delete;
  PageMesh& operator=(const PageMesh&) = delete;

  // The per-frame update: updateCurl.
  void update(float seconds) override { updateCurl(seconds); }
  // Positions and colours again from the curl (the time is not used).
  virtual void updateCurl(float seconds);
  // The front pass when a front texture is set, then the back pass when a
  // back texture is set.
  void render(const Matrix3D& viewProjection) override;

  // Nothing is drawn until reloadTextures.
  void clearTextures();
  // Both pictures looked up again (a missing one logged, its pass skipped).
  void reloadTextures();

  void setCurl(float curl) { m_curl = curl; }
  float getCurl() const { return m_curl; }
  void setFrontTexture(GxTexture* texture) { m_pFrontTexture = texture; }
  GxTexture* getFrontTexture() const { return m_pFrontTexture; }
  GxTexture* getBackTexture() const { return m_pBackTexture; }
  bool isFrontPass() const { return m_frontPass != 0; }
  bool isMirrored() const { return m_mirrored != 0; }
  bool isCorner() const { return m_corner != 0; }
  float getHalfWidth() const { return m_halfWidth; }
  float getHalfHeight() const { return m_halfHeight; }
  GxMesh* getGeometry() const { return m_pGeometry; }
  // The "VERTEX" set (x, y per vertex) and the "COLS" set (R, G, B, A).
  const float* getPositions() const { return m_pPositions; }
  const uint8_t* getColours() const { return m_pColours; }
  // u_texCoordScale for a texture: (1, 1) for null or the pictures' size.
  Vector2 textureScale(const GxTexture* texture) const;

 private:
  PageShader m_shader{this};
  uint8_t m_frontPass = 0;
  GxTexture* m_pFrontTexture = nullptr;
  GxTexture* m_pBackTexture = nullptr;
  float m_curl = 0.0f;
  uint8_t m_mirrored = 0;
  uint8_t m_corner = 0;
  float m_halfWidth = 0.0f;
  float m_halfHeight = 0.0f;
  GxMesh* m_pGeometry = nullptr;
  // The allocated size of the picture texture the coordinates were made for.
  uint32_t m_uvTextureWidth = 0;
  uint32_t m_uvTextureHeight = 0;
  float* m_pPositions = nullptr;
  uint8_t* m_pColours = nullptr;
};
