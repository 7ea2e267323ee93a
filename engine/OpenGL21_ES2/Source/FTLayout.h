// Paragraph layout on the fonts: FTLayout is the interface, FTSimpleLayout
// wraps a text at a line length (breaking at white space), aligns each line
// left, centred, right or justified and spaces lines by the font's line
// height times a line spacing. Lines start at the layout's origin and go
// down (y up, as the fonts draw); the position arguments are not used.
// Wrapping reads each text to its terminating 0 whatever len says. Each
// class forwards to its implementation. Main thread only.
#pragma once
#include "FTPoint.h"

class FTFont;
class FTLayoutImpl;
class FTSimpleLayoutImpl;

class FTLayout {
 public:
  virtual ~FTLayout();
  FTLayout(const FTLayout&) = delete;
  FTLayout& operator=(const FTLayout&) = delete;

  virtual FTBBox BBox(const char16_t* text, int len = -1, FTPoint position = FTPoint());
  virtual FTBBox BBox(const char* text, int len = -1, FTPoint position = FTPoint());
  virtual void Render(const char16_t* text, int len = -1, FTPoint position = FTPoint(),
                      int renderMode = 0xFFFF);
  virtual void Render(const char* text, int len = -1, FTPoint position = FTPoint(), int renderMode = 0xFFFF);
  virtual int Error() const;

 protected:
  explicit FTLayout(FTLayoutImpl* impl) : m_impl(impl) {}
  FTLayoutImpl* m_impl;
};

class FTLayoutImpl {
 public:
  FTLayoutImpl() = default;
  virtual ~FTLayoutImpl() = default;
  FTLayoutImpl(const FTLayoutImpl&) = delete;
  FTLayoutImpl& operator=(const FTLayoutImpl&) = delete;

  virtual FTBBox BBox(const char16_t* text, int len, FTPoint position) = 0;
  virtual FTBBox BBox(const char* text, int len, FTPoint position) = 0;
  virtual void Render(const char16_t* text, int len, FTPoint position, int renderMode) = 0;
  virtual void Render(const char* text, int len, FTPoint position, int renderMode) = 0;
  int Error() const { return m_error; }

 protected:
  FTPoint m_pen;
  int m_error = 0;
};

class FTSimpleLayout : public FTLayout {
 public:
  enum Alignment { ALIGN_LEFT = 0, ALIGN_CENTER = 1, ALIGN_RIGHT = 2, ALIGN_JUSTIFY = 3 };

  // No font, line length 100, left aligned, line spacing 1.
  FTSimpleLayout();
  // Not owned; without a font nothing is measured or drawn.
  void SetFont(FTFont* font);
  FTFont* GetFont() const;
  void SetLineLength(float length);
  float GetLineLength() const;
  void SetAlignment(int alignment);
  int GetAlignment() const;
  void SetLineSpacing(float spacing);
  float GetLineSpacing() const;

 private:
  FTSimpleLayoutImpl* impl() const;
};

class FTSimpleLayoutImpl : public FTLayoutImpl {
 public:
  FTBBox BBox(const char16_t* text, int len, FTPoint position) override;
  FTBBox BBox(const char* text, int len, FTPoint position) override;
  void Render(const char16_t* text, int len, FTPoint position, int renderMode) override;
  void Render(const char* text, int len, FTPoint position, int renderMode) override;
  // Draws len + 1 characters of one line from the pen, the extra width
  // spread over the ends of its white-space runs.
  virtual void RenderSpace(const char16_t* text, int len, FTPoint position, int renderMode, float extraSpace);
  virtual void RenderSpace(const char* text, int len, FTPoint position, int renderMode, float extraSpace);
  // Lays the text out line by line: into bounds when given, else drawn.
  virtual void WrapText(const char16_t* text, int len, FTPoint position, int renderMode, FTBBox* bounds);
  virtual void WrapText(const char* text, int len, FTPoint position, int renderMode, FTBBox* bounds);

  FTFont* m_currentFont = nullptr;
  float m_lineLength = 100.0f;
  int m_alignment = FTSimpleLayout::ALIGN_LEFT;
  float m_lineSpacing = 1.0f;

 private:
  template <class T>
  void WrapTextOf(const T* text, FTPoint position, int renderMode, FTBBox* bounds);
  template <class T>
  void OutputWrapped(const T* text, int len, FTPoint position, int renderMode, float remaining,
                     FTBBox* bounds);
  template <class T>
  void RenderSpaceOf(const T* text, int len, int renderMode, float extraSpace);
};
