// The renderer: draws one whole frame per update with OpenGL ES 2.0 from its
// list of layers, owns the current shader and texture, a per-frame pool of
// client-side vertex memory, the shared quad index buffer and the glyph
// batch. Presents through the installed GxPresenter. Main thread only, with
// the GL context current.
#pragma once
#include <GLES2/gl2.h>

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "Manager.h"
#include "SingletonSlot.h"
#include "KivList.h"
#include "KivMap.h"
#include "KivWString.h"
#include "Matrix2D.h"
#include "Matrix3D.h"

class GxColourBuffer;
class GxMesh;
class KivResource;
class GxLayer;
class GxRenderedTexture;
class Shader;
class ShaderGLSL;
class GraphicsManager;

// Queues glyph quads (4 vertices of {x, y, s, t}) and draws them in one call.
struct GxGlyphBatch {
  int32_t count = 0;
  int32_t capacity = 0;
  float* data = nullptr;

  void begin(int32_t quadCapacity);
  void addQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1);
  void flush();
};

// What the mesh draw reads of a mesh: its vertex elements, its 16-bit
// indices and its sub-meshes. The mesh class hands one over.
struct GxMeshView {
  struct Element {
    uint32_t type;      // index into the vertex element table (0-6)
    uint32_t semantic;  // 0 position, 2 texture coordinates, 3 colour
    uint32_t stride;
    const void* data;
  };
  struct SubMesh {
    Shader* shader;  // the material, may be null
    uint32_t firstIndex;
    uint32_t triangleCount;
  };
  const Element* elements = nullptr;
  uint32_t elementCount = 0;
  const uint16_t* indices = nullptr;
  const SubMesh* subMeshes = nullptr;
  uint32_t subMeshCount = 0;
  // The mesh drawn, for the materials' channel look-up; may be null.
  const GxMesh* mesh = nullptr;
};

class GraphicsManager : public Manager {
 public:
  // Client memory valid until the second frame start after it was handed
  // out, unless the caller holds a reference.
  class DynaVertexBuffer : public KivObject {
   public:
    explicit DynaVertexBuffer(uint32_t size);
    ~DynaVertexBuffer() override;
    uint32_t size = 0;
    void* data = nullptr;
    uint32_t tag = 0;
  };

  static constexpr int32_t kMaxQuads = 16384;  // the u16 index range

  // Creates the manager on first use (General heap); it joins the event
  // manager's task list. The kernel keeps it last through lastTaskHook,
  // which the graphics wiring installs (GraphicsWiring.h).
  static GraphicsManager* getInstance();
  // Null before the first getInstance and after destruction.
  static GraphicsManager* existingInstance();
  // Takes the manager off the task list, which deletes it (the event
  // manager's own deletion does the same at shut-down).
  static void deleteInstance();
  // The kernel's last task: the manager when it exists, else null.
  static Task* lastTaskHook();

  KIV_CLASS_NAME(GraphicsManager)

  // Renders one frame under the General heap (dt in milliseconds).
  void update(unsigned int dt) override;
  void renderFrame(uint32_t dt);
  // Renders a frame at once when a shader is registered and more than 66 ms
  // passed since the last frame (the step is the time passed).
  void renderWhileLoading();
  void beginFrame();
  // The plain blue screen under an assertion failure, presented at once.
  void drawAssertionScreen(const char* message, const char* extra, const char* file, int line);

  // The assertion screen for the assertion hooks and the shell's table:
  // drawAssertionScreen on the manager when there is one.
  static void assertionScreenHook(const char* message, const char* file, int line);

  void setClearColor(const uint8_t rgba[4]);
  void setWindowWidth(uint32_t w) { m_windowWidth = w; }
  void setWindowHeight(uint32_t h) { m_windowHeight = h; }
  uint32_t getScreenWidth() const;
  uint32_t getScreenHeight() const;
  // Window height / 768 when the window is at least as wide as 4:3, else
  // window width / 1024; 1 when the window height is 0.
  float getDisplayScale() const;
  float getPixelAspect() const { return 1.0f; }
  // The viewport over the whole drawing surface.
  static void resetViewport();

  // Layer lists; null layers are ignored.
  void addLayer(GxLayer* layer);
  void removeLayer(GxLayer* layer);
  void parkLayer(GxLayer* layer);
  void unparkLayer(GxLayer* layer);
  void bringLayerToFront(GxLayer* layer);
  void sendLayerToBack(GxLayer* layer);
  void moveLayerBefore(GxLayer* layer, GxLayer* other);
  // In the render list or the parked list.
  bool isListed(GxLayer* layer) const { return listed(m_renderList, layer) || listed(m_parkedList, layer); }
  const KivList<GxLayer*>& getRenderList() const { return m_renderList; }
  const KivList<GxLayer*>& getParkedList() const { return m_parkedList; }

  // A name that is not registered leaves no shader current.
  void setShader(const KivWString& name);
  ShaderGLSL* getCurrentShader() const { return m_pCurrentShader; }
  // The shader map lost this shader: it is no longer current.
  void forgetShader(ShaderGLSL* shader);
  void loadDefaultShaders();
  void bindTexture(GxColourBuffer* texture, uint32_t unit);
  GxColourBuffer* getCurrentTexture() const { return m_pCurrentTexture; }
  void forgetCurrentTexture() { m_pCurrentTexture = nullptr; }
  void setMVPMatrix(const Matrix3D& mvp);
  // MVP = viewProjection * world widened to 4 by 4 (world * scale(1, -1)
  // first with flipY).
  void setModelViewProjection(const Matrix2D& world, const Matrix3D& viewProjection, bool flipY);
  void setColour(uint32_t rgba8);
  void enableVertexAttribs(uint32_t mask);
  void setTextureEnabled(bool enabled);
  void unbindMeshShader();
  // The texture of the image resource a texture name maps to; null when the
  // name, the resource or its texture is missing. The image resources answer
  // through the hook (null: no texture).
  GxColourBuffer* findNamedTexture(const KivWString& name) const;
  using ImageTextureFn = GxColourBuffer* (*)(KivResource* image);
  static ImageTextureFn setImageTextureHook(ImageTextureFn fn);
  // Maps a texture name to an image id for findNamedTexture (tools and
  // tests; the game's data fills nothing here). An empty id removes it.
  void mapTextureName(const KivWString& name, const KivWString& imageId);

  // The mesh whose sub-meshes drawMesh is drawing now; null outside it.
  const GxMesh* getDrawnMesh() const { return m_pDrawnMesh; }
  // What the bound material recorded: per bound layer the index of the
  // drawn mesh's vertex set that holds its texture coordinates (0xFF: none).
  static constexpr int32_t kMaterialChannels = 16;
  void setMaterialChannels(const uint8_t* channels, int32_t count);
  int32_t getMaterialChannelCount() const { return m_materialChannelCount; }
  const uint8_t* getMaterialChannels() const { return m_materialChannels; }

  // Draws the source rectangle of texture (srcW / srcH -1: to the image's
  // edge; negative dstW / dstH: the source size) as a quad from (0, 0) to
  // (dstW, dstH) mapped by transform and moved by (dstX, dstY), tinted by the
  // colour bytes. A null texture asserts "Input texture is null".
  void drawTexturedQuad(GxColourBuffer* texture, int16_t srcX, int16_t srcY, int16_t srcW, int16_t srcH,
                        int16_t dstX, int16_t dstY, int16_t dstW, int16_t dstH, const Matrix2D* transform,
                        uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue, uint32_t unused = 0);

  // Quad batching: drawTexturedQuad extends a pending run while the texture,
  // shader, colour, MVP and texturing state match, and the run is drawn in
  // one call when any of them changes, when another road draws or changes
  // GL state (every setter and bind here, the mesh draw, the glyph batch,
  // targets, post effects, each layer's blend and colour-combine changes,
  // actors that draw by themselves, the end of a layer and of the frame), or
  // at kMaxQuads quads. Pixels and their order are those of one draw per
  // quad. ETC1 textures with an alpha plane are never batched. On by
  // default; the previous setting is returned.
  bool setQuadBatching(bool on);
  bool isQuadBatching() const { return m_batching; }
  // Draws the pending run, if any.
  void flushQuads();
  // glDrawElements calls the manager made (quads, runs, meshes, glyphs).
  uint32_t getDrawCount() const { return m_drawCount; }
  void resetDrawCount() { m_drawCount = 0; }
  // For the glyph batch, which draws by itself.
  void countDraw() { ++m_drawCount; }
  // What the layer calls before it changes blending or the colour-combine
  // uniform itself: the run is drawn first when the value differs from the
  // one last applied; false when nothing needs to change.
  bool beginLayerStateChange(uint32_t modes, const void* shader);
  void forgetLayerState() { m_layerState = 0xFFFFFFFFu, m_pLayerShader = nullptr; }

  // Points the attributes at the mesh's elements, then draws each sub-mesh
  // with its material bound; MVP and colour go to the current shader for the
  // first sub-mesh and whenever the material changes. Elements of an unknown
  // type are skipped.
  void drawMesh(const GxMeshView& mesh, const Matrix2D& world, const Matrix3D& viewProjection,
                const uint32_t* colour);

  // Null when the allocation fails.
  DynaVertexBuffer* getDynaVertexBuffer(uint32_t size, uint32_t tag = 0);
  // Replaces the shared quad index buffer with one for quads rounded up to a
  // multiple of 16 (asserts above kMaxQuads and returns null).
  uint16_t* getQuadIndices(int32_t quads);
  // The shared indices for at least `quads` quads, grown when needed.
  const uint16_t* quadIndicesFor(int32_t quads);
  int32_t getQuadCapacity() const { return m_quadCapacity; }
  GxGlyphBatch& getGlyphBatch() { return m_glyphBatch; }
  size_t freeBufferCount() const { return m_freeList.size(); }
  size_t inUseBufferCount() const { return m_inUseList.size(); }

  GxRenderedTexture* getScreenTarget() const { return m_pScreenTarget; }
  uint32_t getLastFrameStamp() const { return m_lastFrameStamp; }

  bool m_bBuildHitMasks = false;

 private:
  friend class SingletonSlot<GraphicsManager>;
  GraphicsManager();
  ~GraphicsManager() override;
  void recycleDynaVertexBuffers();
  static bool listed(const KivList<GxLayer*>& list, GxLayer* layer);
  void snapshot(std::vector<GxLayer*>& out) const;

  // The pending quads: 4 vertices of {x, y, s, t} each.
  struct QuadRun {
    GxColourBuffer* texture = nullptr;
    ShaderGLSL* shader = nullptr;
    uint32_t colour = 0;
    int32_t count = 0;
  };
  void drawQuadVertices(const float* vertices, int32_t quads);
  void bindTextureNow(GxColourBuffer* texture, uint32_t unit);
  void setColourNow(uint32_t rgba8);
  void drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices);

  // Room for at least one more quad in the run's pool buffer (64, 128, ...
  // up to kMaxQuads quads, the content kept); false when the pool cannot
  // give it.
  bool growRun();

  QuadRun m_run;
  DynaVertexBuffer* m_pRunBuffer = nullptr;
  int32_t m_runCapacity = 0;
  bool m_batching = true;
  uint32_t m_drawCount = 0;
  uint32_t m_layerState = 0xFFFFFFFFu;
  const void* m_pLayerShader = nullptr;
  Matrix3D m_lastMVP;
  ShaderGLSL* m_pLastMVPShader = nullptr;
  int32_t m_materialChannelCount = 0;
  uint8_t m_materialChannels[kMaterialChannels] = {};
  const GxMesh* m_pDrawnMesh = nullptr;
  std::list<DynaVertexBuffer*> m_freeList;
  std::list<DynaVertexBuffer*> m_inUseList;
  DynaVertexBuffer* m_pQuadIndices = nullptr;
  int32_t m_quadCapacity = 0;
  GxGlyphBatch m_glyphBatch;
  ShaderGLSL* m_pCurrentShader = nullptr;
  KivMap<KivWString, KivWString> m_namedTextures;  // texture name -> image id
  KivList<GxLayer*> m_renderList;
  KivList<GxLayer*> m_parkedList;
  uint8_t m_clearColour[4] = {0, 0, 0, 255};
  float m_clearDepth = 1.0f;
  uint32_t m_lastFrameStamp = 0;
  uint32_t m_windowWidth = 0;
  uint32_t m_windowHeight = 0;
  GxColourBuffer* m_pCurrentTexture = nullptr;
  Shader* m_pCurrentMeshShader = nullptr;
  GxRenderedTexture* m_pScreenTarget = nullptr;
};
