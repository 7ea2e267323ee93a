/*
 * Copies the buffer by its size, keeping embedded zeros, then releases it with Memory::free.
 */
#include "LoadedText.h"

#include "IOFile.h"
#include "Memory.h"

std::string loadedText(const std::string& name) {
  uint32_t size = 0;
  void* buffer = IOFile::loadFile(KivWString(name.c_str()), size);
  if (!buffer) return "<null>";
  std::string out(static_cast<char*>(buffer), size);
  Memory::free(buffer);
  return out;
}
