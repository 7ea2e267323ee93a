/*
 * Drives the corner's curl from a sine whose positive half is a bump and whose negative half
 * decides between a smaller bump, a rest and a new height.
 */
#include "PageMeshCurl.h"

#include <cmath>

namespace {
constexpr float kPi = 3.14159265358979f;
}

PageMeshCurl::PageMeshCurl(bool mirrored) : PageEffect::PageMesh(mirrored, true) {}

void PageMeshCurl::update(float seconds) {
  const float old = m_phase;
  m_phase += m_random.range(1.9f, 3.6f) * seconds;
  const float s = std::sin(m_phase);
  if (s >= 0.0f) {
    setCurl(m_amplitude * s * s);
    m_pause = m_random.range(0.6f, 3.6f);
  } else {
    setCurl(0.0f);
    // The whole part of sin(old) is negative only at exactly -1.
    if (std::trunc(std::sin(old)) >= 0.0f && m_amplitude > 0.07f) {
      // Another, smaller bump at once.
      m_amplitude *= 0.6f;
      // Moves the phase from just past pi to just past 0. A height of 0.1 becomes 0.06, too low
      // for another repeat.
      m_phase -= kPi;
    } else if (m_pause > 0.0f) {
      m_pause -= seconds;
      // Holds the phase back until the pause has run out.
      m_phase = old;
    } else {
      m_amplitude = m_random.range(0.05f, 0.16f);
    }
  }
  updateCurl(seconds);
}

void PageMeshCurl::render(const Matrix3D& viewProjection) {
  if (getCurl() > 0.0f) PageEffect::PageMesh::render(viewProjection);
}
