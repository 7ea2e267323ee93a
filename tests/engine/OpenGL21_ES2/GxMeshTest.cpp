// Meshes read from geometry JSON and built in code, the geometry resource,
// the refusals of geometry that cannot be drawn safely, and a mesh drawn
// through the graphics manager read back.
#include "GxMesh.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "GeomResource.h"
#include "GfxTestSupport.h"
#include "GraphicsManager.h"
#include "GxActor2DMesh.h"
#include "GxLayer2D.h"
#include "GxRig.h"
#include "JOM.h"
#include "LogCapture.h"
#include "Memory.h"

namespace {

// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty string and no
// failure here, so the caller's own checks have to notice it.
std::string fixture(const std::string& name) {
  std::ifstream in(std::string(KIV_TEST_FIXTURES) + "/geom/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A geometry resource loaded from JSON text.
std::unique_ptr<GeomResource> loadGeom(const std::string& text) {
  // The text is copied into a block from Memory because the resource takes it over and releases
  // it; this helper must not free it. The block has one byte more than the size passed to load.
  auto r = std::make_unique<GeomResource>();
  void* data = Memory::allocate(text.size() + 1, Memory::HEAP_CURRENT, 4);
  std::memcpy(data, text.data(), text.size());
  r->load(data, uint32_t(text.size()));
  return r;
}

// Wraps the model in an outer object so it can be fetched by key. The document dies on return
// while the mesh lives on, so the mesh must not keep pointers into it. A failed parse is reported,
// but the constructor still runs.
std::unique_ptr<GxMesh> meshOf(const std::string& modelJson) {
  JOM doc;
  const std::string text = "{\"m\": " + modelJson + "}";
  EXPECT_TRUE(doc.parse(text.c_str(), uint32_t(text.size()))) << modelJson;
  return std::make_unique<GxMesh>(doc.getObject("m"), KivWString("M"));
}

// Ten vertices, so the indices 0 to 8 used in the strip table stay below the vertex count and pass
// the range check that the unsafe cases trip.
const char* kPositions =
    R"({"name": "pos", "type": 1, "usage": 0, "data": [[0,0],[1,0],[1,1],[0,1],[2,2],[3,3],[4,4],[5,5],[6,6],[7,7]]})";

}  // namespace

TEST(GxMesh, StripGroupsFromJsonTable) {
  struct Case {
    const char* strips;
    std::vector<std::vector<int>> groups;  // first, triangles, strip start, strip triangles
    uint32_t indexCount;
  };
  // A list of n indices makes n / 3 triangles and a strip of n makes n - 2, not less than 0. In
  // the third case 6 list and 4 strip indices take places 0 to 9, so the next group starts at 10;
  // its 9 list indices end at 19, which is both its empty strip's start and the total. An empty
  // group still counts as one.
  const Case cases[] = {
      {R"([{"tri3IA": [0,1,2], "triStripIA": [0,1]}])", {{0, 1, 3, 0}}, 5},
      {R"([{"triStripIA": [0,1,2,3,4]}])", {{0, 0, 0, 3}}, 5},
      {R"([{"tri3IA": [0,1,2,0,2,3], "triStripIA": [0,1,2,3]}, {"tri3IA": [0,1,2,3,4,5,6,7,8]}])",
       {{0, 2, 6, 2}, {10, 3, 19, 0}},
       19},
      {R"([{}])", {{0, 0, 0, 0}}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.strips);
    auto mesh = meshOf(std::string(R"({"vattrs": [)") + kPositions + R"(], "strips": )" + c.strips + "}");
    // Must be an ASSERT: the loop below dereferences one group per expected row and would read
    // past the mesh's groups if there were fewer.
    ASSERT_EQ(mesh->getStripGroupCount(), int32_t(c.groups.size()));
    for (size_t g = 0; g < c.groups.size(); ++g) {
      const GxMeshStripGroup* s = mesh->getStripGroup(int(g));
      EXPECT_EQ((std::vector<int>{s->first, s->triangles, s->stripStart, s->stripTriangles}), c.groups[g]);
      // The JSON names no material, yet the group still has to carry one.
      EXPECT_NE(s->material, nullptr);
    }
    EXPECT_EQ(mesh->getIndexCount(), c.indexCount);
    // Without a "stripgroups" entry the first field falls back to the number of groups. The next
    // test gives the entry, and its values are then kept although "strips" is empty.
    EXPECT_EQ(mesh->getStripGroupFields()[0], int32_t(c.groups.size()));
    // A mesh read from JSON reports 3; one built in code reports 1, as BuiltInCode checks.
    EXPECT_EQ(mesh->getFlags(), 3u);
  }
}

TEST(GxMesh, VertexSetsBoundsAndTheSkin) {
  auto mesh = meshOf(R"({"vattrs": [
      {"name": "pos", "type": 3, "usage": 0, "data": [[1,-2,3],[4,5],[-7,8,9,99],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0],[0,0,0]]},
      {"name": "col", "type": 6, "usage": 3, "data": [[255, 300, -1, 7]]}],
    "strips": [], "stripgroups": [4, 5, 6], "skin": {"sets": [2, 3], "idx": [7, 8, 9]}})");
  const GxMeshVertexSet* pos = mesh->getVertexSet(0);
  EXPECT_STREQ(pos->name, "pos");
  EXPECT_EQ(pos->count, 10);
  EXPECT_EQ(pos->size, 6);  // 60 bytes of data
  float p[3];
  mesh->getVertexPosition(1, p);  // a short vertex is zero-filled
  EXPECT_EQ((std::vector<float>{p[0], p[1], p[2]}), (std::vector<float>{4, 5, 0}));
  mesh->getVertexPosition(2, p);  // a long one is cut
  EXPECT_EQ((std::vector<float>{p[0], p[1], p[2]}), (std::vector<float>{-7, 8, 9}));
  // The bounds are taken over the stored vertices (1,-2,3), (4,5,0), (-7,8,9) and zeros, so the
  // fourth component 99 that was cut off has no influence.
  EXPECT_EQ(mesh->getBoundsMin().x, -7);
  EXPECT_EQ(mesh->getBoundsMin().y, -2);
  EXPECT_EQ(mesh->getBoundsMax().z, 9);
  // Byte components are clamped, not wrapped: 300 becomes 255 rather than 44, and -1 becomes 0
  // rather than 255.
  const uint8_t* col = mesh->getVertexSet(1)->data;
  EXPECT_EQ((std::vector<int>{col[0], col[1], col[2], col[3]}), (std::vector<int>{255, 255, 0, 7}));
  EXPECT_EQ((std::vector<int>{mesh->getStripGroupFields()[0], mesh->getStripGroupFields()[1],
                              mesh->getStripGroupFields()[2]}),
            (std::vector<int>{4, 5, 6}));
  // The skin is checked for null before the dereferences below. Its two lists have independent
  // lengths: two sets, three indices.
  ASSERT_NE(mesh->getSkin(), nullptr);
  EXPECT_EQ(mesh->getSkin()->setCount, 2);
  EXPECT_EQ(mesh->getSkin()->sets[1], 3);
  EXPECT_EQ(mesh->getSkin()->indexCount, 3u);
  EXPECT_EQ(mesh->getSkin()->indices[2], 9);

  // Without a usage-0 set the bounds stay zero; without "strips" there is
  // no geometry at all.
  auto noPositions =
      meshOf(R"({"vattrs": [{"name": "uv", "type": 1, "usage": 2, "data": [[5,5],[6,6]]}], "strips": []})");
  // The uv values reach 6, so a maximum of 0 shows that bounds come from the usage-0 set and not
  // from whichever set is first.
  EXPECT_EQ(noPositions->getBoundsMax().x, 0);
  EXPECT_EQ(noPositions->getVertexSetCount(), 1);
  auto noStrips = meshOf(std::string(R"({"vattrs": [)") + kPositions + "]}");
  EXPECT_EQ(noStrips->getVertexSetCount(), 0);
}

TEST(GxMesh, UnsafeGeometryIsDroppedAndTheRigKept) {
  // Strip groups of n strip indices after a group of 3 list indices.
  const auto stripped = [](int n) {
    // Three groups are built: 3 list indices, n strip indices, and 3 more list indices. The strip
    // indices are all 0, so the check against the vertex count passes and the size limits alone
    // can refuse the model.
    std::string t =
        R"({"models": [{"name": "Bad", "vattrs": [{"name": "pos", "type": 1, "usage": 0, "data": [[0,0],[1,0],[1,1]]}], "strips": [{"tri3IA": [0,1,2]}, {"triStripIA": [)";
    for (int i = 0; i < n; ++i) t += i ? ",0" : "0";
    return t + R"(]}, {"tri3IA": [0,1,2]}]}]})";
  };
  struct Case {
    std::string text;
    const char* line;
    bool rig;
  };
  // Both generated cases go one past the 16-bit limit. 65538 strip indices make 65536 triangles;
  // 65533 make an allowed 65531, but then the third group starts at 3 + 65533 = 65536.
  const Case cases[] = {
      {fixture("type-seven.geom"),
       "ERROR: Model \"Bad\" keeps no geometry: vertex set \"pos\" has element type 7", true},
      {fixture("index-past-vertices.geom"),
       "ERROR: Model \"Bad\" keeps no geometry: index 3 is not below the vertex count 3", true},
      {stripped(65538),
       "ERROR: Model \"Bad\" keeps no geometry: strip group 1 has 65536 triangles, past 65535", false},
      {stripped(65533),
       "ERROR: Model \"Bad\" keeps no geometry: strip group 2 starts at index 65536, past 65535", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture log;
    auto geom = loadGeom(c.text);
    // Comparing the whole list also proves that the refusal is logged once, with no second message
    // from a later check.
    EXPECT_EQ(log.messages(), std::vector<std::string>{c.line});
    GxMesh* mesh = geom->findMesh("Bad");
    // The refused model stays findable by name, with its vertex sets, groups and indices gone.
    // Callers must therefore expect a mesh that has nothing to draw.
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->getVertexSetCount(), 0);
    EXPECT_EQ(mesh->getStripGroupCount(), 0);
    EXPECT_EQ(mesh->getIndices(), nullptr);
    // The generated models declare no rig, so null is right for them; the two fixtures have one
    // that must survive.
    EXPECT_EQ(mesh->getRig() != nullptr, c.rig);
  }
  // The temporary resource lives until the end of the full expression, so the mesh and skin
  // pointers are still valid during the comparison.
  EXPECT_NE(loadGeom(fixture("type-seven.geom"))->findMesh("Bad")->getSkin(), nullptr);
}

TEST(GeomResource, ModelsByNameTheGraphAndDamagedText) {
  // Four models go in and two meshes come out: the second "A" and the one without a name are left
  // out. "B" counts even though it has no geometry.
  auto geom = loadGeom(R"({"graph": {"root": 1}, "models": [
      {"name": "A", "stripgroups": [1, 0, 0]}, {"name": "A", "stripgroups": [2, 0, 0]}, {"stripgroups": [3, 0, 0]},
      {"name": "B"}]})");
  EXPECT_EQ(geom->getMeshes().count(), 2u);
  EXPECT_EQ(geom->findMesh("A")->getStripGroupFields()[0], 1);  // the first of a name
  ASSERT_NE(geom->getGraph(), nullptr);
  EXPECT_EQ(geom->getGraph()->getInt("root"), 1);
  EXPECT_EQ(geom->getSize(), 0u);  // the bytes are released
  geom->unload();
  EXPECT_EQ(geom->getMeshes().count(), 0u);
  EXPECT_EQ(geom->getGraph(), nullptr);

  // One text is not JSON, the other parses but has no "models". Both must leave an empty resource
  // with its bytes released, not a half-loaded one.
  for (const std::string& text : {fixture("not-json.geom"), std::string(R"({"graph": {}})")}) {
    auto g = loadGeom(text);
    EXPECT_EQ(g->getMeshes().count(), 0u) << text;
    EXPECT_EQ(g->getSize(), 0u);
  }
}

TEST(GeomResource, TheDemoGeometry) {
  std::ifstream in(std::string(KIV_SOURCE_ROOT) + "/demo/Common/Geom/Quad.geom", std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  LogCapture log;
  auto geom = loadGeom(text.str());
  // A silent load matters here: refused geometry would still give a mesh by name, but with a
  // message in the log.
  EXPECT_TRUE(log.messages().empty());
  GxMesh* quad = geom->findMesh("Quad");
  // Also catches a missing demo file, since the text would then be empty and no mesh would be
  // found.
  ASSERT_NE(quad, nullptr);
  EXPECT_EQ(quad->getVertexCount(), 4u);
  EXPECT_EQ(quad->getBoundsMax().x, 64.0f);
  EXPECT_EQ(quad->getStripGroup(0)->triangles, 2);
  EXPECT_EQ(quad->getVertexSet(1)->layerMask, 1u);
  ASSERT_NE(quad->getRig(), nullptr);
  EXPECT_EQ(quad->getRig()->getSlotCount(), 6);
  EXPECT_NE(quad->getRig()->findClip("Nod"), nullptr);
  GxMesh* strip = geom->findMesh("Strip");
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->getStripGroup(0)->stripTriangles, 3);
}

TEST(GxMesh, BuiltInCode) {
  // Three vertex sets and one strip group are reserved, so set indices 0 to 2 are valid; -1 and 3
  // are refused with null.
  GxMesh mesh(3, 1);
  EXPECT_EQ(mesh.getFlags(), 1u);
  EXPECT_EQ(mesh.setVertexSet(-1, "x", 4, 0, 0, 0), nullptr);
  EXPECT_EQ(mesh.setVertexSet(3, "x", 4, 0, 0, 0), nullptr);
  EXPECT_EQ(mesh.getVertexSet(0)->data, nullptr);

  // The returned pointer is the mesh's own storage, to be filled by the caller. Two vertices of
  // two 16-bit values make 4 bytes each, so pos[0] and pos[1] are vertex 0, pos[2] and pos[3]
  // vertex 1.
  auto* pos = reinterpret_cast<int16_t*>(mesh.setVertexSet(0, "position-set-long-name", 2, 4, 0, 0));
  ASSERT_NE(pos, nullptr);
  EXPECT_STREQ(mesh.getVertexSet(0)->name, "position-set-lo");  // 15 characters
  EXPECT_EQ(mesh.getVertexSet(0)->size, 4);
  pos[0] = 10, pos[1] = -20, pos[2] = 3, pos[3] = 4;
  ASSERT_NE(mesh.setVertexSet(1, "colour", 2, 6, 3, 0), nullptr);
  EXPECT_EQ(mesh.getVertexSet(1)->size, 4);
  // The last argument sets the bytes per vertex directly. The zeros in the calls above leave it to
  // the element type, which gives 4 for both types used there.
  ASSERT_NE(mesh.setVertexSet(2, "uv", 2, 1, 2, 12), nullptr);
  EXPECT_EQ(mesh.getVertexSet(2)->size, 12);

  float p[3];
  mesh.getVertexPosition(0, p);
  EXPECT_EQ((std::vector<float>{p[0], p[1], p[2]}), (std::vector<float>{10, -20, 0}));
  const float scale[3] = {0.5f, 2.0f, 1.0f}, offset[3] = {1.0f, 1.0f, 7.0f};
  // Positions come out as stored * scale + offset. Vertex 1 is (3, 4, 0), so x = 3 * 0.5 + 1 =
  // 2.5, y = 4 * 2 + 1 = 9 and z = 0 + 7 = 7.
  mesh.setDequantisation(scale, offset);
  mesh.getVertexPosition(1, p);
  EXPECT_EQ((std::vector<float>{p[0], p[1], p[2]}), (std::vector<float>{2.5f, 9.0f, 7.0f}));
  // The position set holds two vertices, so index 2 is out of range; the result is plain zeros,
  // without the offset (1, 1, 7) set above.
  mesh.getVertexPosition(2, p);  // past the set: the offset of zeros
  EXPECT_EQ((std::vector<float>{p[0], p[1], p[2]}), (std::vector<float>{0, 0, 0}));

  struct Find {
    int16_t usage;
    const char* name;
    int32_t index;
  };
  // With usage -1 the result is the index among all sets. Otherwise it counts the sets of that
  // usage ahead of the named one: "uv" has one usage-3 set before it, giving 1, and no usage-2 set
  // before it, giving 0. The named set need not have that usage itself.
  const Find finds[] = {{-1, "uv", 2}, {-1, "colour", 1}, {2, "uv", 0},   {3, "uv", 1},
                        {0, "uv", 1},  {-1, "nope", -1},  {2, "nope", -1}};
  for (const Find& f : finds) EXPECT_EQ(mesh.findVertexSet(f.usage, f.name), f.index) << f.usage << f.name;

  mesh.setStripGroup(1, nullptr, 1, 1, 1, 1);  // ignored
  mesh.setStripGroup(0, nullptr, 3, 4, 5, 6);
  // With a single strip group, allocating for 2 triangles makes 6 indices and resets the group to
  // span them as a plain list, so the 3, 4, 5, 6 set above is lost.
  uint16_t* idx = mesh.allocateIndices(2);
  ASSERT_NE(idx, nullptr);
  EXPECT_EQ(mesh.getIndexCount(), 6u);
  const GxMeshStripGroup* g = mesh.getStripGroup(0);
  EXPECT_EQ((std::vector<int>{g->first, g->triangles, g->stripStart, g->stripTriangles}),
            (std::vector<int>{0, 2, 0, 0}));

  GxMesh two(1, 2);
  two.setStripGroup(1, nullptr, 3, 4, 5, 6);
  // With more than one group the allocation cannot know how to divide the indices, and the values
  // set by hand stay.
  two.allocateIndices(1);
  g = two.getStripGroup(1);
  EXPECT_EQ((std::vector<int>{g->first, g->triangles, g->stripStart, g->stripTriangles}),
            (std::vector<int>{3, 4, 5, 6}));
}

// The cases above check meshes without drawing and use no fixture; those below render and need
// GfxTest with the default shaders.
class GxMeshDrawTest : public GfxTest {
 protected:
  void SetUp() override {
    GfxTest::SetUp();
    loadDefaultShaders();
  }
};

TEST_F(GxMeshDrawTest, ATwoTriangleQuadDrawsInTheActorsColour) {
  GxMesh mesh(1, 1);
  auto* v = reinterpret_cast<float*>(mesh.setVertexSet(0, "pos", 4, 0, 0, 0));
  const float corners[12] = {100, 100, 0, 300, 100, 0, 300, 200, 0, 100, 200, 0};
  std::memcpy(v, corners, sizeof corners);
  uint16_t* idx = mesh.allocateIndices(2);
  // The two triangles share the diagonal from corner 0 to corner 2. Type 0 takes three floats per
  // vertex, so the 12 values above are four corners.
  const uint16_t quad[6] = {0, 1, 2, 0, 2, 3};
  std::memcpy(idx, quad, sizeof quad);

  GLTestContext::clear({0, 0, 0, 255});
  // No texture stays bound on unit 0, so one left over from earlier drawing cannot alter the
  // actor's colour.
  GraphicsManager::getInstance()->bindTexture(nullptr, 0);
  GxLayer2D layer;
  GxActor2DMesh actor;
  actor.setMesh(&mesh);
  const uint8_t red[4] = {255, 0, 0, 255};
  actor.setColor(red);
  layer.addActor(&actor);
  layer.render();
  // The probes fall on different sides of the diagonal: (102, 102) lies in the second triangle and
  // (298, 198) in the first, so losing either one is noticed. The next two lie just outside the
  // left and bottom edges.
  EXPECT_EQ(gl.pixel(102, 102), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(gl.pixel(298, 198), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(gl.pixel(98, 150), (Rgba{0, 0, 0, 255}));
  EXPECT_EQ(gl.pixel(200, 202), (Rgba{0, 0, 0, 255}));
  // The manager must let go of the mesh once it is drawn; a kept pointer could outlive the mesh,
  // which belongs to the caller.
  EXPECT_EQ(GraphicsManager::getInstance()->getDrawnMesh(), nullptr);
  EXPECT_TRUE(GLTestContext::drainErrors().empty());

  // Unlike the rectangle's reset in the layer tests, this one keeps the actor in its layer, so a
  // reset mesh actor is still visited there without a mesh.
  actor.reset();  // forgets the mesh only
  EXPECT_EQ(actor.getMesh(), nullptr);
  EXPECT_EQ(actor.getLayer(), &layer);
}
