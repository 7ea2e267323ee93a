/*
 * Builds the wider back-end calls from the primitive read, write and seek, splitting values by
 * shifts so the file bytes do not depend on the host's byte order.
 */
#include "IOFileImplementation.h"

uint32_t IOFileImplementation::writeByte(uint8_t value) { return write(1, &value); }

uint32_t IOFileImplementation::writeShort(uint16_t value) {
  const uint8_t bytes[2] = {uint8_t(value), uint8_t(value >> 8)};
  return write(2, bytes);
}

uint32_t IOFileImplementation::writeInt(uint32_t value) {
  const uint8_t bytes[4] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16), uint8_t(value >> 24)};
  return write(4, bytes);
}

bool IOFileImplementation::readExact(uint32_t size, void* buffer) { return read(size, buffer) == size; }

bool IOFileImplementation::seekAbsolute(uint64_t position) {
  // seek() takes a signed 32-bit offset: 0x7FFFFFFF still passes, 0x80000000 would turn negative.
  if (position > 0x7FFFFFFFu) return false;
  return seek(0, int32_t(position));
}

bool IOFileImplementation::existsNative(const KivWString& path) {
  IOFileImplementation* file = openNative(path, 0);
  if (!file) return false;
  file->close();
  delete file;
  return true;
}
