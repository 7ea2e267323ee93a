// A file inside a mounted archive. Reads clamp to the file's size and hold
// the mount's mutex across the seek and the read, so threads may read
// different archived files at once; an EFSFile itself is not shared.
#pragma once
#include <cstdint>

#include "IOFileImplementation.h"

class MountedEFS;

class EFSFile : public IOFileImplementation {
 public:
  EFSFile(MountedEFS* mount, uint64_t start, uint32_t size) : m_mount(mount), m_start(start), m_size(size) {}

  // Forgets the mount; reads answer 0 afterwards.
  void close() override;
  uint32_t read(uint32_t count, void* buffer) override;
  // Archives are read-only: writes nothing.
  uint32_t write(uint32_t size, const void* buffer) override { return 0; }
  // Origin 1 from the end, 2 from the current position, any other from the
  // start; the result is clamped to 0..size; always true.
  bool seek(uint8_t origin, int32_t offset) override;
  uint32_t tell() override { return uint32_t(m_position); }
  bool eof() override { return m_position >= int64_t(m_size); }
  uint32_t size() override { return m_size; }
  bool seekAbsolute(uint64_t position) override;

  MountedEFS* mount() const { return m_mount; }

 private:
  MountedEFS* m_mount;
  int64_t m_position = 0;
  uint64_t m_start;
  uint32_t m_size;
};
