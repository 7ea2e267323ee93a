// The back end of an IOFile: a native file (IOFileImpNative) or a file inside
// a mounted archive (EFSFile). Not shared between threads.
#pragma once
#include <cstdint>
#include <string>

class KivWString;

class IOFileImplementation {
 public:
  virtual ~IOFileImplementation() = default;
  virtual void close() = 0;
  // Bytes actually transferred.
  virtual uint32_t read(uint32_t size, void* buffer) = 0;
  virtual uint32_t write(uint32_t size, const void* buffer) = 0;
  // write() of one, two or four bytes, low byte first.
  virtual uint32_t writeByte(uint8_t value);
  virtual uint32_t writeShort(uint16_t value);
  virtual uint32_t writeInt(uint32_t value);
  // Origin 0 from the beginning, 1 from the end, 2 from the current position.
  virtual bool seek(uint8_t origin, int32_t offset) = 0;
  virtual uint32_t tell() = 0;
  virtual bool eof() = 0;
  virtual uint32_t size() = 0;
  // True when read() returned exactly `size`.
  virtual bool readExact(uint32_t size, void* buffer);
  virtual bool isUsable() { return true; }
  // False here: only native files can be renamed. Native paths (UTF-8).
  virtual bool rename(const std::string& from, const std::string& to) { return false; }
  // Positioning and size in 64 bits, for archives larger than 2 GiB. The base
  // goes through seek() and size() and refuses what they cannot express.
  virtual bool seekAbsolute(uint64_t position);
  virtual uint64_t size64() { return size(); }

  // Opens a native file (mode 0 "rb", 1 "wb", 2 "r+b") under the General
  // heap; null when it does not open or the mode is unknown. The path is
  // used as it stands: UTF-8 with "/" as the separator, or an engine name
  // whose "\" are turned into "/".
  static IOFileImplementation* openNative(const std::string& path, uint8_t mode);
  static IOFileImplementation* openNative(const KivWString& path, uint8_t mode);
  // True when a native file opens for reading at path.
  static bool existsNative(const KivWString& path);
  // Whole native file into a buffer of the engine allocator (alignment 16,
  // current heap; one extra 0 byte after shader sources), released with
  // Memory::free. Null and a log line when it cannot be found or read; an
  // empty file gives a valid buffer and size 0; a short read reports the bytes
  // actually read. Paths as for openNative.
  static void* loadNative(const std::string& path, uint32_t& size);
  static void* loadNative(const KivWString& path, uint32_t& size);
};
