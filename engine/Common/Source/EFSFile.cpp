/*
 * Presents one byte range of an archive as a file of its own. Each object keeps its own position,
 * while the IOFile underneath is shared by all files of the mount.
 */
#include "EFSFile.h"

#include "EFS.h"
#include "IOFile.h"

void EFSFile::close() { m_mount = nullptr; }

uint32_t EFSFile::read(uint32_t count, void* buffer) {
  if (!m_mount || m_position >= int64_t(m_size)) return 0;
  const uint64_t left = m_size - uint64_t(m_position);
  const uint32_t want = count < left ? count : uint32_t(left);
  if (want == 0) return 0;
  // Without the lock, another thread could move the shared file between this seek and the read.
  ScopedLock lock(&m_mount->mutex());
  IOFile* file = m_mount->file();
  if (!file->seekAbsolute(m_start + uint64_t(m_position))) return 0;
  const uint32_t got = file->read(want, buffer);
  m_position += got;
  return got;
}

bool EFSFile::seek(uint8_t origin, int32_t offset) {
  int64_t to = offset;
  if (origin == 1)
    to = int64_t(m_size) + offset;
  else if (origin == 2)
    to = m_position + offset;
  // With size 100, origin 1 and offset -10 give 90, and offset 10 stops at 100.
  m_position = to < 0 ? 0 : (to > int64_t(m_size) ? int64_t(m_size) : to);
  return true;
}

bool EFSFile::seekAbsolute(uint64_t position) {
  m_position = position > m_size ? int64_t(m_size) : int64_t(position);
  return true;
}
