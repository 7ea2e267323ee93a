/*
 * Applies a character size to a FreeType face and converts the 26.6 fixed-point metrics to pixels
 * by dividing by 64. Height and Width go back through the stored face pointer, so the face must
 * stay open while they are used.
 */
#include "FTSize.h"

bool FTSize::CharSize(FT_Face* face, uint32_t pointSize, uint32_t xRes, uint32_t yRes) {
  if (!face || !*face) {
    m_error = FT_Err_Invalid_Face_Handle;
    return false;
  }
  if (m_face == face && m_size == pointSize && m_xRes == xRes && m_yRes == yRes) {
    m_error = 0;
    return true;
  }
  m_error = FT_Set_Char_Size(*face, 0, FT_F26Dot6(pointSize) * 64, xRes, yRes);
  if (m_error) return false;
  m_face = face;
  m_size = pointSize;
  m_xRes = xRes;
  m_yRes = yRes;
  m_ftSize = (*face)->size;
  return true;
}

float FTSize::Ascender() const { return m_ftSize ? float(m_ftSize->metrics.ascender) / 64.0f : 0.0f; }

float FTSize::Descender() const { return m_ftSize ? float(m_ftSize->metrics.descender) / 64.0f : 0.0f; }

float FTSize::Height() const {
  if (!m_ftSize) return 0.0f;
  const FT_Face face = *m_face;
  // The box is in font units: 2400 units high at 2048 per em and a y_ppem of 32 gives 2400 * 32 /
  // 2048 = 37.5 pixels. Zero units per em would divide by zero.
  if (FT_IS_SCALABLE(face) && face->units_per_EM)
    return float(face->bbox.yMax - face->bbox.yMin) *
           (float(m_ftSize->metrics.y_ppem) / float(face->units_per_EM));
  return float(m_ftSize->metrics.height) / 64.0f;
}

float FTSize::Width() const {
  if (!m_ftSize) return 0.0f;
  const FT_Face face = *m_face;
  if (FT_IS_SCALABLE(face) && face->units_per_EM)
    return float(face->bbox.xMax - face->bbox.xMin) *
           (float(m_ftSize->metrics.x_ppem) / float(face->units_per_EM));
  return float(m_ftSize->metrics.max_advance) / 64.0f;
}
