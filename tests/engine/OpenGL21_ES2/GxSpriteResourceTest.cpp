// Sprite resources: the cells each kind of "Cells" element makes, with the
// exact log lines of damaged definitions; the texture constructor, cell look-
// up by frame, cell matrices, and releasing and rebinding cell textures.
#include "GxSpriteResource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ClassHash.h"
#include "GxMovieTexture.h"
#include "LogCapture.h"
#include "SpriteTestSupport.h"

namespace {

// The helper's setUp and tearDown differ from the googletest hooks by case alone, so they must be
// forwarded explicitly or the resources would never be prepared.
class GxSpriteResourceTest : public ::testing::Test, public SpriteResources {
 protected:
  void SetUp() override { setUp(); }
  void TearDown() override { tearDown(); }
};

// A comparable copy of a cell's rectangle and frame count. Texture and pivot are left out and are
// checked separately where they matter.
struct Cell {
  int x, y, w, h, frames;
  bool operator==(const Cell&) const = default;
};

// Lets googletest print readable cells when two lists differ, in place of raw bytes.
std::ostream& operator<<(std::ostream& o, const Cell& c) {
  return o << "(" << c.x << "," << c.y << "," << c.w << "," << c.h << " x" << c.frames << ")";
}

std::vector<Cell> cellsOf(GxSpriteResource::ResAnim* a) {
  std::vector<Cell> out;
  // The test of a inside the loop condition makes a null animation yield an empty list, so a
  // failed lookup shows as a mismatch and not as a crash.
  for (unsigned i = 0; a && i < a->getCellCount(); ++i) {
    const GxSpriteResource::ResCell& c = a->cellAt(i);
    out.push_back({c.x, c.y, c.width, c.height, c.framesPerCell});
  }
  return out;
}

// The reader's lines, without the resource manager's own.
std::vector<std::string> readerLines(const LogCapture& log) {
  std::vector<std::string> out;
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  // Lines that merely contain these words further on are kept.
  for (const std::string& m : log.messages())
    if (m.rfind("assignData(", 0) != 0 && m.rfind("[WD]", 0) != 0) out.push_back(m);
  return out;
}

std::string fixture(const std::string& name) {
  // Binary mode keeps the line ends as they are in the fixture. A file that cannot be opened gives
  // an empty text.
  std::ifstream in(std::string(KIV_TEST_FIXTURES) + "/sprites/" + name, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string spriteText(const std::string& animations) {
  // Every definition built here has Gfx/Sheet.png as its default texture, which Cells elements
  // without a texture of their own fall back to.
  return "<KIV><GxSpriteResource texture=\"Gfx/Sheet.png\">" + animations + "</GxSpriteResource></KIV>";
}

}  // namespace

TEST_F(GxSpriteResourceTest, CellsTable) {
  // The picture sizes are part of the expected numbers below: cells are clipped to them and tables
  // divide them.
  image("Gfx/Sheet.png", 256, 128);
  image("Gfx/Wide.png", 100, 50);
  TestImage* atlas = image("Gfx/Atlas.png", 512, 512);
  // Gfx/Icon.png is no picture of its own but the 40 by 30 area at (100, 200) of the atlas, with a
  // trim of 3 and 4.
  region("Gfx/Icon.png", "Gfx/Atlas.png", 100, 200, 40, 30, 3, 4);
  GxTexture* walk[3] = {image("Gfx/Walk/walk.0.png", 8, 8)->getTexture(),
                        image("Gfx/Walk/walk.1.png", 8, 8)->getTexture(),
                        image("Gfx/Walk/walk.2.png", 8, 8)->getTexture()};
  struct Case {
    const char* name;
    const char* cells;
    std::vector<Cell> expected;
    std::vector<std::string> lines;
  };
  // Table cells use whole-number division and run row by row: 100 / 3 gives 33, so columns start
  // at 0, 33 and 66 and the last pixel column is unused. A table reaching past the picture is cut
  // first: from x = 200 in 256 there are 56 pixels left, so two columns of 28. Plain coordinates
  // are pulled in likewise: x = 500 becomes 255 with width 1, and height 300 from y = 10 becomes
  // 118.
  const std::vector<Case> cases = {
      {"three cells of 2, 1, 3 frames",
       R"(<Cells coordinates="0,0,8,8" framesPerCell="2"/><Cells coordinates="8,0,8,8"/><Cells coordinates="16,0,8,8" framesPerCell="3"/>)",
       {{0, 0, 8, 8, 2}, {8, 0, 8, 8, 1}, {16, 0, 8, 8, 3}},
       {}},
      {"a 2 x 3 table over 100 x 50",
       R"(<Cells texture="Gfx/Wide.png" tableRows="2" tableCols="3"/>)",
       {{0, 0, 33, 25, 1},
        {33, 0, 33, 25, 1},
        {66, 0, 33, 25, 1},
        {0, 25, 33, 25, 1},
        {33, 25, 33, 25, 1},
        {66, 25, 33, 25, 1}},
       {}},
      {"a table inside the picture",
       R"(<Cells tableLeft="200" tableTop="100" tableWidth="100" tableCols="2"/>)",
       {{200, 100, 28, 28, 1}, {228, 100, 28, 28, 1}},
       {}},
      {"10 coordinates",
       R"(<Cells coordinates="0,0,4,4,4,0,4,4,9,9"/>)",
       {{0, 0, 4, 4, 1}, {4, 0, 4, 4, 1}},
       {"WARNING: Number of coordinates specified for the cell in <Animation id=\"A\"> is not a multiple of "
        "4"}},
      {"x 500 pulled inside", R"(<Cells coordinates="500,10,20,300"/>)", {{255, 10, 1, 118, 1}}, {}},
      {"the whole picture", R"(<Cells framesPerCell=""/>)", {{0, 0, 256, 128, 1}}, {}},
      {"a zero table",
       R"(<Cells tableCols="0"/>)",
       {},
       {"WARNING: 0 specified for table coordinates for cell in Animation \"A\" - Skipping"}},
      {"an atlas region",
       R"(<Cells texture="Gfx/Icon.png" tableCols="2"/>)",
       {{100, 200, 20, 30, 1}, {120, 200, 20, 30, 1}},
       {}},
      {"a missing texture without a stand-in",
       R"(<Cells texture="Gfx/Nope.png"/>)",
       {},
       {"ERROR: Unable to find the texture resource \"Gfx/Nope.png\" for GxSpriteResource Animation \"A\" - "
        "Skipped"}},
      {"a folder without an extension", R"(<Cells folder="Gfx/Walk"/>)", {}, {}},
      {"a folder with no pictures falls back to the texture",
       R"(<Cells folder="Gfx/None" extension="png"/>)",
       {{0, 0, 256, 128, 1}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Made anew for each case, so the lines compared belong to this definition alone.
    LogCapture log;
    // The row's index gives each case its own file name, so no case meets a sprite already loaded
    // under the same name.
    const std::string id = std::string("Sprites/") + std::to_string(&c - cases.data()) + ".sprite";
    GxSpriteResource* s =
        sprite(id, spriteText(std::string("<Animation id=\"A\">") + c.cells + "</Animation>"));
    ASSERT_NE(s, nullptr);
    GxSpriteResource::ResAnim* a = s->findAnimation("A");
    // The animation exists even if all its Cells were skipped; such a case expects an empty cell
    // list and not a missing animation.
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(cellsOf(a), c.expected);
    EXPECT_EQ(readerLines(log), c.lines);
    EXPECT_EQ(s->getDocument(), nullptr);  // the XML is released
  }

  // The sequence, reversed, and the trim of the region.
  GxSpriteResource* s = sprite("Sprites/seq.sprite", spriteText(R"(
      <Animation id="Fwd"><Cells folder="Gfx/Walk" extension="png" refpixel="4,4"/></Animation>
      <Animation id="Back"><Cells folder="Gfx/Walk" extension="png" reverse="true"/></Animation>
      <Animation id="Icon"><Cells texture="Gfx/Icon.png" refpixel="10,10"/></Animation>)"));
  GxSpriteResource::ResAnim* fwd = s->findAnimation("Fwd");
  GxSpriteResource::ResAnim* back = s->findAnimation("Back");
  ASSERT_EQ(fwd->getCellCount(), 3u);
  ASSERT_EQ(back->getCellCount(), 3u);
  for (unsigned i = 0; i < 3; ++i) {
    EXPECT_EQ(fwd->cellAt(i).texture, walk[i]);
    // The reversed sequence is stored back to front: cell 0 holds walk.2 and cell 2 holds walk.0.
    EXPECT_EQ(back->cellAt(i).texture, walk[2 - i]);
  }
  const GxSpriteResource::ResCell& icon = s->findAnimation("Icon")->cellAt(0);
  // A cell cut from a region points at the atlas texture itself, and its rectangle is in atlas
  // pixels.
  EXPECT_EQ(icon.texture, atlas->getTexture());
  // The pivot is given for the untrimmed picture, so the region's trim is taken off: 10 - 3 = 7
  // and 10 - 4 = 6.
  EXPECT_EQ(icon.refpixel.x, 7.0f);
  EXPECT_EQ(icon.refpixel.y, 6.0f);
}

TEST_F(GxSpriteResourceTest, DamagedFilesAreLoggedAndTheStandInTakesAMissingTexture) {
  image("Gfx/Sheet.png", 64, 64);
  LogCapture log;
  sprite("Sprites/none.sprite", fixture("no-root.sprite"));
  EXPECT_EQ(readerLines(log),
            std::vector<std::string>{
                "No <GxSpriteResource> element found in the sprite resource \"Sprites/none.sprite\""});
  log.clear();
  GxSpriteResource* s = sprite("Sprites/bad.sprite", fixture("bad-animations.sprite"));
  EXPECT_EQ(readerLines(log),
            (std::vector<std::string>{
                "ERROR: No id specified for the Animation in GxSpriteResource - Skipped",
                "ERROR: No id specified for the Animation in GxSpriteResource - Skipped",
                "ERROR: Animation with id=\"Twice\" already exists in GxSpriteResource - Skipped",
                "WARNING: 0 specified for table coordinates for cell in Animation \"Zero\" - Skipping",
                "ERROR: Unable to find the texture resource \"Gfx/Nope.png\" for GxSpriteResource Animation "
                "\"Missing\" - Skipped",
            }));
  // These cells come from the first "Twice"; the later definition is rejected whole and adds
  // nothing to them.
  EXPECT_EQ(cellsOf(s->findAnimation("Twice")), (std::vector<Cell>{{0, 0, 32, 64, 1}, {32, 0, 32, 64, 1}}));
  // Animations left without cells are counted here as well; those rejected for a missing or
  // repeated id are not.
  EXPECT_EQ(s->getAnimations().count(), 4u);

  TestImage* standIn = image(GxSpriteResource::kTextureNotFound, 16, 16);
  // This resource can be found but has no texture. That is a different failure from a name that
  // isn't found, though both log the same line.
  image("Gfx/Empty.png", 4, 4)->dropTexture();
  log.clear();
  s = sprite(
      "Sprites/standin.sprite",
      spriteText(
          R"(<Animation id="A"><Cells texture="Gfx/Nope.png"/><Cells texture="Gfx/Empty.png"/></Animation>)"));
  EXPECT_EQ(readerLines(log), (std::vector<std::string>{
                                  "ERROR: Unable to find the texture resource \"Gfx/Nope.png\" for "
                                  "GxSpriteResource Animation \"A\" - Skipped",
                                  "ERROR: Unable to find the texture resource \"Gfx/Empty.png\" for "
                                  "GxSpriteResource Animation \"A\" - Skipped",
                              }));
  GxSpriteResource::ResAnim* a = s->findAnimation("A");
  ASSERT_EQ(a->getCellCount(), 1u);  // the resource without a texture is skipped
  EXPECT_EQ(a->cellAt(0).texture, standIn->getTexture());
  EXPECT_EQ(cellsOf(a), (std::vector<Cell>{{0, 0, 16, 16, 1}}));

  // A sequence slot whose picture has no texture.
  image("Gfx/Seq/a.0.png", 4, 4);
  image("Gfx/Seq/a.1.png", 4, 4)->dropTexture();
  log.clear();
  s = sprite("Sprites/seq.sprite",
             spriteText(R"(<Animation id="S"><Cells folder="Gfx/Seq" extension="png"/></Animation>)"));
  // The number in brackets is the slot in the sequence, counted from 0. The other slot keeps its
  // cell.
  EXPECT_EQ(readerLines(log),
            std::vector<std::string>{
                "ERROR: Unable to find the texture [1] for GxSpriteResource Animation Cell \"S\" - Skipped"});
  EXPECT_EQ(s->findAnimation("S")->getCellCount(), 1u);
}

TEST_F(GxSpriteResourceTest, AnimationSettingsAndCellsByFrame) {
  image("Gfx/Sheet.png", 64, 64);
  GxSpriteResource* s = sprite("Sprites/a.sprite", spriteText(R"(
      <Animation id="A" repeat="inf" updateRate="2" blendMode="from">
        <AnimEvent id="ping" type="sound" frames="1"/>
        <Cells coordinates="0,0,8,8" framesPerCell="2"/><Cells coordinates="8,0,8,8"/>
        <Cells coordinates="16,0,8,8" framesPerCell="3"/></Animation>)"));
  GxSpriteResource::ResAnim* a = s->findAnimation("A");
  // The sum of the cells' frames: 2 + 1 + 3 = 6, with the middle cell using the default of 1.
  EXPECT_EQ(a->getTotalFrames(), 6u);
  EXPECT_EQ(a->getRepeat(), GxAnim::kForever);
  EXPECT_EQ(a->getUpdateRate(), 2.0f);
  EXPECT_EQ(a->getBlendMode(), GxAnim::kBlendFrom);
  EXPECT_EQ(a->getAnimEvents().count(), 1u);
  // Index of the cell expected at each frame. The cells start at frames 0, 2 and 3, so frame 1
  // still shows cell 0 and frames 3 to 5 show cell 2.
  const int shown[] = {0, 0, 1, 2, 2, 2};
  for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(a->getCell(f), &a->cellAt(unsigned(shown[f]))) << f;
  // The total is one past the last valid frame, and asking for it gives null, so callers must keep
  // the frame below the total.
  EXPECT_EQ(a->getCell(6), nullptr);
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(a->getCell(a->getCellStarts()[i]), &a->cellAt(i));

  // Many cells: every start finds its own cell.
  GxSpriteResource::ResAnim many;
  for (int i = 0; i < 37; ++i) {
    GxSpriteResource::ResCell c;
    // Lengths cycle through 1, 2, 3, 4, so the starts are unevenly spaced: 0, 1, 3, 6, 10 and so
    // on.
    c.framesPerCell = int16_t(1 + i % 4);
    many.addCell(c);
  }
  // The starts are running sums of the cells' lengths, so they are computed after the last cell
  // has been added. Adding more cells would call for another run.
  many.computeCellStarts();
  for (unsigned i = 0; i < 37; ++i) {
    EXPECT_EQ(many.getCell(many.getCellStarts()[i]), &many.cellAt(i)) << i;
    // The last frame of a cell must still find it. Cell 3 starts at 6 with 4 frames, so frame 9 is
    // its own and frame 10 belongs to cell 4.
    EXPECT_EQ(many.getCell(many.getCellStarts()[i] + uint32_t(many.cellAt(i).framesPerCell) - 1),
              &many.cellAt(i));
  }
  GxSpriteResource::ResAnim movie;
  GxSpriteResource::ResCell m;
  m.framesPerCell = -1;
  movie.addCell(m);
  movie.computeCellStarts();
  // A length of -1 reads as 65535 in unsigned 16 bits, which gives a movie cell the longest run
  // and not a negative total.
  EXPECT_EQ(movie.getTotalFrames(), 65535u);
}

TEST_F(GxSpriteResourceTest, TheTextureConstructorAndCellMatrices) {
  GxTexture t(100, 60, false, true);
  // Builds the sprite without any file: one animation named "def" with a single one-frame cell
  // over the whole texture.
  GxSpriteResource s(&t);
  ASSERT_EQ(s.getAnimations().count(), 1u);
  GxSpriteResource::ResAnim* def = s.findAnimation("def");
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(cellsOf(def), (std::vector<Cell>{{0, 0, 100, 60, 1}}));
  EXPECT_EQ(def->cellAt(0).texture, &t);
  EXPECT_EQ(def->getTotalFrames(), 1u);

  struct Case {
    Vector2 translate, scale, refpixel;
    float rotate;
    Vector2 p, expected;
  };
  const float quarter = 1.5707963f;
  // The pivot is subtracted first and the translation added last. In the third row (6, 6) is (1,
  // 1) from the pivot, scaled to (2, 3) and moved to (12, 23). In the last, (1, 0) is scaled to
  // (2, 0), turned to (0, 2) and moved to (100, 2).
  const Case cases[] = {
      {{0, 0}, {1, 1}, {0, 0}, 0, {3, 4}, {3, 4}},
      {{10, 20}, {1, 1}, {5, 5}, 0, {5, 5}, {10, 20}},
      {{10, 20}, {2, 3}, {5, 5}, 0, {6, 6}, {12, 23}},
      {{0, 0}, {1, 1}, {5, 5}, quarter, {6, 5}, {0, 1}},  // (1, 0) from the pivot turns to (0, 1)
      {{100, 0}, {2, 2}, {0, 0}, quarter, {1, 0}, {100, 2}},
  };
  for (const Case& c : cases) {
    GxSpriteResource::ResCell cell;
    cell.translate = c.translate, cell.scale = c.scale, cell.refpixel = c.refpixel, cell.rotate = c.rotate;
    Matrix2D m;
    const Vector2 q = cell.getMatrix(m).transformPoint(c.p);
    // The quarter turn is a rounded constant, so its cosine isn't exactly 0 and the results are
    // compared with a small tolerance.
    EXPECT_NEAR(q.x, c.expected.x, 1e-4) << c.p.x << "," << c.p.y;
    EXPECT_NEAR(q.y, c.expected.y, 1e-4) << c.p.x << "," << c.p.y;
  }
}

TEST_F(GxSpriteResourceTest, ReleasedTexturesAreBoundAgainFromTheFile) {
  TestImage* sheet = image("Gfx/Sheet.png", 64, 64);
  TestImage* other = image("Gfx/Other.png", 32, 32);
  GxSpriteResource* s = sprite("Sprites/r.sprite", spriteText(R"(
      <Animation id="A"><Cells tableCols="2" framesPerCell="3"/><Cells texture="Gfx/Other.png" coordinates="1,1,4,4"/></Animation>
      <Animation id="B"><Cells coordinates="0,0,4,4"/></Animation>)"));
  GxSpriteResource::ResAnim* a = s->findAnimation("A");
  ASSERT_EQ(a->getCellCount(), 3u);
  // Takes the textures out of the cells but keeps the cells, so their rectangles and lengths are
  // still there for the later rebinding.
  s->releaseCellTextures();
  for (unsigned i = 0; i < 3; ++i) EXPECT_EQ(a->cellAt(i).texture, nullptr);
  // Both pictures get new textures while the sprite holds none, so the checks below pass only if
  // the cells are looked up again.
  sheet->replaceTexture();
  other->replaceTexture();

  // The file now names an animation the resource does not have and has
  // lost an animation: only the existing ones are bound.
  std::ofstream(data.path() + "/Sprites/r.sprite") << spriteText(R"(
      <Animation id="A"><Cells tableCols="2"/><Cells texture="Gfx/Other.png" coordinates="1,1,4,4,2,2,4,4"/></Animation>
      <Animation id="New"><Cells/></Animation><Animation><Cells/></Animation>)");
  LogCapture log;
  // The temporary stream above closed the file at the end of its statement, so the new text is
  // complete before it is read here.
  s->loadFromFile();
  // "New" is passed over silently; the animation without an id is still reported, as on a first
  // load.
  EXPECT_EQ(readerLines(log), std::vector<std::string>{
                                  "ERROR: No id specified for the Animation in GxSpriteResource - Skipped"});
  EXPECT_EQ(a->cellAt(0).texture, sheet->getTexture());
  EXPECT_EQ(a->cellAt(1).texture, sheet->getTexture());
  EXPECT_EQ(a->cellAt(2).texture, other->getTexture());
  // Rebinding changes textures alone. The first two cells keep their 3 frames though the new text
  // gives none, and the second rectangle now listed for Gfx/Other.png adds no fourth cell.
  EXPECT_EQ(cellsOf(a), (std::vector<Cell>{{0, 0, 32, 64, 3}, {32, 0, 32, 64, 3}, {1, 1, 4, 4, 1}}));
  // An animation that the file no longer lists stays in the resource, but its cells remain without
  // a texture.
  EXPECT_EQ(s->findAnimation("B")->cellAt(0).texture, nullptr);
  EXPECT_EQ(s->findAnimation("New"), nullptr);
  EXPECT_EQ(s->getDocument(), nullptr);
  EXPECT_EQ(s->getAnimations().count(), 2u);

  s->unload();
  EXPECT_EQ(s->getAnimations().count(), 0u);
}

TEST_F(GxSpriteResourceTest, TheDemoSpritesReadWithoutErrors) {
  // These stand for the pictures that the demo sprites name. They must be registered before the
  // sprites are read, or the missing textures would be logged and the check for an empty log would
  // fail.
  image("Common/Gfx/Sheet.png", 64, 16);
  image("Common/Gfx/Button9.png", 32, 32);
  const auto demo = [](const std::string& name) {
    // Reads the demo's own files from the source tree, so an edit to those sprites can change the
    // numbers expected below.
    std::ifstream in(std::string(KIV_SOURCE_ROOT) + "/demo/Common/Sprites/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  };
  LogCapture log;
  GxSpriteResource* s = sprite("Common/Sprites/Demo.sprite", demo("Demo.sprite"));
  GxSpriteResource* button = sprite("Common/Sprites/Button.sprite", demo("Button.sprite"));
  EXPECT_EQ(readerLines(log), std::vector<std::string>{});
  GxSpriteResource::ResAnim* spin = s->findAnimation("Spin");
  ASSERT_NE(spin, nullptr);
  EXPECT_EQ(spin->getTotalFrames(), 8u);
  EXPECT_EQ(spin->getRepeat(), GxAnim::kForever);
  EXPECT_EQ(spin->getAnimEvents().count(), 1u);
  EXPECT_EQ(cellsOf(s->findAnimation("Pair")), (std::vector<Cell>{{0, 0, 16, 16, 4}, {32, 0, 16, 16, 4}}));
  EXPECT_TRUE(s->findAnimation("Walk")->isReversed());
  // A movie has no place on a sheet: its cell carries 65535 for x and y, a size of 1 by 1 and a
  // length of -1.
  EXPECT_EQ(cellsOf(s->findAnimation("Clip")), (std::vector<Cell>{{65535, 65535, 1, 1, -1}}));
  EXPECT_EQ(cellsOf(button->findAnimation("Idle")), (std::vector<Cell>{{0, 0, 32, 32, 1}}));
}

TEST_F(GxSpriteResourceTest, MovieCellsGetAMovieTextureTheResourceDeletes) {
  image("Common/Gfx/Sheet.png", 64, 16);
  LogCapture log;
  GxSpriteResource* s =
      sprite("Common/Sprites/Movie.sprite",
             "<KIV><GxSpriteResource texture=\"Common/Gfx/Sheet.png\">"
             "<Animation id=\"Clip\"><Cells movie=\"Movies/Small.m4v\" width=\"64\"/></Animation>"
             "<Animation id=\"Mixed\"><Cells/><Cells movie=\"Movies/Other.m4v\"/></Animation>"
             "</GxSpriteResource></KIV>");
  // The test supplies no movie file, and still nothing is logged: reading the definition makes the
  // texture without reporting on the movie.
  EXPECT_EQ(readerLines(log), std::vector<std::string>{});
  GxSpriteResource::ResAnim* clip = s->findAnimation("Clip");
  ASSERT_NE(clip, nullptr);
  // The width of 64 given in the definition doesn't show in the cell, which keeps the fixed values
  // of a movie cell.
  EXPECT_EQ(cellsOf(clip), (std::vector<Cell>{{65535, 65535, 1, 1, -1}}));
  EXPECT_EQ(clip->getTotalFrames(), 65535u);
  GxTexture* t = clip->cellAt(0).texture;
  ASSERT_NE(t, nullptr);
  // The class is checked with a fatal assertion because the cast on the next line does no check of
  // its own.
  ASSERT_EQ(t->getClassID(), classNameHash("GxMovieTexture"));
  EXPECT_TRUE(static_cast<GxMovieTexture*>(t)->getMovie() == KivWString("Movies/Small.m4v"));
  GxSpriteResource::ResAnim* mixed = s->findAnimation("Mixed");
  // One animation can mix both kinds: cell 0 shows the sheet and cell 1 a movie, so release and
  // rebinding have to decide cell by cell.
  ASSERT_EQ(mixed->getCellCount(), 2u);
  EXPECT_EQ(mixed->cellAt(1).texture->getClassID(), classNameHash("GxMovieTexture"));

  // Letting go of the textures and re-reading the file leave the movie cells
  // their textures.
  s->releaseCellTextures();
  // The sheet's texture comes from an image resource and can be fetched again, so this cell lets
  // go of it.
  EXPECT_EQ(mixed->cellAt(0).texture, nullptr);
  s->loadFromFile();
  // The very same pointer is expected: a second movie texture made on re-reading would replace the
  // first, which the resource has to delete.
  EXPECT_EQ(clip->cellAt(0).texture, t);
  EXPECT_NE(mixed->cellAt(0).texture, nullptr);
  // The movie textures go with the animations (the leak check sees any left).
  s->unload();
  // After unloading, the animation and texture pointers taken above must no longer be used.
  EXPECT_EQ(s->getAnimations().count(), 0u);
}
