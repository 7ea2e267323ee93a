/*
 * Starts FreeType on the first Instance() call and registers the exit handler in that same call,
 * so it is registered once; a failed start leaves a null handle, which the destructor skips.
 */
#include "FTLibrary.h"

#include <cstdlib>

namespace {

SingletonSlot<FTLibrary> s_library;

void releaseAtExit() { s_library.destroy(); }

}  // namespace

const FTLibrary& FTLibrary::Instance() {
  bool created = false;
  FTLibrary* library = s_library.get(Memory::HEAP_CURRENT, &created);
  if (created) std::atexit(&releaseAtExit);
  return *library;
}

FTLibrary::FTLibrary() {
  m_library = new FT_Library;
  m_error = FT_Init_FreeType(m_library);
  if (m_error) {
    delete m_library;
    m_library = nullptr;
  }
}

FTLibrary::~FTLibrary() {
  if (!m_library) return;
  FT_Done_FreeType(*m_library);
  delete m_library;
  m_library = nullptr;
}
