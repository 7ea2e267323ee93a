// UIActorText: the UI actor that shows one text through an owned
// GxActor2DText (its transform parent is this actor, so the text moves,
// turns and scales with it; its colour follows this actor's colour). The
// "text" value is a string-table key, a literal after a leading "$", or
// empty; a key no table holds shows as "#key#". A marquee can be enabled in
// code: a text wider than its box is shown cut short with "..." and, every
// 25 seconds, scrolled through once. Buttons derive from it. Main thread
// only.
#pragma once
#include <cstdint>

#include "UIActor.h"

class GxActor2DText;

class UIActorText : public UIActor {
 public:
  UIActorText();
  // Clears the text attributes (as reset does), then deletes the text actor
  // (which leaves its 2D layer).
  ~UIActorText() override;

  KIV_CLASS_ID(UIActorText)
  // When w is writing: element "UIActor" with "class" = the class name,
  // then writeAttributes.
  void serialize(Serializer& w) override;
  // Text flags back to -1, font id and text value empty, then UIActor's.
  // The text actor's text and the marquee stay.
  void reset() override;
  // UIActor's update, then the marquee (see the .cpp).
  void update(float dt) override;
  // The actor's and the text actor's visibility.
  void setVisible(bool visible) override;
  void setBlendMode(uint8_t mode) override;
  void setColorBlend(uint8_t mode) override;
  // Copies the actor's alpha, then its whole colour, into the text actor.
  void colorChanged() override;

  const char* getClassName() const override { return "UIActorText"; }
  int getActorType() const override { return 1; }
  GxActor2D* getGxActor() override;
  // Re-inserts the text actor before next's drawable (at the end without).
  void addToLayer(UILayer* layer, UIActor* next) override;
  // UIActor's, then the text actor joins the layer's GxLayer2D.
  void setLayer(UILayer* layer) override;
  // While the marquee is on, its base position (where the text rests
  // unscrolled); else the UI position.
  Vector2 getPosition() const override;
  // UIActor's; then a "textLineLength" given is worked out again against the
  // parent's floored width.
  void relayout() override;
  // The text actor leaves the layer's GxLayer2D, then UIActor's.
  bool detach() override;

  // The table of the .cpp, else UIActor's.
  bool setAttribute(const UIAttribute& attribute) override;
  // Null raises "NULL pointer passet to UIActorText::setAttribute" and gives
  // false.
  bool setAttribute(const UIAttribute* attribute);
  // UIActor's; then, only with a text value: "text", "textColor" (this
  // actor's colour as "%d,%d,%d,%d"), "textFont" (when set), "textFlags"
  // (when not negative).
  void writeAttributes(Serializer& w) override;

  // Stores the value, resolves it (literal, key or empty) and gives the
  // result to the text actor.
  void setText(const KivWString& value);
  const KivWString& getTextValue() const { return m_textValue; }
  // The text the text actor holds now (resolved, maybe cut or scrolled).
  KivWString& getDisplayedText();
  // The resolved text (the marquee's full text).
  const KivWString& getShownText() const { return m_shownText; }
  // The drawable as a text actor (getGxActor gives it as a GxActor2D).
  GxActor2DText* getTextActor() const { return m_pText; }
  // The raw flags byte to the text actor (high nibble horizontal, low
  // nibble vertical); the stored "textFlags" value does not change.
  void setTextFlags(uint8_t flags);
  int32_t getStoredTextFlags() const { return m_textFlags; }
  const KivWString& getFontId() const { return m_fontId; }
  // The text actor's colour bytes; setTextColor sets them (and its
  // children's) without touching this actor's colour: the next colorChanged
  // overwrites them.
  const uint8_t* getTextColor() const;
  void setTextColor(const uint8_t* rgba);

  // Starts the marquee: offset 0, the speed (units per second), the clip
  // rectangle (x, 768 - y, boxWidth, boxHeight) at the UI position (x, y),
  // which becomes the base position; the box width kept is boxWidth - 4 (at
  // least 0). The wait (6 s on a fresh actor) is not touched.
  void enableMarquee(float speed, int32_t boxWidth, int32_t boxHeight);
  // Switching from forced to not forced waits 25 s before the next pass.
  void setMarqueeForced(bool forced);
  bool isMarqueeOn() const { return m_marqueeOn != 0; }
  bool isScrolling() const { return m_scrolling != 0; }
  float getMarqueeWait() const { return m_marqueeWait; }
  float getScrollOffset() const { return m_scrollOffset; }

 protected:
  // "class" = getClassName() inside a "UIActor" element.
  void serializeAs(Serializer& w);

 private:
  void setLineLengthFrom(const KivWString& text);
  // The longest start of the shown text that fits the box with "...", and
  // the shown text's width: each kept until the text, the font (or its font
  // object) or the box change.
  const KivWString& cutText();
  float shownWidth();
  const void* fontObject() const;
  void scrollStep(float dt, float width);

  KivWString m_lineLengthText;
  uint8_t m_lineLengthSet = 0;
  GxActor2DText* m_pText;
  KivWString m_textValue;
  KivWString m_fontId;
  int32_t m_textFlags = -1;
  uint8_t m_marqueeOn = 0;
  KivWString m_shownText;
  Vector2 m_marqueeBase{0, 0};
  float m_scrollOffset = 0;
  float m_boxWidth = 0;
  float m_scrollSpeed = 0;
  uint8_t m_marqueeForced = 0;
  float m_marqueeWait = 6.0f;
  int32_t m_scrolling = 0;
  // The cut text, the shown text's width and the font objects they were
  // measured in.
  KivWString m_cutText;
  bool m_cutValid = false;
  const void* m_cutFont = nullptr;
  // Whether the text actor holds the cut text (else the shown text).
  bool m_showsCut = false;
  float m_shownWidth = 0;
  bool m_widthValid = false;
  const void* m_widthFont = nullptr;
};

// "text" = value, "textColor" = "%d,%d,%d,%d" of rgba, "textFont" = fontId
// when not empty.
void writeUITextAttributes(Serializer& w, const KivWString& value, const uint8_t* rgba,
                           const KivWString& fontId);
// name = "%d" of value.
void writeUIInt(Serializer& w, const char* name, int value);

// A colour from a "textColor" value: three or four numbers, each rounded
// and held to 0..255 (NaN 0), alpha 255 with three; false (rgba untouched)
// for any other count.
bool parseUITextColor(const UIAttribute& attribute, uint8_t rgba[4]);
