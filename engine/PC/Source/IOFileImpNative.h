// A native file behind an IOFile: the platform's file on the UTF-8 path.
// Every operation on a closed file answers 0 / false.
#pragma once
#include <memory>

#include "IOFileImplementation.h"
#include "PlatformFile.h"

class IOFileImpNative : public IOFileImplementation {
 public:
  explicit IOFileImpNative(std::unique_ptr<Platform::File> file) : m_file(std::move(file)) {}
  ~IOFileImpNative() override;

  void close() override;
  uint32_t read(uint32_t size, void* buffer) override;
  uint32_t write(uint32_t size, const void* buffer) override;
  bool seek(uint8_t origin, int32_t offset) override;
  uint32_t tell() override;
  bool eof() override;
  // 0xFFFFFFFF when the end cannot be reached.
  uint32_t size() override;
  bool rename(const std::string& from, const std::string& to) override;
  bool seekAbsolute(uint64_t position) override;
  uint64_t size64() override;

 private:
  std::unique_ptr<Platform::File> m_file;
};
