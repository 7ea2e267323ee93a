// The text actor on the headless GL with the demo fonts: where its flags put
// the lit pixels, the alignment-index table, the scissor box, character
// spacing, layout modes, invisible actors, cut texts and measuring.
#include "GxActor2DText.h"

#include <climits>
#include <memory>

#include "FTLayout.h"
#include "FontFixture.h"
#include "GLCheck.h"
#include "Matrix3D.h"

namespace {

// The box is half open: right and bottom lie one past the last lit pixel, so right - left is a
// width. It starts inside out so that the first lit pixel sets all four sides. With nothing lit
// left stays INT_MAX, and no width may be computed from such a box.
struct Box {
  int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
};

class GxActor2DTextTest : public FontTest {
 protected:
  // A fatal failure here keeps the test body from running, which is why the tests use body without
  // a null check.
  void SetUp() override {
    FontTest::SetUp();
    ASSERT_NE(DemoFonts::load(), nullptr);
    body = GxFontResource::findFont(KivWString("Body"), nullptr);
    ASSERT_NE(body, nullptr);
    // The 2D layers' default camera: y grows downwards.
    viewProjection.ortho(0, 1024, 768, 0, -1, 1);
  }
  // Draws the actor alone on black and returns the box of its lit pixels
  // (virtual-screen pixels, y down).
  Box draw(GxActor2DText& actor) {
    // The background must have zero red, because the scan below takes every pixel with some red
    // for text.
    GLTestContext::clear({0, 0, 0, 255});
    actor.bindShader();
    actor.render(viewProjection);
    const std::vector<uint8_t> rgba = gl.readPixels(0, 0, GLTestContext::kWidth, GLTestContext::kHeight);
    Box box;
    for (int y = 0; y < GLTestContext::kHeight; ++y)
      for (int x = 0; x < GLTestContext::kWidth; ++x) {
        // Only the red byte decides, so faint edge pixels count as lit too and the checks on the
        // box allow one pixel of tolerance.
        if (rgba[(size_t(y) * GLTestContext::kWidth + x) * 4] == 0) continue;
        // GL returns the bottom row first. With a height of 768, row 0 becomes y 767.
        const int sy = GLTestContext::kHeight - 1 - y;
        box.left = std::min(box.left, x), box.right = std::max(box.right, x + 1);
        box.top = std::min(box.top, sy), box.bottom = std::max(box.bottom, sy + 1);
      }
    return box;
  }
  // (512, 384) is the middle of the 1024 x 768 projection, and the flag checks expect the text's
  // edges or centre at exactly these numbers.
  void place(GxActor2DText& actor, const char* text) {
    actor.setFont(body);
    actor.getText() = KivWString(text);
    actor.setPosition(Vector2(512, 384));
    actor.update(0);
  }

  GxFont* body = nullptr;
  Matrix3D viewProjection;
};

TEST_F(GxActor2DTextTest, FlagsPutTheTextBoxOnTheOrigin) {
  GxActor2DText actor;
  place(actor, "HH");
  // Measured before the flags change, because under the baseline flags the extent's y is the
  // font's descender instead of the text height.
  const Vector2 extent = actor.getTextExtent();
  ASSERT_GT(extent.x, 10);

  // The high nibble places the text horizontally (0 left, 1 centre, 2 right), the low one
  // vertically (1 middle, 2 bottom, 3 baseline).
  actor.setFlags(0x11);  // centre, middle
  Box b = draw(actor);
  EXPECT_NEAR((b.left + b.right) / 2.0, 512, 1);
  EXPECT_NEAR((b.top + b.bottom) / 2.0, 384, 1);
  EXPECT_NEAR(b.right - b.left, extent.x, 1);
  EXPECT_NEAR(b.bottom - b.top, extent.y, 1);

  actor.setFlags(0x22);  // right, bottom
  b = draw(actor);
  EXPECT_NEAR(b.right, 512, 1);
  EXPECT_NEAR(b.bottom, 384, 1);

  actor.setFlags(0x03);  // left, baseline: H stands on the baseline
  b = draw(actor);
  EXPECT_NEAR(b.left, 512, 1);
  EXPECT_NEAR(b.bottom, 384, 1);
  EXPECT_FLOAT_EQ(actor.getTextExtent().y, body->getFontObject()->Descender());
  EXPECT_TRUE(GLTestContext::drainErrors().empty());
}

TEST_F(GxActor2DTextTest, AlignmentIndexesReadAsANumericKeypad) {
  // Indexes 7 to 9 are the top row, 4 to 6 the middle and 1 to 3 the bottom: 9 gives 0x20, right
  // and top. Index 0 gives the same flags as 7.
  const uint8_t expected[10] = {0x00, 0x02, 0x12, 0x22, 0x01, 0x11, 0x21, 0x00, 0x10, 0x20};
  GxActor2DText actor;
  for (uint8_t i = 0; i < 10; ++i) {
    // 0x33 is not in the table, so a call that left the flags alone would fail for every index.
    actor.setFlags(0x33);
    actor.setAlignmentIndex(i);
    EXPECT_EQ(actor.getFlags(), expected[i]) << int(i);
  }
  actor.setFlags(0x21);
  // 10 is past the table and must leave the flags as they are.
  actor.setAlignmentIndex(10);
  EXPECT_EQ(actor.getFlags(), 0x21);
  // With a layout the high nibble sets its alignment; higher values leave it.
  actor.setLayoutMode(1);
  actor.setFlags(0x30);
  EXPECT_EQ(actor.getLayout()->GetAlignment(), FTSimpleLayout::ALIGN_JUSTIFY);
  actor.setFlags(0x40);
  EXPECT_EQ(actor.getLayout()->GetAlignment(), FTSimpleLayout::ALIGN_JUSTIFY);
}

// The expected boxes fit y - height / 2, then the scale: 200 - 25 = 175 in the full viewport, and
// at half size 87.5, cut to 87. The x of the second case is 10 + 100 / 2 = 60.
TEST_F(GxActor2DTextTest, TheScissorBoxScalesTheRectangleToTheViewport) {
  struct Case {
    GLint viewport[4];
    float rect[4];
    GLint box[4];
  };
  const Case cases[] = {
      {{0, 0, 1024, 768}, {100, 200, 300, 50}, {100, 175, 300, 50}},
      // The viewport's x is added, its y is not.
      {{10, 20, 512, 384}, {100, 200, 300, 50}, {60, 87, 150, 25}},
  };
  GxActor2DText actor;
  place(actor, "HH");
  actor.setScissorEnabled(true);
  for (const Case& c : cases) {
    KIV_GL(glViewport(c.viewport[0], c.viewport[1], c.viewport[2], c.viewport[3]));
    actor.setScissorRect(c.rect[0], c.rect[1], c.rect[2], c.rect[3]);
    actor.bindShader();
    actor.render(viewProjection);
    GLint box[4];
    // GL keeps the scissor box when the test is switched off, so it can still be read after
    // render.
    glGetIntegerv(GL_SCISSOR_BOX, box);
    EXPECT_EQ(std::vector<GLint>(box, box + 4), std::vector<GLint>(c.box, c.box + 4)) << c.viewport[2];
    EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  }
}

TEST_F(GxActor2DTextTest, CharacterSpacingAppliesOnlyWithoutALayout) {
  GxActor2DText actor;
  place(actor, "HH");
  const Box plain = draw(actor);
  actor.setCharSpacing(Vector2(10, 0));
  const Box spaced = draw(actor);
  // Two letters have one gap between them, so the lit width grows by 10 once.
  EXPECT_NEAR(spaced.right - spaced.left, plain.right - plain.left + 10, 1);
  actor.setLayoutMode(1);
  const Box laidOut = draw(actor);
  // The spacing is still set here; the width falls back because the layout ignores it.
  EXPECT_NEAR(laidOut.right - laidOut.left, plain.right - plain.left, 1);
}

TEST_F(GxActor2DTextTest, LayoutModes) {
  GxActor2DText actor;
  actor.setFont(body);
  EXPECT_FLOAT_EQ(actor.getLineLength(), -1.0f);
  actor.setLineLength(40);  // no layout: nothing
  actor.setLayoutMode(1);
  FTSimpleLayout* first = actor.getLayout();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetFont(), body->getFontObject());
  actor.setLineLength(250);
  actor.setLineSpacing(1.5f);
  // Choosing the current mode again keeps the same layout object and its settings, and so does the
  // unknown mode 7 below.
  actor.setLayoutMode(1);
  EXPECT_EQ(actor.getLayout(), first);
  EXPECT_FLOAT_EQ(actor.getLineLength(), 250.0f);
  actor.setLayoutMode(7);
  EXPECT_EQ(actor.getLayout(), first);
  // From here on first may only be compared with, not dereferenced, since the actor has dropped
  // that layout.
  actor.setLayoutMode(0);
  EXPECT_EQ(actor.getLayout(), nullptr);
  actor.setLayoutMode(1);
  // The new layout starts from the defaults; the 250 and 1.5 went with the old one.
  EXPECT_FLOAT_EQ(actor.getLineLength(), 100.0f);
  EXPECT_FLOAT_EQ(actor.getLayout()->GetLineSpacing(), 1.0f);
  // A wrapped text is taller than one line.
  actor.getText() = KivWString("several words that wrap");
  EXPECT_GT(actor.getTextExtent().y, 2 * body->getFontObject()->Ascender());
  actor.reset();
  EXPECT_EQ(actor.getLayout(), nullptr);
}

TEST_F(GxActor2DTextTest, AnInvisibleActorChangesNoGLState) {
  GxActor2DText actor;
  place(actor, "HH");
  actor.setScissorEnabled(true);
  actor.setScissorRect(1, 2, 3, 4);
  actor.setVisible(false);
  KIV_GL(glDisable(GL_BLEND));
  KIV_GL(glEnable(GL_DEPTH_TEST));
  // Blending, depth test and scissor box are all set to values that differ from what a drawn actor
  // would plausibly leave, and the box differs from the actor's own 1, 2, 3, 4.
  KIV_GL(glScissor(5, 6, 7, 8));
  GLint before[4], after[4];
  glGetIntegerv(GL_SCISSOR_BOX, before);
  const Box box = draw(actor);
  glGetIntegerv(GL_SCISSOR_BOX, after);
  EXPECT_EQ(box.left, INT_MAX);  // nothing lit
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(std::vector<GLint>(before, before + 4), std::vector<GLint>(after, after + 4));
  KIV_GL(glDisable(GL_DEPTH_TEST));
}

TEST_F(GxActor2DTextTest, TextsAreCutAt1023UnitsAndMeasuredToTheirEnd) {
  GxActor2DText actor;
  actor.setFont(body);
  actor.getText() = KivWString(std::string(1023, 'i'));
  const float full = actor.getTextExtent().x;
  actor.getText() = KivWString(std::string(1100, 'i'));
  EXPECT_FLOAT_EQ(actor.getTextExtent().x, full);
  // One unit less must be narrower, which shows that the 1023rd unit is still measured.
  actor.getText() = KivWString(std::string(1022, 'i'));
  EXPECT_LT(actor.getTextExtent().x, full);

  // measureTextWidth reads the whole UTF-8 text, whatever its unit count.
  const KivWString text("H\xC3\xA9\xE2\x82\xAC HH");
  // The text is nine bytes but six characters. A reader that stopped after six bytes would lose
  // the final " HH".
  const FTBBox box = body->getFontObject()->BBox("H\xC3\xA9\xE2\x82\xAC HH");
  EXPECT_FLOAT_EQ(actor.measureTextWidth(text), float(box.Upper().X() - box.Lower().X()));

  GxActor2DText fontless;
  // Without a font the width is -1, while the extent is plain zero.
  EXPECT_FLOAT_EQ(fontless.measureTextWidth(text), -1.0f);
  EXPECT_EQ(fontless.getTextExtent().x, 0.0f);
  EXPECT_EQ(fontless.getShaderName(), KivWString("DefaultFont"));
}

// A new actor becomes the head and a destroyed one unlinks itself. The final null also needs the
// actors of earlier tests to have left the list.
TEST_F(GxActor2DTextTest, TheListHoldsEveryLiveActorNewestFirst) {
  auto first = std::make_unique<GxActor2DText>();
  auto second = std::make_unique<GxActor2DText>();
  EXPECT_EQ(GxActor2DText::listHead(), second.get());
  EXPECT_EQ(second->nextInList(), first.get());
  second.reset();
  EXPECT_EQ(GxActor2DText::listHead(), first.get());
  EXPECT_EQ(first->nextInList(), nullptr);
}

}  // namespace
