// The process-wide batch of textured, vertex-coloured quads that particle
// effects draw through: up to 128 quads (512 vertices of 24 bytes) in the
// graphics manager's per-frame vertex memory, drawn with the shared quad
// indices in one call per run of quads with the same texture and blend.
// Before it draws, the graphics manager's pending run of textured quads is
// drawn (and counted among the manager's draws). Main thread only, with the
// GL context current.
#pragma once
#include <cstdint>

class GxTexture;

// Four corners {x, y, z, colour as 0xAARRGGBB, u, v}, the texture and the
// blend value (bit 1 set: alpha blending; clear: additive).
struct GxParticleQuad {
  struct Vertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
  };
  Vertex v[4];
  GxTexture* texture = nullptr;
  int32_t blend = 2;
};

class GxQuadBatch {
 public:
  static constexpr int32_t kMaxVertices = 512;
  static constexpr int32_t kVertexBytes = 24;
  static constexpr int32_t kBufferBytes = kMaxVertices * kVertexBytes;

  // Queues the quad; the batch is drawn first when the quad's texture or
  // blend differs from the queued ones or it is full. A null quad only draws
  // what is queued.
  static void addQuad(const GxParticleQuad* quad);
  static int32_t queuedVertices();
  // Draw calls made so far (benchmarks and tests).
  static uint32_t drawCount();
  // Forgets what is queued without drawing (the vertex memory of a frame
  // that has gone).
  static void discard();

 private:
  static void flush();
};
