/*
 * Gathers quads that share a texture and blend mode into one vertex buffer and draws them with a
 * single call. addQuad() flushes when the state changes, the buffer is full or it is given null,
 * then copies the new quad in. All state is static, so every user adds to the same batch and has
 * to end its run with a null quad before drawing by other means.
 */
#include "GxQuadBatch.h"

#include <cstring>

#include "GLCheck.h"
#include "GraphicsManager.h"
#include "GxTexture.h"

namespace {

struct BatchState {
  uint8_t* vertices = nullptr;
  int32_t count = 0;
  GxTexture* texture = nullptr;
  int32_t blend = -1;
  uint32_t draws = 0;
};

BatchState g_batch;

}  // namespace

int32_t GxQuadBatch::queuedVertices() { return g_batch.count; }
uint32_t GxQuadBatch::drawCount() { return g_batch.draws; }

void GxQuadBatch::discard() {
  g_batch.count = 0;
  g_batch.vertices = nullptr;
}

void GxQuadBatch::flush() {
  GraphicsManager* gm = GraphicsManager::getInstance();
  const int32_t quads = g_batch.count / 4;
  // Cleared before the early returns, so the batch is empty afterwards even when nothing could be
  // drawn.
  g_batch.count = 0;
  if (!g_batch.vertices || quads == 0) return;
  // The manager's pending run of textured quads is drawn with the blending
  // it was queued under, before this batch changes it.
  gm->flushQuads();
  // Only bit 1 of the mode counts here: 2 gives ordinary alpha blending, 0 adds the colour to what
  // is there.
  KIV_GL(glBlendFunc(GL_SRC_ALPHA, (g_batch.blend & 2) ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE));
  gm->bindTexture(g_batch.texture, 0);
  gm->unbindMeshShader();
  gm->enableVertexAttribs(7);
  // The colour is in the vertices; an earlier actor's must not tint them.
  gm->setColour(0xFFFFFFFFu);
  const uint8_t* base = g_batch.vertices;
  // A vertex holds its position at byte 0, texture coordinates at 12 and colour at 20, as
  // addQuad() writes them.
  KIV_GL(glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kVertexBytes, base));
  KIV_GL(glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, kVertexBytes, base + 20));
  KIV_GL(glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kVertexBytes, base + 12));
  const uint16_t* indices = gm->quadIndicesFor(quads);
  if (!indices) return;
  KIV_GL(glDrawElements(GL_TRIANGLES, quads * 6, GL_UNSIGNED_SHORT, indices));
  ++g_batch.draws;
  gm->countDraw();
}

void GxQuadBatch::addQuad(const GxParticleQuad* quad) {
  // The limit leaves room for four whole vertices. This has to run before the new texture and
  // blend are stored, because flush() draws with the stored ones.
  if (g_batch.count > 0 && (!quad || g_batch.count >= kMaxVertices - 3 || quad->texture != g_batch.texture ||
                            quad->blend != g_batch.blend))
    flush();
  if (!quad) return;
  if (g_batch.count == 0) {
    GraphicsManager::DynaVertexBuffer* buffer =
        GraphicsManager::getInstance()->getDynaVertexBuffer(kBufferBytes);
    g_batch.vertices = buffer ? static_cast<uint8_t*>(buffer->data) : nullptr;
    // Without a buffer this quad is dropped; the count stays 0, so the next call asks again.
    if (!g_batch.vertices) return;
  }
  g_batch.texture = quad->texture;
  g_batch.blend = quad->blend;
  for (const GxParticleQuad::Vertex& v : quad->v) {
    uint8_t* out = g_batch.vertices + size_t(g_batch.count) * kVertexBytes;
    const float xyzuv[5] = {v.x, v.y, v.z, v.u, v.v};
    std::memcpy(out, xyzuv, 20);
    // The packed alpha, red, green, blue value is stored as red, green, blue, alpha bytes:
    // 0x80FF4020 becomes FF 40 20 80.
    out[20] = uint8_t(v.colour >> 16);
    out[21] = uint8_t(v.colour >> 8);
    out[22] = uint8_t(v.colour);
    out[23] = uint8_t(v.colour >> 24);
    ++g_batch.count;
  }
}
