/*
 * Breaks a text into lines to fit the line length, then draws them or merges their boxes.
 * WrapTextOf walks the text once, measuring through the font, and hands each line to
 * OutputWrapped, which sets the pen's x from the alignment and the free width. Without a bounds
 * pointer RenderSpaceOf then draws the line; with one, only its box is added. All three share
 * m_pen: WrapTextOf moves y down, OutputWrapped restarts x, and RenderSpaceOf advances it. A font
 * must be set first, or nothing is drawn or measured.
 */
#include "FTLayout.h"

#include <cwctype>

#include "FTFont.h"
#include "FTUnicodeStringItr.h"

namespace {

bool isSpace(uint32_t code) { return code && std::iswspace(wint_t(code)); }

}  // namespace

// FTLayout and FTSimpleLayout forward ----------------------------------------

FTLayout::~FTLayout() { delete m_impl; }
FTBBox FTLayout::BBox(const char16_t* text, int len, FTPoint position) {
  return m_impl->BBox(text, len, position);
}
FTBBox FTLayout::BBox(const char* text, int len, FTPoint position) {
  return m_impl->BBox(text, len, position);
}
void FTLayout::Render(const char16_t* text, int len, FTPoint position, int renderMode) {
  m_impl->Render(text, len, position, renderMode);
}
void FTLayout::Render(const char* text, int len, FTPoint position, int renderMode) {
  m_impl->Render(text, len, position, renderMode);
}
int FTLayout::Error() const { return m_impl->Error(); }

FTSimpleLayout::FTSimpleLayout() : FTLayout(new FTSimpleLayoutImpl) {}
// The cast holds because the constructor creates an FTSimpleLayoutImpl.
FTSimpleLayoutImpl* FTSimpleLayout::impl() const { return static_cast<FTSimpleLayoutImpl*>(m_impl); }
void FTSimpleLayout::SetFont(FTFont* font) { impl()->m_currentFont = font; }
FTFont* FTSimpleLayout::GetFont() const { return impl()->m_currentFont; }
void FTSimpleLayout::SetLineLength(float length) { impl()->m_lineLength = length; }
float FTSimpleLayout::GetLineLength() const { return impl()->m_lineLength; }
void FTSimpleLayout::SetAlignment(int alignment) { impl()->m_alignment = alignment; }
int FTSimpleLayout::GetAlignment() const { return impl()->m_alignment; }
void FTSimpleLayout::SetLineSpacing(float spacing) { impl()->m_lineSpacing = spacing; }
float FTSimpleLayout::GetLineSpacing() const { return impl()->m_lineSpacing; }

// FTSimpleLayoutImpl ------------------------------------------------------------

FTBBox FTSimpleLayoutImpl::BBox(const char16_t* text, int len, FTPoint position) {
  FTBBox bounds;
  WrapText(text, len, position, 0, &bounds);
  return bounds;
}

FTBBox FTSimpleLayoutImpl::BBox(const char* text, int len, FTPoint position) {
  FTBBox bounds;
  WrapText(text, len, position, 0, &bounds);
  return bounds;
}

void FTSimpleLayoutImpl::Render(const char16_t* text, int len, FTPoint position, int renderMode) {
  m_pen = FTPoint();
  WrapText(text, len, position, renderMode, nullptr);
}

void FTSimpleLayoutImpl::Render(const char* text, int len, FTPoint position, int renderMode) {
  m_pen = FTPoint();
  WrapText(text, len, position, renderMode, nullptr);
}

void FTSimpleLayoutImpl::WrapText(const char16_t* text, int, FTPoint position, int renderMode,
                                  FTBBox* bounds) {
  WrapTextOf(text, position, renderMode, bounds);
}

void FTSimpleLayoutImpl::WrapText(const char* text, int, FTPoint position, int renderMode, FTBBox* bounds) {
  WrapTextOf(text, position, renderMode, bounds);
}

void FTSimpleLayoutImpl::RenderSpace(const char16_t* text, int len, FTPoint, int renderMode,
                                     float extraSpace) {
  RenderSpaceOf(text, len, renderMode, extraSpace);
}

void FTSimpleLayoutImpl::RenderSpace(const char* text, int len, FTPoint, int renderMode, float extraSpace) {
  RenderSpaceOf(text, len, renderMode, extraSpace);
}

template <class T>
void FTSimpleLayoutImpl::WrapTextOf(const T* text, FTPoint position, int renderMode, FTBBox* bounds) {
  m_pen.Y(0);
  // Set before the early return, so without a font or a text the caller gets the invalid box.
  if (bounds) *bounds = FTBBox::Invalid();
  if (!m_currentFont || !text) return;
  const T* lineStart = text;
  const T* lastBreak = text;
  const T* previous = text;
  uint32_t previousCode = 0;
  // Widths within the current line: nextStart sums the advances so far, breakWidth reaches up to
  // lastBreak, and wordLength sums the advances since the last space, the part that moves down
  // when the line breaks there.
  float nextStart = 0, breakWidth = 0, currentWidth = 0, wordLength = 0;
  // Positions counted from lineStart, of the current character and of the one to break at.
  int charCount = 0, breakCharCount = 0;
  const float lineStep = m_currentFont->LineHeight() * m_lineSpacing;

  for (FTUnicodeStringItr<T> it(text); !it.atEnd(); ++it, ++charCount) {
    const T* here = it.position();
    const uint32_t code = *it;
    const FTBBox glyph = m_currentFont->BBox(here, 1);
    const float glyphWidth = float(glyph.Upper().X() - glyph.Lower().X());
    float advance = m_currentFont->Advance(here, 1);
    const float previousWidth = currentWidth;
    // The last glyph counts with its box width, not its advance, so blank room after it does not
    // force a break.
    currentWidth = nextStart + glyphWidth;
    nextStart += advance;

    if (currentWidth > m_lineLength || code == '\n') {
      if (charCount == 0) {
        // The break would fall before the line: a newline here is an empty
        // line, a glyph wider than the line a line of its own.
        if (code != '\n') OutputWrapped(here, 0, position, renderMode, m_lineLength - glyphWidth, bounds);
        lineStart = lastBreak = it.nextPosition();
        m_pen.Y(m_pen.Y() - lineStep);
        nextStart = wordLength = currentWidth = breakWidth = 0;
        // The loop's increment turns this into 0 for the next line's first character.
        charCount = -1;
        previous = here;
        previousCode = code;
        continue;
      }
      // With no later space to break at, or at a newline, the line ends with the previous
      // character. An overflowing character then opens the next line; a newline takes no room
      // there, so its advance is dropped.
      if (lastBreak == lineStart || code == '\n') {
        lastBreak = previous;
        breakCharCount = charCount - 1;
        breakWidth = previousWidth;
        wordLength = 0;
        if (code == '\n') advance = 0;
      }
      const float remaining = m_lineLength - breakWidth;
      // Steps over the break character and a newline right after it, taking each off charCount. In
      // "ab\nc" the newline is at 2 and the break at 1: 2 - 1 - 1 - 1 = -1, so the loop puts c at
      // 0.
      FTUnicodeStringItr<T> after(lastBreak);
      ++after;
      --charCount;
      if (*after == '\n') {
        ++after;
        --charCount;
      }
      OutputWrapped(lineStart, breakCharCount, position, renderMode, remaining, bounds);
      lineStart = lastBreak = after.position();
      m_pen.Y(m_pen.Y() - lineStep);
      // The part of the word already passed moves down with the current character. Take "aaa
      // bbbb", a length of 50, glyphs and advances of 10 and a space with an empty box: the second
      // b would reach 60, the break is at 3 with width 30, and the new line starts with nextStart
      // at 20.
      nextStart = wordLength + advance;
      wordLength += advance;
      currentWidth = wordLength + advance;
      charCount -= breakCharCount;
    } else if (isSpace(code)) {
      wordLength = 0;
      lastBreak = here;
      breakCharCount = charCount;
      // In a run of spaces only the first sets breakWidth while lastBreak moves on to the last, so
      // the alignment ignores the extra spaces at a line's end.
      if (here == text || !isSpace(previousCode)) breakWidth = currentWidth;
    } else {
      wordLength += advance;
    }
    previous = here;
    previousCode = code;
  }

  const float remaining = m_lineLength - currentWidth;
  // The last line of a justified paragraph is left aligned.
  const int alignment = m_alignment;
  // OutputWrapped reads the alignment from the member, so it is switched for this one call and
  // then restored.
  if (alignment == FTSimpleLayout::ALIGN_JUSTIFY) m_alignment = FTSimpleLayout::ALIGN_LEFT;
  OutputWrapped(lineStart, -1, position, renderMode, remaining, bounds);
  m_alignment = alignment;
}

template <class T>
void FTSimpleLayoutImpl::OutputWrapped(const T* text, int len, FTPoint, int renderMode, float remaining,
                                       FTBBox* bounds) {
  float extra = 0;
  // With 30 pixels free, a centred line starts at 15 and a right-aligned one at 30; a justified
  // line starts at 0 and has 30 to share out.
  switch (m_alignment) {
    case FTSimpleLayout::ALIGN_CENTER:
      m_pen.X(remaining / 2);
      break;
    case FTSimpleLayout::ALIGN_RIGHT:
      m_pen.X(remaining);
      break;
    case FTSimpleLayout::ALIGN_JUSTIFY:
      m_pen.X(0);
      extra = remaining;
      break;
    default:
      m_pen.X(0);
      break;
  }
  if (!bounds) {
    RenderSpaceOf(text, len, renderMode, extra);
    return;
  }
  FTBBox line = m_currentFont->BBox(text, len);
  // Nothing is drawn here, so the box is moved to the pen by hand and widened by the room that
  // justifying would fill.
  line = FTBBox(line.Lower() + m_pen, line.Upper() + m_pen + FTPoint(extra, 0, 0));
  // The first line replaces the invalid starting box; later lines are merged into it.
  if (bounds->IsValid())
    *bounds |= line;
  else
    *bounds = line;
}

template <class T>
void FTSimpleLayoutImpl::RenderSpaceOf(const T* text, int len, int renderMode, float extraSpace) {
  float space = 0;
  if (extraSpace > 0) {
    int runEnds = 0;
    uint32_t previous = 0;
    FTUnicodeStringItr<T> it(text);
    // Here len is the index of the last character, which is included: 0 covers one character and a
    // negative len runs to the terminator.
    for (int i = 0; !it.atEnd() && (len < 0 || i <= len); ++it, ++i) {
      if (i > 0 && !isSpace(*it) && isSpace(previous)) ++runEnds;
      previous = *it;
    }
    // Each run of spaces gets the same share, whatever its length: "a b  c" has two runs, so 30
    // extra pixels give 15 each. Spaces at the end are not counted, as no character follows them.
    if (runEnds > 0) space = extraSpace / float(runEnds);
  }
  uint32_t previous = 0;
  FTUnicodeStringItr<T> it(text);
  for (int i = 0; !it.atEnd() && (len < 0 || i <= len); ++it, ++i) {
    // Must be the same test as in the counting loop, or the shares would not add up to extraSpace.
    if (i > 0 && !isSpace(*it) && isSpace(previous)) m_pen.X(m_pen.X() + space);
    // Passing the character at its place in the text lets the font see the one after it and kern
    // towards it.
    m_pen = m_currentFont->Render(it.position(), 1, m_pen, FTPoint(), renderMode);
    previous = *it;
  }
}
