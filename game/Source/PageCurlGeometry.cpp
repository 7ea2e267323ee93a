/*
 * Turns a curl value into vertex positions and colours for a book spread. buildFlat and
 * buildIndices write the data that stays fixed for a mesh, and computeCurl rewrites positions and
 * colours for each new curl. The bend wraps the page round a cone whose constant part sits in a
 * table shared by all calls; a swing about the spine and a perspective scale follow. Every
 * function must keep the same row by column vertex order, since the indices rely on it.
 */
#include "PageCurlGeometry.h"

#include <algorithm>
#include <cmath>

namespace PageCurlGeometry {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kQuadColumns = kColumns - 1;
constexpr int kQuadRows = kRows - 1;
// The cone's apex lies this far beyond the edge of row 0, in units where the
// turning page spans 2 by 2.
constexpr float kApex = 1.7f;
// The eye's distance for the perspective of the swinging page.
constexpr float kEye = 8.0f;

// Row 0 gives 1, row 24 gives 0 and row 48 gives -1, in half heights.
float rowY(int row) { return 1.0f - 2.0f * float(row) / float(kQuadRows); }

void setWhite(uint8_t* c) { c[0] = c[1] = c[2] = c[3] = 255; }

// What does not depend on the curl: per vertex the distance from the cone's
// apex and the angle from the spine, seen from the apex.
struct ConeTable {
  float radius[kVertices];
  float alpha[kVertices];
  ConeTable() {
    for (int r = 0; r < kRows; ++r) {
      const float ry = 2.0f * float(r) / float(kQuadRows);
      for (int c = 0; c < kColumns; ++c) {
        // Columns 0 and 1 both sit on the spine here; computeCurl later moves column 0 to the
        // outer edge.
        const float rx = c == 0 ? 0.0f : 2.0f * float(c - 1) / 63.0f;
        const int i = r * kColumns + c;
        // The radius is at least kApex, so the division below never meets zero.
        radius[i] = std::sqrt(rx * rx + (ry + kApex) * (ry + kApex));
        alpha[i] = std::asin(rx / radius[i]);
      }
    }
  }
};

const ConeTable& coneTable() {
  // Built on the first call; the language makes this initialisation happen once even when several
  // threads arrive together.
  static const ConeTable table;
  return table;
}

// cos(2 atan2(y, x) + a) without the angle: the double angle from the
// point's own cosine and sine.
float doubleAngleShade(float y, float x, float cosA, float sinA) {
  const float n = x * x + y * y;
  if (!(n > 0.0f)) return cosA;
  const float cos2 = (x * x - y * y) / n, sin2 = 2.0f * x * y / n;
  return cos2 * cosA - sin2 * sinA;
}

}  // namespace

float flatT(int column, bool mirrored) {
  const float t = column == 0 ? -1.0f : float(column - 1) / 63.0f;
  return mirrored ? -t : t;
}

void buildFlat(const Shape& shape, float uScale, float vScale, float* positions, float* uvs,
               uint8_t* colours) {
  for (int r = 0; r < kRows; ++r) {
    const float fy = 2.0f * float(r) / float(kQuadRows) - 1.0f;
    for (int c = 0; c < kColumns; ++c) {
      const int i = r * kColumns + c;
      positions[2 * i] = shape.halfWidth * flatT(c, shape.mirrored);
      positions[2 * i + 1] = -shape.halfHeight * fy;
      float u;
      if (c == 0) {
        u = shape.mirrored ? uScale : 0.0f;
      } else {
        const float s = 2.0f * float(c - 1) / 63.0f - 1.0f;
        // The turning page takes the half of the picture from the spine at 0.5: up to 1 at column
        // 64, or down to 0 when mirrored.
        u = (shape.mirrored ? 0.25f - 0.25f * s : 0.75f + 0.25f * s) * uScale;
      }
      uvs[2 * i] = u;
      uvs[2 * i + 1] = (1.0f - fy) * 0.5f * vScale;
      setWhite(colours + 4 * i);
    }
  }
}

uint32_t buildIndices(bool mirrored, bool corner, uint16_t* indices) {
  uint32_t triangles = 0;
  for (int k = 0; k < kQuadRows; ++k) {
    for (int c = 0; c < kQuadColumns; ++c) {
      // Keeps 19 columns by 10 rows of quads. Those of row 9 reach the vertices of row 10, which
      // computeCurl leaves flat, so the corner joins the page without a step.
      if (corner && (c <= kCornerColumn || k >= kCornerRows)) continue;
      const uint16_t a = uint16_t(kColumns * k + c), b = uint16_t(a + 1), d = uint16_t(a + kColumns),
                     e = uint16_t(a + kColumns + 1);
      // Mirroring negates x and would flip the winding, so the second order swaps it back. The
      // first quad is 0, 1, 66, 0, 66, 65, or mirrored 0, 66, 1, 0, 65, 66. Face culling depends
      // on this.
      const uint16_t quad[2][6] = {{a, b, e, a, e, d}, {a, e, b, a, d, e}};
      std::copy(quad[mirrored], quad[mirrored] + 6, indices + 3 * triangles);
      triangles += 2;
    }
  }
  return triangles;
}

void shadeColour(float shade, uint8_t out[4]) {
  // A shade of 0.5 gives level 0.625 and bytes 159, 129, 99: blue falls fastest, hence the brown.
  const float level = std::fabs(shade) + 0.125f;
  const int g = level > 1.0f ? 255 : int(255.0f * level);
  out[0] = uint8_t(g);
  out[1] = uint8_t((g + g * g / 255) / 2);
  out[2] = uint8_t(g * g / 255);
  out[3] = 255;
}

void computeCurl(float curl, const Shape& shape, float* positions, uint8_t* colours) {
  // Eases the curl while keeping 0 at 0 and 1 at 1. A curl of 0.5 gives e = 0.4, f = 0.25 and a
  // swing of pi / 16, so the page bends well before it swings.
  const float e = 0.6f * curl + 0.4f * curl * curl;
  float turn = 0.0f;
  if (e > 0.2f && !shape.corner) {
    const float f = (e - 0.2f) / 0.8f;
    turn = kPi * f * f;
  }
  const float bend = 2.0f * e - 1.0f;
  // The half angle is pi / 2 at both ends, where the cone is a plane, and narrows to 0.1 pi at e =
  // 0.5, where the bend is tightest.
  const float coneAngle = 0.4f * kPi * (bend * bend) * (bend * bend) + 0.1f * kPi;
  const float sinB = std::sin(coneAngle), cosB = std::cos(coneAngle);
  const float inverseSinB = 1.0f / sinB;
  const float sinA = std::sin(turn), cosA = std::cos(turn);
  const bool flatCone = !(cosB > 0.00001f);
  // The lying page's outer edge darkens once the turning page has swung
  // past 0.4 pi.
  const float s0 = (turn - 0.4f * kPi) / (0.6f * kPi);
  // The step from 1 to 0.875 doesn't show, because shadeColour gives white for both.
  const float edgeShade = s0 <= 0.0f ? 1.0f : std::max(0.0f, 0.875f - s0);
  const float side = shape.mirrored ? -0.5f : 0.5f;
  const ConeTable& cone = coneTable();

  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < kColumns; ++c) {
      const int i = r * kColumns + c;
      float* xy = positions + 2 * i;
      uint8_t* rgba = colours + 4 * i;
      const bool written = !shape.corner || (c > kCornerColumn && r < kCornerRows);
      if (!written) {
        xy[0] = shape.halfWidth * flatT(c, shape.mirrored);
        xy[1] = shape.halfHeight * rowY(r);
        setWhite(rgba);
        continue;
      }
      const float radius = cone.radius[i];
      // Keeps the arc length: a circle of radius x sinB turned by beta is as long as radius x
      // alpha, so the paper doesn't stretch.
      const float beta = cone.alpha[i] * inverseSinB;
      const float px = radius * sinB * std::sin(beta);
      const float q = radius * sinB * (1.0f - std::cos(beta));
      const float py = radius - kApex - q * sinB;
      const float pz = q * cosB;
      // Dividing pz by cosB gives q back, and atan2(q, px) is half of beta, so the shade is nearly
      // cos(beta + turn). A flat cone has cosB near 0 and skips the division.
      float shade = flatCone ? cosA : doubleAngleShade(pz / cosB, px + 0.001f, cosA, sinA);
      float X = px * cosA - pz * sinA;
      const float Z = px * sinA + pz * cosA;
      const float k = shape.corner ? 1.0f : kEye / (kEye - Z);
      if (c == 0) {
        X = -2.0f;
        shade = edgeShade;
      }
      float x = side * X * k * shape.halfWidth;
      float y = (1.0f - py) * k * shape.halfHeight;
      if (shape.corner) {
        // The weight is 1 at the outer corner (column 64, row 0), 0.25 at column 54, row 5, and
        // fades toward the inner edges.
        const float w = (float(c - kCornerColumn) / 20.0f) * (1.0f - float(r) / float(kCornerRows));
        y = w * y + (1.0f - w) * rowY(r) * shape.halfHeight;
        x = w * x + (1.0f - w) * flatT(c, shape.mirrored) * shape.halfWidth;
        setWhite(rgba);
      } else {
        shadeColour(shade, rgba);
      }
      xy[0] = x;
      xy[1] = y;
    }
  }
}

}  // namespace PageCurlGeometry
