// What UI text actors reach that then lives for the whole process: the
// string tables (a text key is looked up) and the font registry (a font is
// found by id). Fuzz targets that make text actors call this once before
// counting their allocations.
#pragma once
#include "GxFontResource.h"
#include "KivWString.h"
#include "StringManager.h"

inline void warmUpUITextSingletons() {
  StringManager::getInstance();
  GxFontResource::findFont(KivWString("Body"), nullptr);
}
