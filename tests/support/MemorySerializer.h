// A byte-stream Serializer over a std::vector, for streaming round trips, and
// an XML-writing one that records elements and attributes as text.
#pragma once
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "Serializer.h"

// The direction is fixed by the constructor: a writer appends to m_data, a reader consumes it from
// m_pos. The element and attribute calls go to m_xml alone and leave the bytes untouched.
class MemorySerializer : public Serializer {
 public:
  // A writer.
  MemorySerializer() : m_writing(true) {}
  // A reader over bytes (e.g. those of a writer).
  explicit MemorySerializer(std::vector<uint8_t> bytes) : m_writing(false), m_data(std::move(bytes)) {}

  bool isWriting() override { return m_writing; }
  void bytes(uint32_t* count, void* buffer) override {
    if (m_writing) {
      const auto* p = static_cast<const uint8_t*>(buffer);
      m_data.insert(m_data.end(), p, p + *count);
    } else {
      // Takes no more than what is left, so m_pos never passes the end. The flag stays set after
      // the first short read, and *count is not changed.
      const size_t n = std::min<size_t>(*count, m_data.size() - m_pos);
      if (n) std::memcpy(buffer, m_data.data() + m_pos, n);
      m_pos += n;
      m_shortRead |= n < *count;
    }
  }
  void u32(uint32_t* value) override {
    uint32_t count = 4;
    uint8_t b[4];
    if (m_writing) {
      // Lowest byte first on any host: 0x01020304 is stored as 04 03 02 01.
      for (int i = 0; i < 4; ++i) b[i] = static_cast<uint8_t>(*value >> (8 * i));
      bytes(&count, b);
    } else {
      // Bytes that a short read does not fill count as zero: a lone 05 reads as 5 with shortRead()
      // true.
      std::memset(b, 0, 4);
      bytes(&count, b);
      *value = b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
    }
  }
  // The bracket closes at once, so attributes follow it: element A with x = 1 is recorded as <A>
  // x="1"</>. Values are not escaped.
  void beginElement(const char* name) override { m_xml += std::string("<") + name + ">"; }
  void endElement() override { m_xml += "</>"; }
  void attribute(const char* name, const char* value) override {
    m_xml += std::string(" ") + name + "=\"" + value + "\"";
  }

  const std::vector<uint8_t>& data() const { return m_data; }
  const std::string& xml() const { return m_xml; }
  bool shortRead() const { return m_shortRead; }

 private:
  bool m_writing;
  std::vector<uint8_t> m_data;
  size_t m_pos = 0;
  bool m_shortRead = false;
  std::string m_xml;
};
