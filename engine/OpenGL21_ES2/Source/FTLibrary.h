// The process's one FreeType library handle, made on first use and released
// at process exit. Main thread only.
#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include "SingletonSlot.h"

class FTLibrary {
 public:
  // Creates the library on first call (FT_Init_FreeType) and registers its
  // release at exit.
  static const FTLibrary& Instance();
  // The handle, null when FreeType could not be started (Error() says why).
  const FT_Library* GetLibrary() const { return m_library; }
  FT_Error Error() const { return m_error; }

 private:
  friend class SingletonSlot<FTLibrary>;
  FTLibrary();
  ~FTLibrary();
  FTLibrary(const FTLibrary&) = delete;
  FTLibrary& operator=(const FTLibrary&) = delete;

  FT_Library* m_library = nullptr;
  FT_Error m_error = 0;
};
