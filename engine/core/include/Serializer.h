// The interface that serialize() streams through: two-way for bytes and an
// XML writer. The engine holds no implementation; callers bring their own.
#pragma once
#include <cstdint>

class Serializer {
 public:
  virtual ~Serializer() = default;
  // True when the stream writes (objects give their data), false when it
  // reads (objects take data).
  virtual bool isWriting() = 0;
  // Transfers *count bytes to or from buffer.
  virtual void bytes(uint32_t* count, void* buffer) = 0;
  // Transfers one 32-bit value.
  virtual void u32(uint32_t* value) = 0;
  // XML writing; reading streams ignore these.
  virtual void beginElement(const char* name) = 0;
  virtual void endElement() = 0;
  virtual void attribute(const char* name, const char* value) = 0;
};
