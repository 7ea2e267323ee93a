// The MD5 message digest (RFC 1321). Plain data with no allocation: callers
// keep the context on the stack. Any thread may use its own context.
#pragma once
#include <cstdint>

class Md5 {
 public:
  Md5() { init(); }

  // Zero byte count, initial state.
  void init();
  // Adds `length` bytes; length 0 does nothing.
  void update(const void* data, uint32_t length);
  // Pads, writes the 16-byte digest and re-initialises the context.
  void final(uint8_t digest[16]);

  // 32 upper-case hexadecimal digits, high nibble first, and a terminating 0.
  static void toHexString(const uint8_t digest[16], char out[33]);

  // Convenience: the digest of one buffer.
  static void digestOf(const void* data, uint32_t length, uint8_t digest[16]);

 private:
  void transform(const uint8_t block[64]);

  uint8_t m_buffer[64];
  uint32_t m_count[2];  // bytes hashed, low word first
  uint32_t m_state[4];
};
