/*
 * Forwards file operations to a platform file, which close drops, and loads whole files into heap
 * memory. The KivWString overloads convert the path to UTF-8 and call the std::string ones.
 */
#include "IOFileImpNative.h"

#include <cstdint>

#include "IOFile.h"
#include "KivLog.h"
#include "KivWString.h"
#include "Memory.h"

IOFileImpNative::~IOFileImpNative() { close(); }

void IOFileImpNative::close() { m_file.reset(); }

uint32_t IOFileImpNative::read(uint32_t size, void* buffer) {
  return m_file ? uint32_t(m_file->read(buffer, size)) : 0;
}

uint32_t IOFileImpNative::write(uint32_t size, const void* buffer) {
  return m_file ? uint32_t(m_file->write(buffer, size)) : 0;
}

bool IOFileImpNative::seek(uint8_t origin, int32_t offset) {
  // The range check must precede the cast, since only 0 to 2 are accepted as a SeekOrigin.
  return m_file && origin < 3 && m_file->seek(offset, Platform::SeekOrigin(origin));
}

uint32_t IOFileImpNative::tell() { return m_file ? uint32_t(m_file->tell()) : 0; }

bool IOFileImpNative::eof() { return !m_file || m_file->eof(); }

uint32_t IOFileImpNative::size() {
  const uint64_t total = size64();
  // A 5 GiB file answers 0xFFFFFFFF here; size64 gives its real length.
  return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(total);
}

uint64_t IOFileImpNative::size64() {
  if (!m_file) return 0xFFFFFFFFu;
  // The length is found by seeking to the end, so the position is saved first and put back
  // afterwards for the caller's next read or write.
  const int64_t at = m_file->tell();
  if (at < 0 || !m_file->seek(0, Platform::SEEK_FROM_END)) return 0xFFFFFFFFu;
  const int64_t end = m_file->tell();
  m_file->seek(at, Platform::SEEK_FROM_START);
  return end < 0 ? 0xFFFFFFFFu : uint64_t(end);
}

bool IOFileImpNative::seekAbsolute(uint64_t position) {
  // A larger position would turn negative in the signed offset.
  return m_file && position <= uint64_t(INT64_MAX) &&
         m_file->seek(int64_t(position), Platform::SEEK_FROM_START);
}

bool IOFileImpNative::rename(const std::string& from, const std::string& to) {
  return Platform::renameFile(from.c_str(), to.c_str());
}

IOFileImplementation* IOFileImplementation::openNative(const std::string& path, uint8_t mode) {
  // Indexed by mode: 0 reads, 1 creates or empties the file, 2 reads and writes a file that must
  // exist.
  static const char* const kModes[3] = {"rb", "wb", "r+b"};
  if (mode > 2) return nullptr;
  SetHeap heap(Memory::HEAP_GENERAL);
  std::unique_ptr<Platform::File> file = Platform::openFile(path.c_str(), kModes[mode]);
  return file ? new IOFileImpNative(std::move(file)) : nullptr;
}

IOFileImplementation* IOFileImplementation::openNative(const KivWString& path, uint8_t mode) {
  return openNative(toNativeUtf8(path), mode);
}

// Returns a 16-byte aligned buffer that passes to the caller, or null with size 0.
void* IOFileImplementation::loadNative(const std::string& path, uint32_t& size) {
  SetHeap heap(Memory::HEAP_GENERAL);
  size = 0;
  std::unique_ptr<Platform::File> file = Platform::openFile(path.c_str(), "rb");
  uint64_t fileSize = 0;
  if (!file || !Platform::fileSize(path.c_str(), fileSize)) {
    KIV_LOG("Error: Can't find the file \"%s\".", path.c_str());
    return nullptr;
  }
  // Shader source gets a terminating zero that size does not count: 100 bytes of text take a
  // buffer of 101, with size 100 and buffer[100] = 0.
  const uint32_t extra = IOFile::isShaderSourcePath(path) ? 1 : 0;
  // A buffer of 4 GiB or more cannot be described by the u32 size.
  uint8_t* buffer =
      fileSize + extra <= 0xFFFFFFFFu
          ? static_cast<uint8_t*>(Memory::allocateArray(size_t(fileSize + extra), 16, Memory::HEAP_CURRENT))
          : nullptr;
  if (!buffer) {
    KIV_LOG("Error: Not enough memory.");
    return nullptr;
  }
  const size_t got = fileSize ? file->read(buffer, size_t(fileSize)) : 0;
  // Reading nothing is a failure only if the file has bytes; an empty file loads as a buffer with
  // size 0.
  if (got == 0 && fileSize != 0) {
    Memory::free(buffer);
    KIV_LOG("Error: Failed to load file into memory.");
    return nullptr;
  }
  // The count read, not the length on disk, so that the caller sees only bytes that were filled
  // in.
  size = uint32_t(got);
  if (extra) buffer[got] = 0;
  return buffer;
}

void* IOFileImplementation::loadNative(const KivWString& path, uint32_t& size) {
  return loadNative(toNativeUtf8(path), size);
}
