// The flutter of a lying book's lower outer corner: a corner-mode page mesh
// that now and then lifts its corner in a bump or two of falling height and
// rests flat in between for a random time. Its draws come from a generator
// of its own, default-seeded, so that every flutter starts with the same
// sequence. Drawn only while the corner is lifted. Main thread only.
#pragma once
#include "PageMesh.h"
#include "Random.h"

class PageMeshCurl : public PageEffect::PageMesh {
 public:
  explicit PageMeshCurl(bool mirrored);

  // Advances the flutter by dt seconds, then updateCurl.
  void update(float seconds) override;
  // Only while the curl is above 0.
  void render(const Matrix3D& viewProjection) override;

  // The generator of the flutter's draws (tests seed it).
  Random& getRandom() { return m_random; }
  float getPhase() const { return m_phase; }
  float getAmplitude() const { return m_amplitude; }
  float getPause() const { return m_pause; }

 private:
  float m_phase = 0.0f;
  float m_amplitude = 0.0f;
  float m_pause = 0.0f;
  Random m_random;
};
