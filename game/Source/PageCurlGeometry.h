// The geometry of a book spread whose page turns: a grid of 65 columns by 49
// rows (vertex index = row x 65 + column). Column 0 is the outer edge of the
// lying page (one quad wide, never bent); columns 1 to 64 are the turning
// page from the spine (x = 0) to its outer edge. Row 0 is the bottom edge
// (y = +half height, the screen's y grows downwards). Mirrored, the turning
// page is the left-hand one. In corner mode only the lower outer corner
// (quad columns 45 to 63, quad rows 0 to 9) is drawn and bent: the flutter
// of a lying book.
//
// Pure functions over caller-owned arrays: positions hold 2 floats (x, y)
// per vertex, texture coordinates 2 floats (u, v), colours 4 bytes (R, G,
// B, A). Any thread.
#pragma once
#include <cstdint>

namespace PageCurlGeometry {

constexpr int kColumns = 65;
constexpr int kRows = 49;
constexpr int kVertices = kColumns * kRows;  // 3185
constexpr int kMaxTriangles = 6144;          // 64 x 48 quads, two triangles each
// The corner of corner mode: vertices with a column above kCornerColumn and
// a row below kCornerRows are bent.
constexpr int kCornerColumn = 44;
constexpr int kCornerRows = 10;

struct Shape {
  bool mirrored = false;
  bool corner = false;
  float halfWidth = 0.0f;
  float halfHeight = 0.0f;
};

// The flat x of a column in half widths: -1 for column 0, else
// (column - 1) / 63; negated when mirrored.
float flatT(int column, bool mirrored);

// The unturned spread: positions, texture coordinates (the matching half of
// a picture whose image fills uScale x vScale of its texture) and opaque
// white colours.
void buildFlat(const Shape& shape, float uScale, float vScale, float* positions, float* uvs,
               uint8_t* colours);

// The triangles (3 indices each, at most kMaxTriangles) of every quad, or in
// corner mode of the 190 corner quads; counter-clockwise on screen while
// flat (clockwise once turned over). Returns the number of triangles.
uint32_t buildIndices(bool mirrored, bool corner, uint16_t* indices);

// Positions and colours of every vertex at a curl from 0 (flat) to 1 (the
// page turned over onto the other side, seen from its back): the page bends
// round a cone and swings about the spine, darkening toward brown where it
// bends. In corner mode the corner bends without swinging, blends toward
// the flat position away from its outer edge and stays white; every other
// vertex gets its flat position and white.
void computeCurl(float curl, const Shape& shape, float* positions, uint8_t* colours);

// The colour of a shade from -1 to 1 (its magnitude counts): bytes R, G, B,
// A, brown toward 0, white at magnitudes above 0.875.
void shadeColour(float shade, uint8_t out[4]);

}  // namespace PageCurlGeometry
