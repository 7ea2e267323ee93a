#include "IOFileImpNative.h"

#include <cstdint>

#include "IOFile.h"
#include "KivLog.h"
#include "KivWString.h"
#include "Memory.h"
#include "PlatformFile.h"

IOFileImpNative::~IOFileImpNative() { close(); }

void IOFileImpNative::close() {
  if (m_file) fclose(m_file);
  m_file = nullptr;
}

uint32_t IOFileImpNative::read(uint32_t size, void* buffer) {
  return m_file && size ? uint32_t(fread(buffer, 1, size, m_file)) : 0;
}

uint32_t IOFileImpNative::write(uint32_t size, const void* buffer) {
  return m_file && size ? uint32_t(fwrite(buffer, 1, size, m_file)) : 0;
}

bool IOFileImpNative::seek(uint8_t origin, int32_t offset) {
  static const int kOrigins[3] = {SEEK_SET, SEEK_END, SEEK_CUR};
  return m_file && origin < 3 && Platform::seekFile(m_file, offset, kOrigins[origin]);
}

uint32_t IOFileImpNative::tell() { return m_file ? uint32_t(Platform::tellFile(m_file)) : 0; }

bool IOFileImpNative::eof() { return !m_file || feof(m_file) != 0; }

uint32_t IOFileImpNative::size() {
  const uint64_t total = size64();
  return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(total);
}

uint64_t IOFileImpNative::size64() {
  if (!m_file) return 0xFFFFFFFFu;
  const int64_t at = Platform::tellFile(m_file);
  if (at < 0 || !Platform::seekFile(m_file, 0, SEEK_END)) return 0xFFFFFFFFu;
  const int64_t end = Platform::tellFile(m_file);
  Platform::seekFile(m_file, at, SEEK_SET);
  return end < 0 ? 0xFFFFFFFFu : uint64_t(end);
}

bool IOFileImpNative::seekAbsolute(uint64_t position) {
  return m_file && position <= uint64_t(INT64_MAX) && Platform::seekFile(m_file, int64_t(position), SEEK_SET);
}

bool IOFileImpNative::rename(const KivWString& from, const KivWString& to) {
  return Platform::renameFile(KivWStringToChar(toNativePath(from)).c_str(), KivWStringToChar(toNativePath(to)).c_str());
}

IOFileImplementation* IOFileImplementation::openNative(const KivWString& path, uint8_t mode) {
  static const char* const kModes[3] = {"rb", "wb", "r+b"};
  if (mode > 2) return nullptr;
  SetHeap heap(Memory::HEAP_GENERAL);
  FILE* file = Platform::openFile(KivWStringToChar(toNativePath(path)).c_str(), kModes[mode]);
  return file ? new IOFileImpNative(file) : nullptr;
}

void* IOFileImplementation::loadNative(const KivWString& path, uint32_t& size) {
  SetHeap heap(Memory::HEAP_GENERAL);
  size = 0;
  const KivWStringToChar utf8(toNativePath(path));
  FILE* file = Platform::openFile(utf8.c_str(), "rb");
  uint64_t fileSize = 0;
  if (!file || !Platform::fileSize(utf8.c_str(), fileSize)) {
    if (file) fclose(file);
    KIV_LOG("Error: Can't find the file \"%s\".", utf8.c_str());
    return nullptr;
  }
  const uint32_t extra = IOFile::isShaderSourcePath(path) ? 1 : 0;
  // A buffer of 4 GiB or more cannot be described by the u32 size.
  uint8_t* buffer = fileSize + extra <= 0xFFFFFFFFu
                        ? static_cast<uint8_t*>(Memory::allocateArray(size_t(fileSize + extra), 16, Memory::HEAP_CURRENT))
                        : nullptr;
  if (!buffer) {
    KIV_LOG("Error: Not enough memory.");
    fclose(file);
    return nullptr;
  }
  const size_t got = fileSize ? fread(buffer, 1, size_t(fileSize), file) : 0;
  if (got == 0 && fileSize != 0) {
    Memory::free(buffer);
    KIV_LOG("Error: Failed to load file into memory.");
    fclose(file);
    return nullptr;
  }
  size = uint32_t(got);
  if (extra) buffer[got] = 0;
  fclose(file);
  return buffer;
}
