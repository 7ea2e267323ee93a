/*
 * Draws one string with a font object, either straight from the font or wrapped through a layout
 * the actor owns. Measuring and drawing share a path: fillBuffer copies the cut text to a static
 * buffer, measureBox turns its bounds into a box, and render shifts the drawing by an offset taken
 * from that box, so the point the flags name lands on the origin. m_pLayoutFont records which font
 * object the layout was given; render compares it with the font's present object and makes the
 * layout anew when they differ.
 */
#include "GxActor2DText.h"

#include <algorithm>
#include <string>

#include "FTFont.h"
#include "FTLayout.h"
#include "FTTextureGlyph.h"
#include "GLCheck.h"
#include "GraphicsManager.h"
#include "GxFont.h"
#include "Matrix3D.h"
#include "SaturatingCast.h"
#include "Utf8.h"

namespace {

// Shared by all text actors: the pointer fillBuffer returns holds an actor's text only until the
// next fillBuffer call, on whichever actor.
char16_t g_textBuffer[GxActor2DText::kMaxUnits + 1];

// Indexed by keypad digit, high nibble horizontal and low nibble vertical: 5 gives 0x11 (centre,
// middle), 9 gives 0x20 (right, top).
const uint8_t kAlignmentFlags[10] = {0x00, 0x02, 0x12, 0x22, 0x01, 0x11, 0x21, 0x00, 0x10, 0x20};

}  // namespace

GxActor2DText::GxActor2DText() : GxContextObject(TEXT_LAYOUTS) { m_shaderName = KivWString("DefaultFont"); }

GxActor2DText::~GxActor2DText() { delete m_pLayout; }

GxActor2DText* GxActor2DText::listHead() { return dynamic_cast<GxActor2DText*>(lastOfKind(TEXT_LAYOUTS)); }

GxActor2DText* GxActor2DText::nextInList() const { return dynamic_cast<GxActor2DText*>(previousOfKind()); }

void GxActor2DText::reset() {
  delete m_pLayout;
  m_pLayout = nullptr;
  GxActor2D::reset();
}

void GxActor2DText::setFont(GxFont* font) {
  m_pFont = font;
  FTFont* object = font ? font->getFontObject() : nullptr;
  if (m_pLayout && object) {
    m_pLayout->SetFont(object);
    m_pLayoutFont = object;
  }
}

void GxActor2DText::applyAlignment() {
  const uint8_t horizontal = m_flags >> 4;
  // A high nibble beyond ALIGN_JUSTIFY leaves the layout's alignment as it was, though m_flags
  // keeps the value.
  if (m_pLayout && horizontal <= FTSimpleLayout::ALIGN_JUSTIFY) m_pLayout->SetAlignment(horizontal);
}

void GxActor2DText::setFlags(uint8_t flags) {
  m_flags = flags;
  applyAlignment();
}

void GxActor2DText::setAlignmentIndex(uint8_t index) {
  if (index < 10) setFlags(kAlignmentFlags[index]);
}

void GxActor2DText::makeLayout(FTFont* font) {
  m_pLayout = new FTSimpleLayout;
  applyAlignment();
  m_pLayout->SetFont(font);
  m_pLayoutFont = font;
}

void GxActor2DText::setLayoutMode(uint32_t mode) {
  if (mode == 0) {
    delete m_pLayout;
    m_pLayout = nullptr;
  } else if (mode == 1 && !m_pLayout) {
    // The font object may be null here; render then finds m_pLayoutFont different from the real
    // object and remakes the layout before drawing.
    makeLayout(m_pFont ? m_pFont->getFontObject() : nullptr);
  }
}

float GxActor2DText::getLineLength() const { return m_pLayout ? m_pLayout->GetLineLength() : -1.0f; }

void GxActor2DText::setLineLength(float length) {
  if (m_pLayout) m_pLayout->SetLineLength(length);
}

void GxActor2DText::setLineSpacing(float spacing) {
  if (m_pLayout) m_pLayout->SetLineSpacing(spacing);
}

void GxActor2DText::setScissorRect(float x, float y, float width, float height) {
  m_scissorX = x, m_scissorY = y, m_scissorWidth = width, m_scissorHeight = height;
}

const char16_t* GxActor2DText::fillBuffer() const {
  m_text.copyToBuffer(g_textBuffer, int(kMaxUnits));
  // Written on every call, so a text that fills all 1023 units still ends in a zero.
  g_textBuffer[kMaxUnits] = 0;
  return g_textBuffer;
}

GxActor2DText::TextBox GxActor2DText::measureBox(FTFont* font, const char16_t* text) {
  const FTBBox box = m_pLayout ? m_pLayout->BBox(text) : font->BBox(text);
  // The font's y grows upwards and the box's downwards, so the upper edge is negated into top: Yf
  // from -3 to 12 becomes top -12, bottom 3.
  TextBox b{box.Lower().Xf(), box.Upper().Xf(), -box.Upper().Yf(), -box.Lower().Yf()};
  // Baseline alignment: with top at 0, render's vertical offset is 0 and the baseline stays on the
  // origin.
  if ((m_flags & 0x0F) == 3) {
    b.top = 0;
    b.bottom = font->Descender();
  }
  return b;
}

float GxActor2DText::measureTextWidth(const KivWString& text) {
  FTFont* font = m_pFont ? m_pFont->getFontObject() : nullptr;
  if (!font) return -1.0f;
  // Goes to the font directly, so the width is that of one unwrapped line even with a layout, and
  // the text is not cut to kMaxUnits.
  const std::string utf8 = utf16ToUtf8(text.view());
  const FTBBox box = font->BBox(utf8.c_str());
  return float(box.Upper().X() - box.Lower().X());
}

Vector2 GxActor2DText::getTextExtent() {
  FTFont* font = m_pFont ? m_pFont->getFontObject() : nullptr;
  if (!font) return Vector2(0, 0);
  const TextBox b = measureBox(font, fillBuffer());
  return Vector2(b.right - b.left, b.bottom - b.top);
}

void GxActor2DText::refreshLayoutFont() {
  FTFont* object = m_pFont ? m_pFont->getFontObject() : nullptr;
  if (m_pLayout && m_pFont) {
    m_pLayout->SetFont(object);
    m_pLayoutFont = object;
  }
}

void GxActor2DText::refreshAllLayoutFonts() {
  for (GxActor2DText* actor = listHead(); actor; actor = actor->nextInList()) actor->refreshLayoutFont();
}

void GxActor2DText::render(const Matrix3D& viewProjection) {
  FTFont* font = m_pFont ? m_pFont->getFontObject() : nullptr;
  if (!isVisible() || !font) return;
  // Line length and spacing live only in the layout and are carried over by hand; makeLayout
  // restores the alignment from m_flags.
  if (m_pLayout && m_pLayoutFont != font) {
    const float length = m_pLayout->GetLineLength();
    const float spacing = m_pLayout->GetLineSpacing();
    delete m_pLayout;
    makeLayout(font);
    m_pLayout->SetLineLength(length);
    m_pLayout->SetLineSpacing(spacing);
  }
  const char16_t* text = fillBuffer();
  const TextBox b = measureBox(font, text);
  const uint8_t horizontal = m_flags & 0xF0;
  const uint8_t vertical = m_flags & 0x0F;
  Vector2 offset;
  // For a box from 2 to 102, centre gives -52 and the text runs from -50 to 50. Justify (0x30) is
  // placed like left.
  offset.x = horizontal == 0x10 ? -(b.left + b.right) * 0.5f : horizontal == 0x20 ? -b.right : -b.left;
  offset.y = vertical == 1 ? -(b.top + b.bottom) * 0.5f : vertical == 2 ? -b.bottom : -b.top;

  KIV_GL(glEnable(GL_BLEND));
  KIV_GL(glDisable(GL_DEPTH_TEST));
  if (m_scissor) {
    KIV_GL(glEnable(GL_SCISSOR_TEST));
    GLint viewport[4] = {0, 0, 0, 0};
    KIV_GL(glGetIntegerv(GL_VIEWPORT, viewport));
    // Scales the 1024 by 768 units to the viewport. With a 2048 by 1536 viewport, a centre y of
    // 100 and a height of 50 give a height of 100 pixels starting at 200 - 50 = 150.
    const float sx = float(viewport[2]) / 1024.0f;
    const float sy = float(viewport[3]) / 768.0f;
    const float height = m_scissorHeight * sy;
    KIV_GL(glScissor(saturatingCast<GLint>(float(viewport[0]) + m_scissorX * sx),
                     saturatingCast<GLint>(m_scissorY * sy - height * 0.5f),
                     saturatingCast<GLsizei>(m_scissorWidth * sx), saturatingCast<GLsizei>(height)));
  }
  Matrix2D model;
  getWorldMatrix(model);
  model *= Matrix2D(1, 0, 0, 1, offset.x, offset.y);
  model *= Matrix2D(1, 0, 0, 1, m_textOffset.x, m_textOffset.y);
  GraphicsManager* gm = GraphicsManager::getInstance();
  gm->setModelViewProjection(model, viewProjection, true);
  gm->setTextureEnabled(true);
  KIV_GL(glDisable(GL_DEPTH_TEST));
  gm->setColour(getPackedColour());

  GxGlyphBatch& batch = gm->getGlyphBatch();
  batch.begin(16);
  // Once per draw: a wrapped text draws one character per font call.
  FTTextureGlyph::ResetActiveTexture();
  if (m_pLayout)
    m_pLayout->Render(text, -1, FTPoint(), 0xFFFF);
  else
    font->Render(text, -1, FTPoint(), FTPoint(m_charSpacing.x, m_charSpacing.y, 0), 0xFFFF);
  // Flushed while the scissor test is still on, so that glyphs held in the batch are clipped too.
  batch.flush();
  // The atlases were bound behind the manager's back.
  gm->forgetCurrentTexture();
  if (m_scissor) KIV_GL(glDisable(GL_SCISSOR_TEST));
}
