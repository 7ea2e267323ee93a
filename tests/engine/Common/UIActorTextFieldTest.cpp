// UI text fields: a scripted editing session through the input driver (SDL
// key events with their Unicode units, pointer presses and drags), checking
// the text, the caret and the queued change events after each step; the
// selection rules, the colours and a field without a font.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "GxActor2DText.h"
#include "GxLayer2D.h"
#include "TestAssert.h"
#include "UIActorTextField.h"
#include "UITextFixture.h"
#include "XmlTextSerializer.h"

namespace {

using Lines = std::vector<std::string>;

class UIActorTextFieldTest : public UITextTest {
 protected:
  void SetUp() override {
    UITextTest::SetUp();
    field = add(new UIActorTextField, "name");
    field->setPosition(Vector2(100, 200));
    field->setAttribute(uiAttribute("textFont", "Body"));
    field->setAttribute(uiAttribute("lineWidth", "300"));
    ASSERT_NE(field->getFont(), nullptr);
  }
  // The change events heard since the last call.
  Lines changes() {
    Lines out;
    for (const std::string& line : recorder.lines)
      if (line.find("E:text") == 0) out.push_back(line);
    recorder.lines.clear();
    return out;
  }
  // One frame each for the press and the release: every input event points
  // at the manager's one input record, which the last event fills.
  void type(UIInputDriver& input, int sdlKey, uint16_t unicode = 0) {
    input.key(sdlKey, true, unicode);
    input.frame();
    input.key(sdlKey, false, unicode);
    input.frame();
  }
  void click(UIInputDriver& input, float localX) {
    const auto x = uint16_t(100 + localX), y = uint16_t(210);
    input.press(x, y);
    input.release(x, y);
    input.frame();
  }
  // The invariants after every step.
  void expectState(const char* text, int caret) {
    EXPECT_EQ(narrow(field->getText()), text);
    EXPECT_EQ(field->getCaretIndex(), caret);
    EXPECT_EQ(int(field->getBeforeText().length()), caret);
    EXPECT_EQ(field->getWidths().size(), field->getText().length());
  }
  float widthOf(int i) const { return field->getWidths().at(size_t(i)); }

  UIActorTextField* field = nullptr;
};

const Lines kChanged{"E:textChanged>name"};
const Lines kCleared{"E:textCleared>name"};

TEST_F(UIActorTextFieldTest, AScriptedEditingSession) {
  UIInputDriver input(&manager);
  changes();
  // A click that focuses queues "focused": the caret goes to the end.
  click(input, 5);
  EXPECT_TRUE(field->isFocused());
  expectState("", 0);
  type(input, SDLK_a, 'a');
  type(input, SDLK_b, 'b');
  expectState("ab", 2);
  EXPECT_EQ(changes(), (Lines{"E:textChanged>name", "E:textChanged>name"}));
  EXPECT_GT(widthOf(0), 0.0f);
  type(input, SDLK_BACKSPACE);
  expectState("a", 1);
  EXPECT_EQ(changes(), kChanged);
  type(input, SDLK_BACKSPACE);
  expectState("", 0);
  EXPECT_EQ(changes(), kCleared);
  type(input, SDLK_BACKSPACE);
  expectState("", 0);
  EXPECT_EQ(changes(), Lines{});

  // Full at length 3: typing changes nothing; all selected, a letter
  // replaces it with one "textChanged".
  field->setAttribute(uiAttribute("length", "3"));
  field->setText(KivWString("abc"));
  input.frame();
  changes();
  type(input, SDLK_d, 'd');
  expectState("abc", 3);
  EXPECT_EQ(changes(), Lines{});
  field->setSelection(0, -1);
  type(input, SDLK_x, 'x');
  expectState("x", 1);
  EXPECT_EQ(changes(), kChanged);
  field->setAttribute(uiAttribute("length", "0"));

  // Clicks left of the first and right of the last midpoint.
  field->setText(KivWString("abcd"));
  input.frame();
  changes();
  click(input, widthOf(0) / 2 - 1);
  expectState("abcd", 0);
  const float all = widthOf(0) + widthOf(1) + widthOf(2) + widthOf(3);
  click(input, all - widthOf(3) / 2 + 1);
  expectState("abcd", 4);

  // A drag from index 4 back to index 1 selects 1 to 3, inverted on the box.
  field->setAttribute(uiAttribute("textColor", "10,20,30"));
  input.press(uint16_t(100 + all - 1), 210);
  input.frame();
  input.move(uint16_t(100 + widthOf(0) + 1), 210);
  input.frame();
  input.release(uint16_t(100 + widthOf(0) + 1), 210);
  input.frame();
  EXPECT_EQ(narrow(field->getSelectedText()), "bcd");
  expectState("abcd", 1);
  const uint8_t* inverse = field->getSelectionActor()->getColor();
  EXPECT_EQ((std::vector<int>{inverse[0], inverse[1], inverse[2], inverse[3]}),
            (std::vector<int>{245, 235, 225, 255}));
  EXPECT_EQ(field->getCaret()->getColor()[0], 10);
  EXPECT_TRUE(field->getCaret()->isVisible());
  EXPECT_EQ(changes(), Lines{});

  // Delete (engine key 78) removes the selection.
  type(input, SDLK_DELETE);
  expectState("a", 1);
  EXPECT_EQ(changes(), kChanged);
  // Left at the start jumps to the end; Right at the end stays.
  field->setText(KivWString("abc"));
  field->setSelection(0, 0);
  type(input, SDLK_LEFT);
  expectState("abc", 3);
  type(input, SDLK_RIGHT);
  expectState("abc", 3);
  type(input, SDLK_LEFT);
  expectState("abc", 2);
}

TEST_F(UIActorTextFieldTest, SelectionRules) {
  field->setText(KivWString("abcdef"));
  field->setSelection(-1, -1);
  expectState("abcdef", 6);
  field->setSelection(5, 2);
  expectState("abcdef", 2);
  EXPECT_EQ(narrow(field->getSelectedText()), "");
  field->setSelection(1, 99);
  EXPECT_EQ(narrow(field->getSelectedText()), "bcdef");
  // The caret box spans the selected widths.
  EXPECT_EQ(field->indexAtPoint(-5), 0);
  EXPECT_EQ(field->indexAtPoint(10000), 6);
  UIActorTextField empty;
  EXPECT_EQ(empty.indexAtPoint(3), 0);
}

TEST_F(UIActorTextFieldTest, EventsWithoutAnInputRecordOrWhileLockedDoNothing) {
  field->setText(KivWString("abc"));
  KivUIEvent::UIEvent focused{KivWString("focused"), KivWString("name"), nullptr};
  field->handleUIEvent(focused);
  for (const char* name : {"stylusDown", "stylusDrag", "buttonCodePress"}) {
    KivUIEvent::UIEvent e{KivWString(name), KivWString("name"), nullptr};
    field->handleUIEvent(e);
    expectState("abc", 3);
  }
  // Locked: keys are ignored and the caret stops blinking.
  UIInputDriver input(&manager);
  changes();
  field->setCaretBlinkSuppressed(true);
  type(input, SDLK_a, 'a');
  expectState("abc", 3);
  EXPECT_EQ(changes(), Lines{});
  for (int i = 0; i < 5; ++i) field->update(0.3f);
  EXPECT_FALSE(field->getCaret()->isVisible());
  field->setCaretBlinkSuppressed(false);
  field->update(0.3f);
  field->update(0.3f);
  EXPECT_TRUE(field->getCaret()->isVisible());
  KivUIEvent::UIEvent away{KivWString("defocused"), KivWString("name"), nullptr};
  field->handleUIEvent(away);
  EXPECT_FALSE(field->getCaret()->isVisible());
}

TEST_F(UIActorTextFieldTest, WithoutAFontWidthsAreZeroAndNothingIsLaidOut) {
  auto* bare = add(new UIActorTextField, "bare");
  bare->setText(KivWString("xyz"));
  bare->setSelection(1, 2);
  bare->insertText(KivWString("QQ"));
  EXPECT_EQ(narrow(bare->getText()), "xQQz");
  EXPECT_EQ(bare->getWidths(), (std::vector<float>{0, 0, 0, 0}));
  EXPECT_EQ(bare->getSize(), Vector2(0, 0));
  EXPECT_FALSE(bare->hitTest(Vector2(1, 1)));
  bare->deleteBackward();
  EXPECT_EQ(bare->getWidths().size(), 3u);
}

TEST_F(UIActorTextFieldTest, DrawablesWriteBackAndAttributes) {
  // Caret, selection, after, before: the caret box beneath the texts.
  std::vector<GxActor2D*> drawn;
  for (GxActor2D* d : layer->getLayer2D()->getActors()) drawn.push_back(d);
  EXPECT_EQ(drawn, (std::vector<GxActor2D*>{field->getCaret(), field->getSelectionActor(),
                                            field->getAfterActor(), field->getBeforeActor()}));
  EXPECT_EQ(field->getGxActor(), field->getCaret());
  field->setAttribute(uiAttribute("text", "Ann"));
  field->setAttribute(uiAttribute("length", "12"));
  XmlTextSerializer w;
  field->writeAttributes(w);
  for (const char* part : {"text=\"Ann\"", "textColor=\"255,255,255,255\"", "textFont=\"Body\"",
                           "lineWidth=\"300.000000\"", "length=\"12\""})
    EXPECT_NE(w.text().find(part), std::string::npos) << part << "\n" << w.text();
  EXPECT_TRUE(field->hitTest(Vector2(101, 201)));
  EXPECT_FALSE(field->hitTest(Vector2(401, 201)));
  AssertRecorder asserts;
  EXPECT_FALSE(field->setAttribute(static_cast<const UIAttribute*>(nullptr)));
  EXPECT_TRUE(asserts.saw("NULL pointer passet to UIActorTextField::setAttribute"));
  // reset clears the field (and says so).
  field->reset();
  EXPECT_EQ(narrow(field->getText()), "");
  ASSERT_GT(manager.getQueue().count(), 0u);
  const KivUIEvent::UIEvent& last = manager.getQueue()[manager.getQueue().count() - 1].event;
  EXPECT_EQ(narrow(last.event) + ">" + narrow(last.target), "textCleared>name");
}

}  // namespace
