// UI buttons: the padded and pixel hit tests, nine-grid sizes from a style
// or "grid9Size" (with the retry before the sprite has a resource), the
// colour going to the label or the sprite, what is written back, the sprite
// animation's "event" events, resources while parked, and the draw order of
// sprite and label after reordering.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GraphicsManager.h"
#include "GxActor2DSprite.h"
#include "GxActor2DText.h"
#include "GxAnim2DSprite.h"
#include "GxImageResource.h"
#include "GxLayer2D.h"
#include "GxTexture.h"
#include "TestAssert.h"
#include "UIActorButton.h"
#include "UIStyle.h"
#include "UITextFixture.h"
#include "XmlTextSerializer.h"

namespace {

// An image resource over a 32 x 16 texture with pixels: the left cell
// opaque, the right one half-transparent (alpha 128).
class HalfImage : public GxImageResource {
 public:
  // Only the alpha bytes, at offset 3 of each four-byte pixel, are set here. Rows are stepped by
  // the texture's own width, which need not equal the requested 32.
  HalfImage() {
    m_pTexture = new GxTexture(32, 16, false, true);
    uint8_t* p = m_pTexture->getPixels();
    const uint32_t w = m_pTexture->getTextureWidth();
    for (uint32_t y = 0; y < 16; ++y)
      for (uint32_t x = 0; x < 32; ++x) p[(y * w + x) * 4 + 3] = x < 16 ? 255 : 128;
  }
};

// "Idle" has two cells of two frames each, so four frames, with two events of different types on
// frame 2. "Half" shows just the right cell, 16 by 16 pixels starting at x = 16, where alpha is
// 128; the pixel hit tests depend on that.
const char* const kSprite = R"(<?xml version="1.0"?>
<KIV>
  <GxSpriteResource texture="UI/Half.png">
    <Animation id="Idle" repeat="inf">
      <AnimEvent id="ping" type="event" frames="2" params="pinged"/>
      <AnimEvent id="sound" type="sound" frames="2" params="Some.wav"/>
      <Cells tableRows="1" tableCols="2" framesPerCell="2"/>
    </Animation>
    <Animation id="Half">
      <Cells coordinates="16,0,16,16"/>
    </Animation>
  </GxSpriteResource>
</KIV>)";

// Writes every event it handles.
struct ProbeButton : UIActorButton {
  std::vector<std::string> heard;
  // Records first and then forwards, so the base class still handles the event as usual. A line
  // reads as event name, ">", target id.
  void handleUIEvent(KivUIEvent::UIEvent& e) override {
    heard.push_back(narrow(e.event) + ">" + narrow(e.target));
    UIActorButton::handleUIEvent(e);
  }
};

class UIActorButtonTest : public UITextTest {
 protected:
  // The sprite text names UI/Half.png as its texture, so the picture is registered under that id
  // before initResources runs.
  void SetUp() override {
    UITextTest::SetUp();
    ASSERT_TRUE(ResourceManager::getInstance()->addResource(new HalfImage, KivWString("UI/Half.png")));
    assign("UI/Test.sprite", kSprite);
    ResourceManager::getInstance()->initResources();
  }
  // Returns the attributes as the button would save them, for searching with find.
  std::string written(UIActorButton& b) {
    XmlTextSerializer w;
    b.writeAttributes(w);
    return w.text();
  }
};

// The border of 40 by 20 at (100, 100) covers x 100 to 140 and y 100 to 120. Its edges do not
// count, so x = 100 misses. Padding of 5 widens this to 95 to 145 and 95 to 125: 96 and 144 hit,
// while 95 and 125 miss.
TEST_F(UIActorButtonTest, HitTestTable) {
  auto* bare = add(new UIActorButton, "bare");
  bare->setPosition(Vector2(100, 100));
  bare->setBorder(0, 0, 40, 20);
  auto* padded = add(new UIActorButton, "padded");
  padded->setPosition(Vector2(100, 100));
  padded->setBorder(0, 0, 40, 20);
  padded->setAttribute(uiAttribute("borderPadding", "5"));  // one number: ignored
  EXPECT_EQ(padded->getBorderPadding(), Vector2(0, 0));
  padded->setAttribute(uiAttribute("borderPadding", "5,5"));
  auto* pixel = add(new UIActorButton, "pixel");
  pixel->setPosition(Vector2(100, 100));
  pixel->setAttribute(uiAttribute("spriteResource", "UI/Test.sprite"));
  pixel->setAttribute(uiAttribute("spriteAnim", "Half"));
  ASSERT_NE(pixel->getSprite()->getSpriteResource(), nullptr);
  // No border was set on this button: the update takes it from the sprite's frame, 16 pixels wide.
  pixel->update(0);
  EXPECT_EQ(pixel->getBorder()[2], 16.0f);
  // Alpha 128 of 255 is about 0.502, so the pixel at (108, 108) fails a level of 0.6 and passes 0.
  // At x = 117 the point lies beyond the 16-pixel frame and misses whatever the level.
  const struct {
    UIActorButton* button;
    const char* level;  // pixelLevelDetection, null: as it is
    float x, y;
    bool hit;
  } cases[] = {
      {bare, nullptr, 120, 110, true},    {bare, nullptr, 100, 110, false},
      {bare, nullptr, 96, 110, false},    {padded, nullptr, 96, 110, true},
      {padded, nullptr, 144, 110, true},  {padded, nullptr, 120, 96, true},
      {padded, nullptr, 120, 124, true},  {padded, nullptr, 95, 110, false},
      {padded, nullptr, 120, 125, false}, {pixel, nullptr, 108, 108, true},
      {pixel, "0.6", 108, 108, false},    {pixel, "0", 108, 108, true},
      {pixel, "0.1", 117, 108, false},
  };
  for (const auto& c : cases) {
    // A level stays on the button for later rows, so the row that checks the default has to come
    // before those that set one.
    if (c.level) c.button->setAttribute(uiAttribute("pixelLevelDetection", c.level));
    EXPECT_EQ(c.button->hitTest(Vector2(c.x, c.y)), c.hit)
        << narrow(c.button->getId()) << " " << (c.level ? c.level : "-") << " " << c.x << "," << c.y;
  }
  bare->setVisible(false);
  EXPECT_FALSE(bare->hitTest(Vector2(120, 110)));
  // A resource name that names nothing: no sprite, no size, hit anywhere in
  // the border.
  auto* missing = add(new UIActorButton, "missing");
  missing->setAttribute(uiAttribute("spriteResource", "UI/None.sprite"));
  missing->setBorder(0, 0, 10, 10);
  EXPECT_EQ(missing->getSize(), Vector2(0, 0));
  EXPECT_TRUE(missing->hitTest(Vector2(5, 5)));
}

TEST_F(UIActorButtonTest, NineGridSizesFromGrid9SizeAndFromAStyleAfterTheRetry) {
  // This button is not added to the layer, so its manager and parent are set by hand. The parent
  // is declared first and therefore outlives it.
  SizedTestActor parent;
  parent.size = Vector2(400, 300);
  UIActorButton sized;
  sized.setUIManager(&manager);
  sized.setParent(&parent);
  sized.setAttribute(uiAttribute("spriteResource", "UI/Test.sprite"));
  // A percentage is taken from the parent's size and a plain number is in pixels: 50% of 400 gives
  // 200, and 64 stays 64.
  sized.setAttribute(uiAttribute("grid9Size", "50%,64"));
  EXPECT_EQ(sized.getGrid9Width(), 200);
  EXPECT_EQ(sized.getGrid9Height(), 64);
  EXPECT_TRUE(sized.getSprite()->hasGrid9());
  EXPECT_EQ(sized.getSprite()->getFrameSize(), Vector2(200, 64));
  parent.size = Vector2(300, 300);
  // The percentage itself is kept, not the 200 it gave before: with the parent now 300 wide, a new
  // layout yields 150.
  sized.relayout();
  EXPECT_EQ(sized.getSprite()->getFrameSize(), Vector2(150, 64));
  sized.setParent(nullptr);

  auto* style = new UIStyle;
  style->setId(KivWString("panel"));
  // The style's width and height become the frame size checked further down, 120 by 40.
  const char* const attributes[][2] = {
      {"left", "4"}, {"right", "25%"}, {"top", "2"}, {"width", "120"}, {"height", "40"}};
  for (const auto& a : attributes) {
    UIAttribute* attribute = new UIAttribute(uiAttribute(a[0], a[1]));
    style->addAttribute(attribute, false);
  }
  ASSERT_TRUE(manager.addStyle(style, KivWString("panel")));
  auto* panel = add(new UIActorButton, "panel");
  // Set before the sprite on purpose. The style is known, but with no sprite resource the
  // nine-grid cannot be built, so the button remembers to try again.
  panel->setAttribute(uiAttribute("grid9", "panel"));
  EXPECT_TRUE(panel->isGrid9RetryPending());  // nothing to measure yet
  panel->setAttribute(uiAttribute("spriteResource", "UI/Test.sprite"));
  // The retry happens in update, not when the sprite resource is set. Once it succeeds, the frame,
  // the button's size and its border all take the style's 120 by 40.
  panel->update(0);
  EXPECT_FALSE(panel->isGrid9RetryPending());
  EXPECT_EQ(panel->getSprite()->getFrameSize(), Vector2(120, 40));
  EXPECT_EQ(panel->getSize(), Vector2(120, 40));
  EXPECT_EQ(panel->getBorder()[2], 120.0f);
  const std::string text = written(*panel);
  // The button writes the style's name together with the resolved size, although grid9Size was
  // never set on it.
  EXPECT_NE(text.find("grid9=\"panel\" grid9Size=\"120,40\""), std::string::npos) << text;
  // An unknown style switches the nine-grid off.
  panel->setAttribute(uiAttribute("grid9", "nothing"));
  EXPECT_FALSE(panel->getSprite()->hasGrid9());
  EXPECT_EQ(written(*panel).find("grid9"), std::string::npos);
}

// A button with text passes its colour to the label and leaves the sprite at 255. Without text the
// sprite takes the colour.
TEST_F(UIActorButtonTest, ColourTintsTheLabelOrTheSprite) {
  auto* labelled = add(new UIActorButton, "labelled");
  labelled->setAttribute(uiAttribute("spriteResource", "UI/Test.sprite"));
  labelled->setAttribute(uiAttribute("text", "$Go"));
  auto* plain = add(new UIActorButton, "plain");
  plain->setAttribute(uiAttribute("spriteResource", "UI/Test.sprite"));
  plain->setAttribute(uiAttribute("spriteAnim", "Idle"));
  for (UIActorButton* b : {labelled, plain}) b->setAttribute(uiAttribute("color", "10,20,30,255"));
  EXPECT_EQ(labelled->getTextColor()[0], 10);
  EXPECT_EQ(labelled->getSprite()->getColor()[0], 255);
  EXPECT_EQ(plain->getSprite()->getColor()[0], 10);
  // A colour change restarts the animation at the next update.
  plain->update(0);
  // Moves the animation away from its start, so the 0 read later can only come from a restart. The
  // updates pass no time and so cannot move it themselves.
  plain->getSprite()->getCurrentAnim()->setFrame(3);
  plain->setAttribute(uiAttribute("color", "11,20,30,255"));
  plain->update(0);
  EXPECT_EQ(plain->getSprite()->getCurrentAnim()->getFramePosition(), 0.0f);
  // Changes the alpha of the sprite alone. The button's own colour, and with it what later colour
  // reads return, keeps 255.
  plain->setSpriteAlpha(7);
  EXPECT_EQ(plain->getSprite()->getColor()[3], 7);
  EXPECT_EQ(plain->getColor()[3], 255);
}

TEST_F(UIActorButtonTest, SpriteRepeatIsWrittenBack) {
  // "true" and "inf" mean the same and are both written as "inf". A repeat of 0 is not written at
  // all, so it reads back as if never set.
  const struct {
    const char* value;
    const char* writes;  // null: no spriteRepeat
  } cases[] = {{"inf", "spriteRepeat=\"inf\""},
               {"true", "spriteRepeat=\"inf\""},
               {"2.5", "spriteRepeat=\"2.5\""},
               {"0", nullptr}};
  for (const auto& c : cases) {
    // A fresh button for each row, so no repeat value carries over from the row before.
    UIActorButton b;
    b.setAttribute(uiAttribute("spriteResource", "UI/Test.sprite"));
    b.setAttribute(uiAttribute("spriteRepeat", c.value));
    const std::string text = written(b);
    if (c.writes)
      EXPECT_NE(text.find(c.writes), std::string::npos) << c.value << "\n" << text;
    else
      EXPECT_EQ(text.find("spriteRepeat"), std::string::npos) << text;
    EXPECT_NE(text.find("spriteResource=\"UI/Test.sprite\""), std::string::npos);
  }
  UIActorButton b;
  b.setAttribute(uiAttribute("spriteResource", "UI/Test.sprite"));
  b.setAttribute(uiAttribute("spriteRepeat", "2.5"));
  b.update(0);
  // The sprite file gives "Idle" an endless repeat and "Half" none, so 2.5 can only come from the
  // attribute.
  EXPECT_EQ(b.getSprite()->getCurrentAnim()->getRepeat(), 2.5f);
  EXPECT_EQ(narrow(b.getSpriteName()), "UI/Test.sprite");
  AssertRecorder asserts;
  // The null is cast to a pointer type so that the call picks the overload taking a UIAttribute
  // pointer.
  EXPECT_FALSE(b.setAttribute(static_cast<const UIAttribute*>(nullptr)));
  EXPECT_TRUE(asserts.saw("NULL pointer passet to UIActorButton::setAttribute"));
}

TEST_F(UIActorButtonTest, AnEventAnimEventReachesTheButtonsHandlers) {
  auto* b = add(new ProbeButton, "b");
  b->setAttribute(uiAttribute("spriteResource", "UI/Test.sprite"));
  b->setAttribute(uiAttribute("spriteAnim", "Idle"));
  // Six steps are enough to pass frame 2 once. The animation repeats without end, so more steps
  // could reach that frame again and add a second line.
  for (int i = 0; i < 6; ++i) layer->update(1.0f / 30);
  // Only the "event" type, named by its param, for the button itself.
  EXPECT_EQ(b->heard, (std::vector<std::string>{"pinged>b"}));
}

TEST_F(UIActorButtonTest, NoSpriteResourceIsHeldWhileParked) {
  auto* b = add(new UIActorButton, "b");
  b->setAttribute(uiAttribute("spriteResource", "UI/Test.sprite"));
  // Parking drops the sprite resource, and the size falls to 0 by 0 with it. No attribute is set
  // again before unparking, so the button has to find the resource anew by itself.
  layer->onParking(nullptr);
  EXPECT_EQ(b->getSprite()->getSpriteResource(), nullptr);
  EXPECT_EQ(b->getSize(), Vector2(0, 0));
  layer->onUnparked(nullptr);
  EXPECT_NE(b->getSprite()->getSpriteResource(), nullptr);
}

TEST_F(UIActorButtonTest, SpriteAndLabelKeepTheirDrawOrderAfterReordering) {
  auto* a = add(new UIActorButton, "a");
  // A plain actor between the two buttons adds nothing to the drawn list, so positions among the
  // UI actors and among the drawables differ.
  add(new UIActor, "plain");
  auto* b = add(new UIActorButton, "b");
  // Lists the 2D layer's drawables in their stored order, where each button contributes its sprite
  // and then its label.
  auto drawn = [&] {
    std::vector<GxActor2D*> out;
    for (GxActor2D* d : layer->getLayer2D()->getActors()) out.push_back(d);
    return out;
  };
  using Order = std::vector<GxActor2D*>;
  EXPECT_EQ(drawn(), (Order{a->getSprite(), a->getTextActor(), b->getSprite(), b->getTextActor()}));
  // Moves b in front of a in the list. Sprite and label must move as a pair, with the label
  // staying directly after its own sprite; otherwise the sprite would cover it or another button
  // would come between.
  layer->reorderActor(b, a);
  EXPECT_EQ(drawn(), (Order{b->getSprite(), b->getTextActor(), a->getSprite(), a->getTextActor()}));
  // A null second argument moves the actor to the end, which restores the starting order.
  layer->reorderActor(b, nullptr);
  EXPECT_EQ(drawn(), (Order{a->getSprite(), a->getTextActor(), b->getSprite(), b->getTextActor()}));
  EXPECT_EQ(a->getGxActor(), a->getSprite());
}

}  // namespace

namespace {

TEST_F(UIActorButtonTest, TheLabelIsDrawnInsideTheButton) {
  auto* b = add(new UIActorButton, "b");
  b->setPosition(Vector2(100, 100));
  b->setBorder(0, 0, 200, 60);
  // Each entry is split at its first '=' into name and value. The offset 100,30 is the centre of
  // the 200 by 60 border.
  for (const char* a : {"text=$WWW", "textFont=Body", "textFlags=5", "textOffset=100,30"}) {
    const std::string pair(a);
    const size_t eq = pair.find('=');
    b->setAttribute(uiAttribute(pair.substr(0, eq).c_str(), pair.substr(eq + 1).c_str()));
  }
  manager.update(16);
  // Clearing to black first means that any bright pixel was drawn by this frame.
  GLTestContext::clear({0, 0, 0, 255});
  GraphicsManager::getInstance()->renderFrame(16);
  int inside = 0, outside = 0;
  // The button covers x 100 to 299 and y 100 to 159. The scan adds a margin of 40 pixels on each
  // side, so text that spills over an edge is counted as outside.
  for (int y = 60; y < 200; ++y)
    for (int x = 60; x < 340; ++x) {
      // Only the red channel is read, and values up to 64 are ignored, so faint pixels count on
      // neither side.
      const bool lit = gl.pixel(x, y)[0] > 64;
      const bool in = x >= 100 && x < 300 && y >= 100 && y < 160;
      (in ? inside : outside) += lit;
    }
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
}

}  // namespace
