// UIActorTextField: the one-line editable text of the UI (a player's name,
// for instance). The text is drawn as three GxActor2DText parts (before the
// selection, the selection, after it) over one GxActor2DRect that is a
// blinking caret while nothing is selected and the highlight box when
// something is. It takes focus from its layer, edits on typed characters,
// Backspace, Delete, Left and Right, selects with the pointer, measures every
// character in its font to place the caret, honours a maximum length, and
// queues "textChanged" / "textCleared" (target its id) on every change.
//
// The whole text is before + selection + after; the caret index is always
// the length of "before"; the width array holds one entry per character at
// all times (0 without a font). Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "UIActor.h"

class GxActor2DRect;
class GxActor2DText;
class GxFont;

class UIActorTextField : public UIActor {
 public:
  // Focusable; caret hidden.
  UIActorTextField();
  // Clears the field without queuing an event, then deletes the drawables
  // (which leave their 2D layer).
  ~UIActorTextField() override;

  KIV_CLASS_ID(UIActorTextField)
  // When w is writing: element "UIActor" with "class" = "UIActorTextField",
  // then writeAttributes.
  void serialize(Serializer& w) override;
  // clear, then UIActor's.
  void reset() override;
  // UIActor's, then the caret blink: while visible, focused, enabled and
  // not locked the caret flips every 0.5 s (a selection stays lit);
  // otherwise an empty selection's caret is hidden.
  void update(float dt) override;
  // The actor and the three parts; the caret only while something is
  // selected.
  void setVisible(bool visible) override;
  // Also "before", "after" and the caret; the selected text keeps its own.
  void setBlendMode(uint8_t mode) override;
  void setColorBlend(uint8_t mode) override;
  // setColors with the actor's colour.
  void colorChanged() override;

  const char* getClassName() const override { return "UIActorTextField"; }
  int getActorType() const override { return 1; }
  // The caret (the lowest drawable).
  GxActor2D* getGxActor() override;
  // Re-inserts caret, selection, after, before before next's drawable.
  void addToLayer(UILayer* layer, UIActor* next) override;
  // UIActor's, then caret, selection, after and before join the GxLayer2D.
  void setLayer(UILayer* layer) override;
  // Visible and enabled, and the point minus (UI position + translation)
  // strictly inside the line box (not the border).
  bool hitTest(const Vector2& point) override;
  // (line width, line height) with a font, else (0, 0).
  Vector2 getSize() const override;
  bool detach() override;

  bool setAttribute(const UIAttribute& attribute) override;
  // Null raises "NULL pointer passet to UIActorTextField::setAttribute" and
  // gives false.
  bool setAttribute(const UIAttribute* attribute);
  // UIActor's handlers first; then, while enabled, the editing rules (see
  // the .cpp). Pointer and key events without an input record do nothing.
  void handleUIEvent(KivUIEvent::UIEvent& event) override;
  // UIActor's; then, only with a text value: "text", "textColor", "textFont"
  // (when set), "lineWidth" ("%f"), "length" ("%d").
  void writeAttributes(Serializer& w) override;

  // The whole text, no selection, caret at the end; measured and laid out;
  // queues "textChanged" (or "textCleared" for an empty text).
  void setText(const KivWString& text);
  KivWString getText() const;
  // Negative start or end: the text's length; end held to the length; the
  // caret at min(start, end), the selection up to end. No event.
  void setSelection(int32_t start, int32_t end);
  // While set the caret does not blink and presses, drags and keys are
  // ignored.
  void setCaretBlinkSuppressed(bool locked) { m_inputLocked = locked ? 1 : 0; }
  // Actor, before, after and caret get rgba; the selection the inverse
  // (255 - each of red, green, blue) at full alpha.
  void setColors(const uint8_t rgba[4]);
  // Font id and text value empty, then setText("").
  void clear();
  // Replaces the selection, then inserts what fits the maximum length at
  // the caret; queues the event when anything changed.
  void insertText(const KivWString& text);
  // Removes the selection, or the character before the caret.
  void deleteBackward();
  // Widths measured again in the font (0s without one), then layout.
  void remeasure();
  // The first index whose character's midpoint lies right of x (local); the
  // length past every midpoint; 0 for an empty text.
  int32_t indexAtPoint(float x) const;

  int32_t getCaretIndex() const { return m_caret; }
  const KivWString& getBeforeText() const;
  const KivWString& getSelectedText() const;
  const KivWString& getAfterText() const;
  const std::vector<float>& getWidths() const { return m_widths; }
  GxActor2DRect* getCaret() const { return m_pCaret; }
  GxActor2DText* getSelectionActor() const { return m_pSelection; }
  GxActor2DText* getBeforeActor() const { return m_pBefore; }
  GxActor2DText* getAfterActor() const { return m_pAfter; }
  GxFont* getFont() const { return m_pFont; }
  bool isFocused() const { return m_focused != 0; }
  int32_t getMaxLength() const { return m_maxLength; }
  const float* getHitRect() const { return m_hitRect; }

 private:
  KivWString& before();
  KivWString& selection();
  KivWString& after();
  float widthAt(int32_t index) const;
  float sumWidths(int32_t from, int32_t count) const;
  // The advance of one character in the font (no kerning); 0 without one.
  float advanceOf(char16_t unit) const;
  void measureAt(int32_t index);
  void eraseWidths(int32_t from, int32_t count);
  // Drops the selection's text and widths; true when there was one.
  bool dropSelection();
  void layout();
  void updateHitRect();
  void queueEvent(const KivWString& name);
  Vector2 localPoint(const KivUIEvent::UIEvent& event) const;
  void handleKey(uint32_t code);
  void clearText(bool announce);

  float m_hitRect[4] = {0, 0, 0, 0};
  uint8_t m_inputLocked = 0;
  GxActor2DText* m_pBefore;
  GxActor2DText* m_pSelection;
  GxActor2DText* m_pAfter;
  GxActor2DRect* m_pCaret;
  std::vector<float> m_widths;
  KivWString m_textValue;
  KivWString m_fontId;
  float m_lineWidth = 0;
  uint8_t m_focused = 0;
  int32_t m_maxLength = 0;
  GxFont* m_pFont = nullptr;
  float m_blinkTime = 0;
  int32_t m_caret = 0;
  int32_t m_dragAnchor = 0;
  int32_t m_dragEnd = 0;
};
