// The input of a script fuzz target read step by step: bytes and
// little-endian 16-bit words, 0 once the input is used up.
#pragma once
#include <cstddef>
#include <cstdint>

class Script {
 public:
  Script(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  bool done() const { return m_at >= m_size; }
  uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  uint16_t word() { return uint16_t(byte() | byte() << 8); }

 private:
  const uint8_t* m_data;
  size_t m_size;
  size_t m_at = 0;
};
