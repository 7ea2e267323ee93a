// The character size last applied to a FreeType face, and the size metrics in
// pixels (72 dpi: a point is a pixel). Every metric is 0 before a size was
// applied. Main thread only.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>

class FTSize {
 public:
  FTSize() = default;
  virtual ~FTSize() = default;

  // FT_Set_Char_Size(face, 0, size * 64, xres, yres) unless face, size and
  // both resolutions are the ones stored; false (Error() set) on failure,
  // which keeps the stored values.
  bool CharSize(FT_Face* face, uint32_t pointSize, uint32_t xRes, uint32_t yRes);
  uint32_t CharSize() const { return m_size; }

  float Ascender() const;
  float Descender() const;
  // For a scalable face the face box's extent scaled to the size, else the
  // size's height (width: its largest advance).
  float Height() const;
  float Width() const;
  FT_Error Error() const { return m_error; }

 private:
  FT_Face* m_face = nullptr;
  FT_Size m_ftSize = nullptr;
  uint32_t m_size = 0;
  uint32_t m_xRes = 0;
  uint32_t m_yRes = 0;
  FT_Error m_error = 0;
};
