// The 2D actor that draws one string in a font: a single line, or a wrapped
// paragraph through an owned FTSimpleLayout (layout mode 1). It aligns the
// text box to its origin by its flags (high nibble horizontal: 0x00 left,
// 0x10 centre, 0x20 right, 0x30 justify; low nibble vertical: 0 top,
// 1 middle, 2 bottom, 3 baseline), can clip to a scissor rectangle (1024 by
// 768 units), and measures text for its owners. Texts are measured and drawn
// cut to their first 1023 units.
//
// Every live text actor is a text-layout context object (newest first in
// listHead/nextInList): after the fonts were made again, each layout is given
// its font's new object. A text actor must not be drawn or measured after the
// font resource of its font is gone. Main thread only.
#pragma once
#include <cstdint>

#include "GxActor2D.h"
#include "GxContextObject.h"
#include "KivWString.h"
#include "Vector2.h"

class FTFont;
class FTSimpleLayout;
class GxFont;

class GxActor2DText : public GxActor2D, public GxContextObject {
 public:
  static constexpr unsigned kMaxUnits = 1023;

  GxActor2DText();
  ~GxActor2DText() override;

  // Deletes the layout, then the GxActor2D reset.
  void reset() override;
  // Nothing when invisible or without a font object.
  void render(const Matrix3D& viewProjection) override;

  KivWString& getText() { return m_text; }
  GxFont* getFont() const { return m_pFont; }
  // With a layout and a font object, the layout takes it at once.
  void setFont(GxFont* font);
  uint8_t getFlags() const { return m_flags; }
  // With a layout, its alignment follows the high nibble (0x00 to 0x30).
  void setFlags(uint8_t flags);
  // Indexes 0 to 9 pick the flags as a numeric keypad (1-3 bottom, 4-6
  // middle, 7-9 top; 0 top left); others are ignored.
  void setAlignmentIndex(uint8_t index);
  // 0: single line (the layout is deleted); 1: wrapped (a layout is made
  // when there is none); other modes do nothing.
  void setLayoutMode(uint32_t mode);
  FTSimpleLayout* getLayout() const { return m_pLayout; }
  // -1 without a layout.
  float getLineLength() const;
  // Without a layout these do nothing.
  void setLineLength(float length);
  void setLineSpacing(float spacing);
  void setTextOffset(const Vector2& offset) { m_textOffset = offset; }
  // Added between characters of single-line text only.
  void setCharSpacing(const Vector2& spacing) { m_charSpacing = spacing; }
  void setScissorEnabled(bool enabled) { m_scissor = enabled ? 1 : 0; }
  // x is the left edge, y the vertical centre.
  void setScissorRect(float x, float y, float width, float height);

  // The width of the text's box in the font, -1 without a font object.
  float measureTextWidth(const KivWString& text);
  // The width and height of the text box; (0, 0) without a font object. With
  // baseline alignment the height is the font's descender.
  Vector2 getTextExtent();

  // Every text actor with a font and a layout gives the layout its font's
  // current object.
  static void refreshAllLayoutFonts();
  static GxActor2DText* listHead();
  GxActor2DText* nextInList() const;

 private:
  struct TextBox {
    float left, right, top, bottom;
  };
  void rebuildContextObject() override { refreshLayoutFont(); }
  void refreshLayoutFont();
  void makeLayout(FTFont* font);
  void applyAlignment();
  // Copies the text (cut) into the process-wide buffer.
  const char16_t* fillBuffer() const;
  TextBox measureBox(FTFont* font, const char16_t* text);

  KivWString m_text;
  GxFont* m_pFont = nullptr;
  uint8_t m_flags = 0;
  FTSimpleLayout* m_pLayout = nullptr;
  Vector2 m_textOffset{0, 0};
  Vector2 m_charSpacing{0, 0};
  uint8_t m_scissor = 0;
  float m_scissorX = 0, m_scissorY = 0, m_scissorWidth = 0, m_scissorHeight = 0;
  FTFont* m_pLayoutFont = nullptr;
};
