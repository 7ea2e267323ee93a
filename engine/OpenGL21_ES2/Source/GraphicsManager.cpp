/*
 * Draws frames from an ordered list of layers and merges textured quads into few draw calls. Each
 * renderFrame presents what was drawn before it, recycles the vertex memory, updates the layers
 * and renders them, grouped by post effect. Quads gather in one run while texture, shader and
 * colour stay the same; setters such as setMVPMatrix and setColour flush the run first, so queued
 * quads are drawn under the state they were queued with. Vertices and indices live in pool
 * buffers, which return to the pool at the next recycle unless someone holds an extra reference.
 */
#include "GraphicsManager.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "ClassHash.h"
#include "EventManager.h"
#include "GLCheck.h"
#include "Kernel.h"
#include "GxColourBuffer.h"
#include "GxLayer.h"
#include "GxPostEffect.h"
#include "GxPresenter.h"
#include "GxRenderedTexture.h"
#include "GxTexture.h"
#include "KivAssert.h"
#include "Memory.h"
#include "PlatformClock.h"
#include "ResourceManager.h"
#include "ShaderGLSL.h"
#include "ShaderMap.h"

namespace {
SingletonSlot<GraphicsManager> s_slot;
GraphicsManager::ImageTextureFn g_imageTexture = nullptr;

}  // namespace

// Pool buffers ----------------------------------------------------------

GraphicsManager::DynaVertexBuffer::DynaVertexBuffer(uint32_t bytes) : size(bytes) {
  // A request for 0 bytes still allocates 4, so null data can be read as a failed allocation. The
  // size field keeps the requested 0, which is what the pool matches on.
  data = Memory::allocate(bytes ? bytes : 4, Memory::HEAP_CURRENT, 4);
}

GraphicsManager::DynaVertexBuffer::~DynaVertexBuffer() { Memory::free(data); }

// Singleton -------------------------------------------------------------

GraphicsManager* GraphicsManager::getInstance() { return getListedInstance(s_slot, Memory::HEAP_GENERAL); }

GraphicsManager* GraphicsManager::existingInstance() { return s_slot.existing(); }

Task* GraphicsManager::lastTaskHook() { return s_slot.existing(); }

void GraphicsManager::deleteInstance() {
  GraphicsManager* gm = s_slot.existing();
  if (!gm) return;
  EventManager* events = EventManager::existingInstance();
  if (events && events->hasTask(gm)) {
    events->removeTask(gm);  // the list's reference was the last one
    return;
  }
  delete gm;
}

GraphicsManager::GraphicsManager() {
  // OpenJPEG keeps no format registry, so there is nothing to register here.
  m_lastFrameStamp = Platform::timeMs();
}

GraphicsManager::~GraphicsManager() {
  // Forgotten first: the shader resources unloaded below ask for the manager.
  s_slot.forget(this);
  if (ResourceManager* rm = ResourceManager::existingInstance()) rm->unloadPackage("DefaultShaders");
  m_pCurrentShader = nullptr;
  delete m_pScreenTarget;
  m_pScreenTarget = nullptr;
  // Both lists are deleted whatever the reference counts say, so no pool buffer may be used after
  // the manager is gone.
  for (DynaVertexBuffer* b : m_freeList) delete b;
  for (DynaVertexBuffer* b : m_inUseList) delete b;
  m_freeList.clear();
  m_inUseList.clear();
  // Just cleared, not deleted: the index buffer carries a second reference, which keeps it in the
  // in-use list, and that list was emptied above.
  m_pQuadIndices = nullptr;
  // The blue screen goes with the manager; the graphics wiring puts it back.
  AssertScreenHooks hooks = getAssertScreenHooks();
  // The hook is taken out only if it is still this class's own; one installed by somebody else
  // stays.
  if (hooks.drawAssertionScreen == &GraphicsManager::assertionScreenHook) {
    hooks.drawAssertionScreen = nullptr;
    setAssertScreenHooks(hooks);
  }
}

// The frame -------------------------------------------------------------

void GraphicsManager::update(unsigned int dt) {
  SetHeap heap(Memory::HEAP_GENERAL);
  renderFrame(dt);
}

// The swap comes first, so a call shows the picture left by the previous one and what it draws
// itself appears at the next swap. While an assertion is active it returns at once, which leaves
// the assertion screen in place.
void GraphicsManager::renderFrame(uint32_t dt) {
  if (isAssertActive()) return;
  // The queued vertices sit in a pool buffer that the recycling below may hand out again, and they
  // belong to the picture about to be shown, so they must be drawn before both steps.
  flushQuads();
  presenter().swapBuffers();
  recycleDynaVertexBuffers();
  beginFrame();
  if (m_pCurrentShader) m_pCurrentShader->resetState();
  const float seconds = float(dt) / 1000.0f;
  // Over a snapshot: a layer's update may change the lists (a state that ends
  // destroys its layers). A layer that left the list meanwhile is skipped.
  std::vector<GxLayer*> layers;
  snapshot(layers);
  for (GxLayer* layer : layers)
    if (listed(m_renderList, layer)) layer->update(seconds);
  if (!m_pScreenTarget) m_pScreenTarget = new GxRenderedTexture(1024, 768);

  GxPostEffect* active = nullptr;
  // Taken again because the updates may have added, removed or reordered layers; this pass renders
  // the list as they left it.
  snapshot(layers);
  for (GxLayer* layer : layers) {
    if (!listed(m_renderList, layer)) continue;
    // Neighbouring layers with the same effect share one pass: they draw into the screen target
    // together, and the effect is applied once when the next layer has another effect or none.
    // Layers with effects A, A, none, A therefore cause two applications of A.
    if (layer->m_pPostEffect != active) {
      if (active) {
        m_pScreenTarget->unbind();
        active->apply(m_pScreenTarget);
      }
      active = layer->m_pPostEffect;
      if (active) m_pScreenTarget->bind();
    }
    // Depth is cleared for each layer, so list order alone decides which layer covers which; depth
    // values count only within a layer.
    KIV_GL(glClear(GL_DEPTH_BUFFER_BIT));
    layer->render();
  }
  // The last group has no following layer to close it, so its effect is applied here.
  if (active) {
    m_pScreenTarget->unbind();
    active->apply(m_pScreenTarget);
  }
  flushQuads();
  KIV_GL(glUseProgram(0));
  m_lastFrameStamp = Platform::timeMs();
}

void GraphicsManager::renderWhileLoading() {
  if (ShaderMap::count() == 0) return;
  // The stamp is set at the end of a frame, so the pause is measured from there. After 66 ms
  // nothing is drawn yet, after 67 ms a frame is, and layers then receive the whole elapsed time
  // as their step.
  const uint32_t elapsed = Platform::timeMs() - m_lastFrameStamp;
  if (elapsed <= 66) return;
  SetHeap heap(Memory::HEAP_GENERAL);
  renderFrame(elapsed);
}

void GraphicsManager::beginFrame() {
  flushQuads();
  // Forgetting the shader makes the next setMVPMatrix send its matrix even if it equals the last
  // one.
  m_pLastMVPShader = nullptr;
  // The pool has just been recycled: the run takes a new buffer.
  m_pRunBuffer = nullptr;
  // With capacity 0 the first batched quad finds the run full (0 >= 0) and growRun fetches a
  // buffer.
  m_runCapacity = 0;
  KIV_GL(glDisable(GL_DEPTH_TEST));
  KIV_GL(glViewport(0, 0, 1024, 768));
  KIV_GL(glClearColor(m_clearColour[0] / 255.0f, m_clearColour[1] / 255.0f, m_clearColour[2] / 255.0f,
                      m_clearColour[3] / 255.0f));
  KIV_GL(glClearDepthf(m_clearDepth));
  KIV_GL(glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT));
}

// Ignores its arguments: it clears to plain blue and swaps at once, since renderFrame does not
// present while an assertion is active.
void GraphicsManager::drawAssertionScreen(const char*, const char*, const char*, int) {
  KIV_GL(glClearColor(0, 0, 1, 1));
  KIV_GL(glClearDepthf(1));
  KIV_GL(glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
  presenter().swapBuffers();
}

void GraphicsManager::assertionScreenHook(const char* message, const char* file, int line) {
  if (GraphicsManager* gm = s_slot.existing()) gm->drawAssertionScreen(message, nullptr, file, line);
}

void GraphicsManager::setClearColor(const uint8_t rgba[4]) { std::memcpy(m_clearColour, rgba, 4); }

uint32_t GraphicsManager::getScreenWidth() const { return presenter().getVirtualWidth(); }
uint32_t GraphicsManager::getScreenHeight() const { return presenter().getVirtualHeight(); }

// The largest uniform scale at which the virtual screen still fits the window. For a virtual
// 1024x768 in a 1920x1080 window, 1.33 <= 1.78, so height is the limit and the result is 1080 /
// 768 = 1.40625. A window height of 0 gives 1.
float GraphicsManager::getDisplayScale() const {
  if (m_windowHeight == 0) return 1.0f;
  const float vw = float(getScreenWidth()), vh = float(getScreenHeight());
  const float w = float(m_windowWidth), h = float(m_windowHeight);
  return vw / vh <= w / h ? h / vh : w / vw;
}

void GraphicsManager::resetViewport() {
  const GxPresenter& p = presenter();
  KIV_GL(glViewport(0, 0, GLsizei(p.getSurfaceWidth()), GLsizei(p.getSurfaceHeight())));
}

// Layer lists -----------------------------------------------------------

void GraphicsManager::snapshot(std::vector<GxLayer*>& out) const {
  out.clear();
  for (GxLayer* layer : m_renderList) out.push_back(layer);
}

bool GraphicsManager::listed(const KivList<GxLayer*>& list, GxLayer* layer) {
  return list.find(layer) != list.sentinel();
}

namespace {
bool removeFirst(KivList<GxLayer*>& list, GxLayer* layer) { return list.remove(layer); }
}  // namespace

void GraphicsManager::addLayer(GxLayer* layer) {
  if (!layer) return;
  layer->onAdding(this);
  m_renderList.pushBack(layer);
  layer->onAdded(this);
}

// The hooks run even if the layer is in neither list. The parked list is searched only when the
// render list did not hold the layer.
void GraphicsManager::removeLayer(GxLayer* layer) {
  if (!layer) return;
  layer->onRemoving(this);
  if (!removeFirst(m_renderList, layer)) removeFirst(m_parkedList, layer);
  layer->onRemoved(this);
  // bindTextureNow reads the target of the current texture, so the pointer must not outlast a
  // texture that goes away together with its layer.
  m_pCurrentTexture = nullptr;
}

void GraphicsManager::parkLayer(GxLayer* layer) {
  if (!layer) return;
  layer->onParking(this);
  // A layer outside the render list gets its hooks but is not parked. Otherwise it enters the
  // parked list before it leaves the render list, so it is in one of them throughout.
  if (listed(m_renderList, layer)) {
    m_parkedList.pushBack(layer);
    removeFirst(m_renderList, layer);
  }
  layer->onParked(this);
  m_pCurrentTexture = nullptr;
}

// A parked layer comes back at the end of the render list, not at its old place, and gets the
// adding hooks between the unparking ones, although parkLayer calls no removing hooks.
void GraphicsManager::unparkLayer(GxLayer* layer) {
  if (!layer) return;
  layer->onUnparking(this);
  if (listed(m_parkedList, layer)) {
    layer->onAdding(this);
    m_renderList.pushBack(layer);
    layer->onAdded(this);
    removeFirst(m_parkedList, layer);
  }
  layer->onUnparked(this);
  m_pCurrentTexture = nullptr;
}

// Layers are drawn from first to last, so the end of the list is the front of the screen. A layer
// that is not in the render list, such as a parked one, is left alone.
void GraphicsManager::bringLayerToFront(GxLayer* layer) {
  if (removeFirst(m_renderList, layer)) m_renderList.pushBack(layer);
}

void GraphicsManager::sendLayerToBack(GxLayer* layer) {
  if (removeFirst(m_renderList, layer)) m_renderList.pushFront(layer);
}

void GraphicsManager::moveLayerBefore(GxLayer* layer, GxLayer* other) {
  // Moving a layer before itself must stop here: once it was removed, find(other) would no longer
  // find a position to insert at.
  if (layer == other || !listed(m_renderList, layer) || !listed(m_renderList, other)) return;
  removeFirst(m_renderList, layer);
  m_renderList.insertBefore(layer, m_renderList.find(other));
}

// Shaders and textures --------------------------------------------------

void GraphicsManager::setShader(const KivWString& name) {
  // Compares names, so asking for the current shader neither breaks the run nor binds again. An
  // unknown name leaves no current shader, and the uniform setters then do nothing.
  if (m_pCurrentShader && m_pCurrentShader->getName() == name) return;
  flushQuads();
  m_pLastMVPShader = nullptr;
  if (m_pCurrentShader) m_pCurrentShader->unbind();
  m_pCurrentShader = ShaderMap::find(name);
  if (m_pCurrentShader) m_pCurrentShader->bind();
}

GraphicsManager::ImageTextureFn GraphicsManager::setImageTextureHook(ImageTextureFn fn) {
  const ImageTextureFn previous = g_imageTexture;
  g_imageTexture = fn;
  return previous;
}

// Resolves in two steps, from texture name to image id and from id to loaded resource, which the
// hook turns into a texture. It is looked up anew at each call, so an image that is not loaded
// gives null.
GxColourBuffer* GraphicsManager::findNamedTexture(const KivWString& name) const {
  const auto* entry = m_namedTextures.find(name);
  ResourceManager* rm = ResourceManager::existingInstance();
  if (!entry || !rm || !g_imageTexture) return nullptr;
  const ResourceEntry* image = rm->find(entry->value);
  return image && image->value ? g_imageTexture(image->value) : nullptr;
}

void GraphicsManager::mapTextureName(const KivWString& name, const KivWString& imageId) {
  // The old entry is removed before the new one goes in, so a name has one mapping; an empty image
  // id just unmaps the name.
  if (auto* entry = m_namedTextures.find(name)) m_namedTextures.erase(entry);
  if (imageId.length() != 0) m_namedTextures.insert(imageId, name);
}

void GraphicsManager::setMaterialChannels(const uint8_t* channels, int32_t count) {
  // A count outside 0 to kMaterialChannels is clamped. When the result is 0 the pointer is not
  // read and may be null.
  m_materialChannelCount = std::clamp<int32_t>(count, 0, kMaterialChannels);
  if (m_materialChannelCount) std::memcpy(m_materialChannels, channels, size_t(m_materialChannelCount));
}

void GraphicsManager::loadDefaultShaders() {
  ResourceManager::getInstance()->loadPackage("DefaultShaders", false, false);
  setShader("Default");
}

void GraphicsManager::forgetShader(ShaderGLSL* shader) {
  // The run is drawn while the shader still exists; after this call no pointer to it may remain in
  // the manager's shader state.
  if (m_run.shader == shader) flushQuads();
  if (m_pLastMVPShader == shader) m_pLastMVPShader = nullptr;
  if (m_pCurrentShader == shader) m_pCurrentShader = nullptr;
}

void GraphicsManager::bindTexture(GxColourBuffer* texture, uint32_t unit) {
  flushQuads();
  bindTextureNow(texture, unit);
}

// Binds without flushing, for callers that have already emptied the run. A unit other than 0 stays
// selected afterwards and is not tracked: m_pCurrentTexture and the texturing switch concern unit
// 0.
void GraphicsManager::bindTextureNow(GxColourBuffer* texture, uint32_t unit) {
  if (unit != 0) {
    KIV_GL(glActiveTexture(GL_TEXTURE0 + unit));
    if (texture) KIV_GL(glBindTexture(texture->getTarget(), texture->getTextureName()));
    return;
  }
  if (texture) {
    if (m_pCurrentTexture && m_pCurrentTexture->getTarget() != texture->getTarget()) setTextureEnabled(false);
    m_pCurrentTexture = texture;
    KIV_GL(glActiveTexture(GL_TEXTURE0));
    setTextureEnabled(true);
    KIV_GL(glBindTexture(texture->getTarget(), texture->getTextureName()));
    return;
  }
  // Always off: binding a shader switches texturing on without a current
  // texture, and an untextured draw would then sample whatever unit 0 holds.
  setTextureEnabled(false);
  m_pCurrentTexture = nullptr;
}

void GraphicsManager::setMVPMatrix(const Matrix3D& mvp) {
  // The matrix is a uniform of one shader, so it can be skipped only if both the shader and the
  // values are unchanged. Skipping matters because sending would flush, and sprites under one
  // camera could not share a run.
  const bool same = m_pLastMVPShader && m_pLastMVPShader == m_pCurrentShader &&
                    std::memcmp(m_lastMVP.m, mvp.m, sizeof mvp.m) == 0;
  if (same) return;
  flushQuads();
  m_lastMVP = mvp;
  m_pLastMVPShader = m_pCurrentShader;
  if (m_pCurrentShader) m_pCurrentShader->setMVPMatrix(mvp.m);
}

void GraphicsManager::setModelViewProjection(const Matrix2D& world, const Matrix3D& viewProjection,
                                             bool flipY) {
  Matrix2D w = world;
  if (flipY) w.scale(1.0f, -1.0f);
  Matrix3D wide;
  matrix2DToMatrix3D(w, wide);
  Matrix3D mvp = viewProjection;
  mvp *= wide;
  setMVPMatrix(mvp);
}

void GraphicsManager::drawTexturedQuad(GxColourBuffer* texture, int16_t srcX, int16_t srcY, int16_t srcW,
                                       int16_t srcH, int16_t dstX, int16_t dstY, int16_t dstW, int16_t dstH,
                                       const Matrix2D* transform, uint8_t alpha, uint8_t red, uint8_t green,
                                       uint8_t blue, uint32_t) {
  KIV_ASSERT(texture, "Input texture is null");
  if (!texture) return;
  const auto* etc1 = dynamic_cast<const GxTextureETC1*>(texture);
  const bool separateAlpha = etc1 && etc1->getFormat() == GxTextureETC1::kWithAlpha;
  const auto* rgba = dynamic_cast<const GxTexture*>(texture);
  const int32_t imageW = int32_t(rgba ? rgba->getImageWidth() : texture->getWidth());
  const int32_t imageH = int32_t(rgba ? rgba->getImageHeight() : texture->getHeight());
  // A source size of exactly -1 means the rest of the image from srcX or srcY; a negative target
  // size means the source size. In a 256 wide image, srcX 56 with srcW -1 gives 200 pixels, also
  // drawn 200 wide when dstW is negative.
  const int32_t sw = srcW == -1 ? imageW - srcX : srcW;
  const int32_t sh = srcH == -1 ? imageH - srcY : srcH;
  const float dw = float(dstW < 0 ? sw : dstW), dh = float(dstH < 0 ? sh : dstH);
  const Matrix2D identity;
  const Matrix2D& m = transform ? *transform : identity;
  // Corners are transformed here on the CPU, so quads with different transforms can still share a
  // run.
  const Vector2 corners[4] = {m.transformPoint({0, 0}), m.transformPoint({dw, 0}), m.transformPoint({dw, dh}),
                              m.transformPoint({0, dh})};
  const int32_t offX = rgba ? rgba->getImageOffsetX() : 0, offY = rgba ? rgba->getImageOffsetY() : 0;
  // The image's offset is subtracted from the source position before scaling, so srcX and srcY
  // stay in the coordinates of the full image.
  const float sU = texture->getScaleS(), sV = texture->getScaleT();
  const float s0 = sU * float(srcX - offX), s1 = sU * float(srcX - offX + sw);
  const float t0 = sV * float(srcY - offY), t1 = sV * float(srcY - offY + sh);
  float v[16];
  const float st[4][2] = {{s0, t0}, {s1, t0}, {s1, t1}, {s0, t1}};
  for (int i = 0; i < 4; ++i) {
    v[i * 4] = corners[i].x + float(dstX);
    v[i * 4 + 1] = corners[i].y + float(dstY);
    v[i * 4 + 2] = st[i][0];
    v[i * 4 + 3] = st[i][1];
  }
  // Red takes the lowest byte and alpha the highest: red 255, green 128, blue 0, alpha 255 give
  // 0xFF0080FF.
  const uint32_t colour = uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16 | uint32_t(alpha) << 24;
  // A texture with a separate alpha needs a second one on unit 1, which a run has no place for, so
  // such a quad is drawn at once.
  if (m_batching && !separateAlpha) {
    if (m_run.count && (m_run.texture != texture || m_run.shader != m_pCurrentShader ||
                        m_run.colour != colour || m_run.count >= kMaxQuads))
      flushQuads();
    // If no larger buffer can be had, the quads so far are drawn and the same buffer is filled
    // again from its start.
    if (m_run.count >= m_runCapacity && !growRun()) {
      if (!m_run.count) return;  // no memory for the quad: nothing drawn
      flushQuads();              // the full buffer takes the next run
    }
    if (!m_run.count) m_run = QuadRun{texture, m_pCurrentShader, colour, 0};
    // A quad is 16 floats, four corners of x, y, s, t, which makes the 64 bytes used in the buffer
    // sizes.
    std::memcpy(static_cast<float*>(m_pRunBuffer->data) + m_run.count * 16, v, sizeof v);
    ++m_run.count;
    return;
  }
  flushQuads();
  DynaVertexBuffer* b = getDynaVertexBuffer(64);
  if (!b) return;
  std::memcpy(b->data, v, sizeof v);
  enableVertexAttribs(5);
  KIV_GL(glActiveTexture(GL_TEXTURE0));
  bindTextureNow(texture, 0);
  if (separateAlpha) {
    KIV_GL(glActiveTexture(GL_TEXTURE1));
    KIV_GL(glBindTexture(GL_TEXTURE_2D, etc1->getAlphaTextureName()));
    if (m_pCurrentShader) m_pCurrentShader->setInt("s_texture_a", 1);
  }
  setColourNow(colour);
  drawQuadVertices(static_cast<const float*>(b->data), 1);
  // Unit 0 is selected again so that later texture calls do not land on unit 1.
  if (separateAlpha) KIV_GL(glActiveTexture(GL_TEXTURE0));
}

void GraphicsManager::drawQuadVertices(const float* vertices, int32_t quads) {
  // The 16 byte stride covers one vertex: position at its start in attribute 0, texture
  // coordinates two floats later in attribute 2. Mask 5 (1 + 4) enables these two.
  KIV_GL(glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, vertices));
  KIV_GL(glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, vertices + 2));
  const uint16_t* indices = quadIndicesFor(quads);
  if (indices) drawElements(GL_TRIANGLES, GLsizei(quads * 6), GL_UNSIGNED_SHORT, indices);
}

void GraphicsManager::drawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  ++m_drawCount;
  KIV_GL(glDrawElements(mode, count, type, indices));
}

bool GraphicsManager::setQuadBatching(bool on) {
  flushQuads();
  const bool previous = m_batching;
  m_batching = on;
  return previous;
}

void GraphicsManager::flushQuads() {
  if (!m_run.count) return;
  const QuadRun run = m_run;
  // The count must be zeroed before any state is set: bindTextureNow calls setTextureEnabled,
  // which flushes too, and that inner call has to find an empty run or it would recurse.
  m_run.count = 0;
  // The run's shader is still current: every shader change flushed first.
  if (m_pCurrentShader) m_pCurrentShader->enableVertexAttribs(5);
  KIV_GL(glActiveTexture(GL_TEXTURE0));
  bindTextureNow(run.texture, 0);
  setColourNow(run.colour);
  drawQuadVertices(static_cast<const float*>(m_pRunBuffer->data), run.count);
}

bool GraphicsManager::growRun() {
  if (m_runCapacity >= kMaxQuads) return false;
  // Starts at 64 quads (4096 bytes) and doubles up to kMaxQuads. The outgrown buffer stays in the
  // in-use list until the next recycle, so it can still be copied from.
  const int32_t capacity = m_runCapacity ? std::min(m_runCapacity * 2, kMaxQuads) : 64;
  DynaVertexBuffer* b = getDynaVertexBuffer(uint32_t(capacity) * 64);
  if (!b) return false;
  if (m_run.count) std::memcpy(b->data, m_pRunBuffer->data, size_t(m_run.count) * 64);
  m_pRunBuffer = b;
  m_runCapacity = capacity;
  return true;
}

// True tells the caller to apply its new state now; the run has then been drawn under the old one.
// The shader pointer serves only for comparison.
bool GraphicsManager::beginLayerStateChange(uint32_t modes, const void* shader) {
  if (modes == m_layerState && shader == m_pLayerShader) return false;
  flushQuads();
  m_layerState = modes;
  m_pLayerShader = shader;
  return true;
}

void GraphicsManager::setColour(uint32_t rgba8) {
  flushQuads();
  setColourNow(rgba8);
}

void GraphicsManager::setColourNow(uint32_t rgba8) {
  if (m_pCurrentShader) m_pCurrentShader->setBuiltinColour(rgba8);
}

void GraphicsManager::enableVertexAttribs(uint32_t mask) {
  flushQuads();
  if (m_pCurrentShader) m_pCurrentShader->enableVertexAttribs(mask);
}

void GraphicsManager::setTextureEnabled(bool enabled) {
  flushQuads();
  if (m_pCurrentShader) m_pCurrentShader->setTextureEnabled(enabled);
}

void GraphicsManager::unbindMeshShader() {
  if (!m_pCurrentMeshShader) return;
  flushQuads();
  m_pCurrentMeshShader->unbind();
  m_pCurrentMeshShader = nullptr;
}

// Meshes ----------------------------------------------------------------

void GraphicsManager::drawMesh(const GxMeshView& mesh, const Matrix2D& world, const Matrix3D& viewProjection,
                               const uint32_t* colour) {
  struct ElementType {
    GLint components;
    GLenum type;
  };
  // Indexed by an element's type, so the order of the rows is part of the mesh format. Values are
  // not normalised: a byte of 255 reaches the shader as 255.0.
  static const ElementType kTypes[7] = {{3, GL_FLOAT}, {2, GL_FLOAT}, {1, GL_FLOAT},        {3, GL_SHORT},
                                        {2, GL_SHORT}, {1, GL_SHORT}, {4, GL_UNSIGNED_BYTE}};
  flushQuads();
  uint32_t mask = 0;
  for (uint32_t i = 0; i < mesh.elementCount && mesh.elements; ++i) {
    const GxMeshView::Element& e = mesh.elements[i];
    if (e.type >= 7) continue;
    GLuint attribute;
    // Maps the mesh's semantic to an attribute and its mask bit: 0 to attribute 0, 3 to 1 and 2 to
    // 2. A mesh with semantics 0 and 2 gives mask 5; other semantics are skipped.
    if (e.semantic == 0)
      attribute = 0, mask |= 1;
    else if (e.semantic == 3)
      attribute = 1, mask |= 2;
    else if (e.semantic == 2)
      attribute = 2, mask |= 4;
    else
      continue;
    KIV_GL(glVertexAttribPointer(attribute, kTypes[e.type].components, kTypes[e.type].type, GL_FALSE,
                                 GLsizei(e.stride), e.data));
  }
  enableVertexAttribs(mask);
  Matrix3D wide, mvp = viewProjection;
  matrix2DToMatrix3D(world, wide);
  mvp *= wide;
  const Shader* previous = nullptr;
  m_pDrawnMesh = mesh.mesh;
  for (uint32_t i = 0; i < mesh.subMeshCount && mesh.subMeshes; ++i) {
    const GxMeshView::SubMesh& s = mesh.subMeshes[i];
    unbindMeshShader();
    m_pCurrentMeshShader = s.shader;
    if (s.shader) s.shader->bind();
    // Matrix and colour are set again only where the shader differs from the previous submesh's.
    if (i == 0 || s.shader != previous) {
      setMVPMatrix(mvp);
      if (colour) setColour(*colour);
    }
    previous = s.shader;
    if (s.triangleCount && mesh.indices)
      drawElements(GL_TRIANGLES, GLsizei(s.triangleCount * 3), GL_UNSIGNED_SHORT,
                   mesh.indices + s.firstIndex);
  }
  m_pDrawnMesh = nullptr;
  unbindMeshShader();
}

// Pool ------------------------------------------------------------------

void GraphicsManager::recycleDynaVertexBuffers() {
  // A buffer still in the free list went a whole frame without being asked for and is deleted. One
  // taken in frame 1 becomes free at the start of frame 2 and is gone at the start of frame 3
  // unless frame 2 took it.
  for (DynaVertexBuffer* b : m_freeList)
    if (b->releaseRef()) delete b;
  m_freeList.clear();
  for (auto it = m_inUseList.begin(); it != m_inUseList.end();) {
    // A count of 1 is the pool's own reference; a higher one means somebody still holds the
    // buffer, so it stays in use.
    if ((*it)->getRefCount() == 1) {
      m_freeList.push_back(*it);
      it = m_inUseList.erase(it);
    } else {
      ++it;
    }
  }
}

// Reuses a free buffer only on an exact size match, with its old contents. The result belongs to
// the pool and is good until the next recycle; to keep it longer, add a reference. Null when
// memory runs out.
GraphicsManager::DynaVertexBuffer* GraphicsManager::getDynaVertexBuffer(uint32_t size, uint32_t tag) {
  for (auto it = m_freeList.begin(); it != m_freeList.end(); ++it) {
    if ((*it)->size == size) {
      DynaVertexBuffer* b = *it;
      m_freeList.erase(it);
      m_inUseList.push_back(b);
      return b;
    }
  }
  auto* b = new DynaVertexBuffer(size);
  if (!b->data) {
    delete b;
    return nullptr;
  }
  b->tag = 0;
  (void)tag;
  m_inUseList.push_back(b);
  b->addRef();
  return b;
}

// Builds a new index buffer at each call, even if the present one is large enough; quadIndicesFor
// is the way to reuse it.
uint16_t* GraphicsManager::getQuadIndices(int32_t quads) {
  KIV_ASSERT_F(quads <= kMaxQuads, "A quad index buffer of %d quads exceeds %d", quads, kMaxQuads);
  if (quads > kMaxQuads) return nullptr;
  if (quads < 1) quads = 1;
  // Rounds up to a multiple of 16 so that slightly larger requests need no rebuild: 17 quads give
  // 32, while 16 stay 16.
  const int32_t rounded = (quads + 15) / 16 * 16;
  if (m_pQuadIndices) {
    if (m_pQuadIndices->releaseRef()) delete m_pQuadIndices;  // never: the pool still holds one
    m_pQuadIndices = nullptr;
    m_quadCapacity = 0;
  }
  DynaVertexBuffer* b = getDynaVertexBuffer(uint32_t(rounded) * 12);
  if (!b) return nullptr;
  auto* idx = static_cast<uint16_t*>(b->data);
  for (int32_t i = 0; i < rounded; ++i) {
    // Each quad owns four vertices and is cut into two triangles: quad 1 gives 4, 5, 6 and 4, 6,
    // 7. Indices have 16 bits, so kMaxQuads must not exceed 16384, whose last index is 65535.
    const uint16_t v = uint16_t(4 * i);
    uint16_t* q = idx + 6 * i;
    q[0] = v, q[1] = uint16_t(v + 1), q[2] = uint16_t(v + 2), q[3] = v, q[4] = uint16_t(v + 2),
    q[5] = uint16_t(v + 3);
  }
  // The second reference keeps the buffer out of the free list, so the indices last across frames.
  b->addRef();
  m_pQuadIndices = b;
  m_quadCapacity = rounded;
  return idx;
}

const uint16_t* GraphicsManager::quadIndicesFor(int32_t quads) {
  if (m_pQuadIndices && m_quadCapacity >= quads) return static_cast<const uint16_t*>(m_pQuadIndices->data);
  return getQuadIndices(quads);
}

// Glyph batch -----------------------------------------------------------

void GxGlyphBatch::begin(int32_t quadCapacity) {
  count = 0;
  capacity = quadCapacity > 0 ? quadCapacity : 0;
  GraphicsManager::DynaVertexBuffer* b =
      capacity ? GraphicsManager::getInstance()->getDynaVertexBuffer(uint32_t(capacity) * 64) : nullptr;
  data = b ? static_cast<float*>(b->data) : nullptr;
  if (!data) capacity = 0;
}

void GxGlyphBatch::addQuad(float x0, float y0, float x1, float y1, float s0, float t0, float s1, float t1) {
  // A full batch is drawn from inside addQuad, so the texture and shader must be set before the
  // first quad is added.
  if (count >= capacity) flush();
  if (!data || count >= capacity) return;
  float* v = data + count * 16;
  // The corners run the other way round than in drawTexturedQuad, but they still follow the
  // outline, so the same index pattern fits.
  const float quad[16] = {x0, y0, s0, t0, x0, y1, s0, t1, x1, y1, s1, t1, x1, y0, s1, t0};
  std::memcpy(v, quad, sizeof quad);
  ++count;
}

void GxGlyphBatch::flush() {
  if (count == 0) return;
  GraphicsManager* gm = GraphicsManager::getInstance();
  // This also flushes the manager's run, so sprites queued before the text are drawn beneath it.
  gm->enableVertexAttribs(5);
  KIV_GL(glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 16, data));
  KIV_GL(glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 16, data + 2));
  const uint16_t* indices = gm->quadIndicesFor(count);
  if (indices) {
    // The draw goes to GL directly instead of through drawElements, so it has to be counted here.
    gm->countDraw();
    KIV_GL(glDrawElements(GL_TRIANGLES, count * 6, GL_UNSIGNED_SHORT, indices));
  }
  // Continues with another buffer of the same capacity and a count of 0.
  begin(capacity);
}
