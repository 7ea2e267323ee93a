// The page grid's maths without GL: the flat spread, the page turned over,
// the corner of the flutter, the winding of both sides and the shade colours.
#include "PageCurlGeometry.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using namespace PageCurlGeometry;

namespace {

constexpr float kHalfWidth = 256.0f, kHalfHeight = 170.0f;

struct Grid {
  std::vector<float> positions = std::vector<float>(2 * kVertices);
  std::vector<float> uvs = std::vector<float>(2 * kVertices);
  std::vector<uint8_t> colours = std::vector<uint8_t>(4 * kVertices);
  std::vector<uint16_t> indices = std::vector<uint16_t>(3 * kMaxTriangles);
  uint32_t triangles = 0;

  Grid(bool mirrored, bool corner) : shape{mirrored, corner, kHalfWidth, kHalfHeight} {
    buildFlat(shape, 1.0f, 340.0f / 512.0f, positions.data(), uvs.data(), colours.data());
    triangles = buildIndices(mirrored, corner, indices.data());
  }
  void curl(float p) { computeCurl(p, shape, positions.data(), colours.data()); }
  float x(int r, int c) const { return positions[2 * (r * kColumns + c)]; }
  float y(int r, int c) const { return positions[2 * (r * kColumns + c) + 1]; }
  std::array<uint8_t, 4> colour(int r, int c) const {
    const uint8_t* p = colours.data() + 4 * (r * kColumns + c);
    return {p[0], p[1], p[2], p[3]};
  }
  // Twice the signed area on screen (y down): positive when the triangle
  // runs counter-clockwise as seen.
  float winding(uint32_t t) const {
    const uint16_t* i = indices.data() + 3 * t;
    const float ax = positions[2 * i[0]], ay = positions[2 * i[0] + 1];
    const float bx = positions[2 * i[1]], by = positions[2 * i[1] + 1];
    const float cx = positions[2 * i[2]], cy = positions[2 * i[2] + 1];
    return -((bx - ax) * (cy - ay) - (by - ay) * (cx - ax));
  }
  Shape shape;
};

const std::array<uint8_t, 4> kWhite{255, 255, 255, 255};

}  // namespace

TEST(PageCurlGeometry, CurlZeroIsTheFlatWhiteSpread) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "right-hand page");
    Grid grid(mirrored, false);
    const Grid flat(mirrored, false);
    grid.curl(0.0f);
    const float side = mirrored ? -1.0f : 1.0f;
    for (int r : {0, 24, 48}) {
      EXPECT_NEAR(grid.x(r, 0), -side * kHalfWidth, 1e-3f);
      EXPECT_NEAR(grid.x(r, 1), 0.0f, 1e-3f);
      EXPECT_NEAR(grid.x(r, 64), side * kHalfWidth, 1e-2f);
    }
    EXPECT_NEAR(grid.y(0, 10), kHalfHeight, 1e-2f);
    EXPECT_NEAR(grid.y(48, 10), -kHalfHeight, 1e-2f);
    for (int i = 0; i < 2 * kVertices; ++i) ASSERT_NEAR(grid.positions[i], flat.positions[i], 0.02f) << i;
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) ASSERT_EQ(grid.colour(r, c), kWhite) << r << "," << c;
  }
}

TEST(PageCurlGeometry, CurlOneLaysThePageOverAndDarkensTheOuterEdge) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "right-hand page");
    Grid grid(mirrored, false);
    grid.curl(1.0f);
    const float side = mirrored ? -1.0f : 1.0f;
    for (int r = 0; r < kRows; ++r) {
      ASSERT_EQ(grid.colour(r, 0), (std::array<uint8_t, 4>{31, 17, 3, 255})) << r;
      for (int c = 1; c < kColumns; ++c) ASSERT_EQ(grid.colour(r, c), kWhite) << r << "," << c;
    }
    // The turning page lies on the other side, its outer edge over the lying
    // page's.
    EXPECT_NEAR(grid.x(0, 64), -side * kHalfWidth, 0.5f);
    EXPECT_NEAR(grid.x(24, 33), -side * kHalfWidth * 32.0f / 63.0f, 0.5f);
    EXPECT_NEAR(grid.y(0, 64), kHalfHeight, 0.5f);
    EXPECT_NEAR(grid.y(48, 64), -kHalfHeight, 0.5f);
    EXPECT_NEAR(grid.x(10, 0), -side * kHalfWidth, 1e-3f);
  }
}

TEST(PageCurlGeometry, HalfwayThePageStandsBentAndShaded) {
  Grid grid(false, false);
  grid.curl(0.5f);
  bool darkened = false;
  for (int c = 1; c < kColumns; ++c) darkened = darkened || grid.colour(24, c)[2] < 255;
  EXPECT_TRUE(darkened);
  // Swung past the spine's vertical: the outer edge is left of its flat place.
  EXPECT_LT(grid.x(24, 64), kHalfWidth * 0.9f);
}

TEST(PageCurlGeometry, TheCornerOnlyDrawsAndBendsItsQuads) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "right-hand page");
    Grid grid(mirrored, true);
    const Grid flat(mirrored, true);
    EXPECT_EQ(grid.triangles, 2u * 190u);
    for (uint32_t i = 0; i < 3 * grid.triangles; ++i) {
      const int r = grid.indices[i] / kColumns, c = grid.indices[i] % kColumns;
      ASSERT_GE(c, 45);
      ASSERT_LE(r, 10);
    }
    grid.curl(0.1f);
    for (int r = 0; r < kRows; ++r) {
      for (int c = 0; c < kColumns; ++c) {
        const bool moved = grid.x(r, c) != flat.x(r, c) || grid.y(r, c) != flat.y(r, c);
        ASSERT_EQ(grid.colour(r, c), kWhite) << r << "," << c;
        if (c <= 44 || r >= 10) {
          ASSERT_FALSE(moved) << r << "," << c;
        }
      }
    }
    // The outermost bottom vertex takes the bent position in full: without
    // perspective it lies where the whole page's would at the same curl,
    // scaled back by that page's perspective factor (the same on both axes).
    Grid page(mirrored, false);
    page.curl(0.1f);
    EXPECT_NE(grid.x(0, 64), flat.x(0, 64));
    EXPECT_NEAR(grid.x(0, 64) * page.y(0, 64), grid.y(0, 64) * page.x(0, 64), 0.05f);
    // Inside the corner the blend keeps it between the two.
    EXPECT_NE(grid.x(5, 54), flat.x(5, 54));
  }
}

TEST(PageCurlGeometry, BothSidesWindOppositeWaysFlatAndTurned) {
  for (bool mirrored : {false, true}) {
    SCOPED_TRACE(mirrored ? "mirrored" : "right-hand page");
    Grid grid(mirrored, false);
    ASSERT_EQ(grid.triangles, uint32_t(kMaxTriangles));
    for (uint32_t t = 0; t < grid.triangles; ++t) ASSERT_GT(grid.winding(t), 0.0f) << t;
    grid.curl(1.0f);
    // Quad column 0 (the lying page) still faces the viewer; the turned page
    // shows its back.
    for (uint32_t t = 0; t < grid.triangles; ++t) {
      const bool lying = (t / 2) % 64 == 0;
      if (lying)
        ASSERT_GT(grid.winding(t), 0.0f) << t;
      else
        ASSERT_LT(grid.winding(t), 0.0f) << t;
    }
  }
}

TEST(PageCurlGeometry, FlatTextureCoordinatesCoverTheMatchingHalf) {
  struct Case {
    bool mirrored;
    int column;
    float u;
  };
  const Case cases[] = {{false, 0, 0.0f}, {false, 1, 0.5f}, {false, 64, 1.0f},
                        {true, 0, 1.0f},  {true, 1, 0.5f},  {true, 64, 0.0f}};
  for (const Case& c : cases) {
    const Grid grid(c.mirrored, false);
    EXPECT_NEAR(grid.uvs[2 * c.column], c.u, 1e-6f) << c.mirrored << " " << c.column;
  }
  const Grid grid(false, false);
  EXPECT_NEAR(grid.uvs[1], 340.0f / 512.0f, 1e-6f);             // row 0: the picture's bottom
  EXPECT_NEAR(grid.uvs[2 * (48 * kColumns) + 1], 0.0f, 1e-6f);  // row 48: its top
}

TEST(PageCurlGeometry, ShadeColoursTable) {
  struct Case {
    float shade;
    std::array<uint8_t, 4> rgba;
  };
  const Case cases[] = {{1.0f, {255, 255, 255, 255}}, {-1.0f, {255, 255, 255, 255}},
                        {0.0f, {31, 17, 3, 255}},     {0.5f, {159, 129, 99, 255}},
                        {-0.5f, {159, 129, 99, 255}}, {0.876f, {255, 255, 255, 255}}};
  for (const Case& c : cases) {
    std::array<uint8_t, 4> out{};
    shadeColour(c.shade, out.data());
    EXPECT_EQ(out, c.rgba) << c.shade;
  }
}
