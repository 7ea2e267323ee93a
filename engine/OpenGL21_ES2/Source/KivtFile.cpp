/*
 * Decodes KIVT headers and gives access to the body behind them, either in place or as an unpacked
 * copy. The caller reads a KivtHeader first, works out from it how many bytes the body must hold,
 * and passes both to KivtBody::open().
 */
#include "KivtFile.h"

#include "Decomp.h"
#include "KivLog.h"
#include "Memory.h"

namespace {

uint16_t readU16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t readU32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

bool KivtHeader::matches(const uint8_t* data, uint32_t size) {
  return data && size >= kSize && data[0] == 'K' && data[1] == 'I' && data[2] == 'V' && data[3] == 'T';
}

bool KivtHeader::read(const uint8_t* data, uint32_t size) {
  if (!matches(data, size)) return false;
  const uint16_t format = readU16(data + 4);
  packed = (format & kPackedBit) != 0;
  // A stored 0x2018 gives packed = true and code 24.
  code = uint16_t(format & ~kPackedBit);
  width = readU16(data + 8);
  height = readU16(data + 10);
  offsetX = int16_t(readU16(data + 12));
  offsetY = int16_t(readU16(data + 14));
  imageWidth = readU16(data + 16);
  imageHeight = readU16(data + 18);
  rowLength = readU16(data + 20);
  return true;
}

// Only an unpacked copy is owned here; a plain body belongs to the caller.
KivtBody::~KivtBody() { Memory::free(m_unpacked); }

bool KivtBody::open(const uint8_t* file, uint32_t size, const KivtHeader& header, uint64_t needed) {
  // Needs size >= kSize, which a successful KivtHeader::read() on the same data has established; a
  // smaller size would wrap around.
  const uint32_t available = size - KivtHeader::kSize;
  if (!header.packed) {
    if (available < needed) {
      KIV_LOG("ERROR: KIVT texture refused: the body holds %u of the %llu bytes its header needs", available,
              static_cast<unsigned long long>(needed));
      return false;
    }
    // Points into the caller's buffer, so file must outlive every use of bytes().
    m_bytes = file + KivtHeader::kSize;
    return true;
  }
  const uint32_t unpacked = available >= 4 ? readU32(file + KivtHeader::kSize) : 0;
  if (available < 4 || unpacked != needed) {
    KIV_LOG("ERROR: KIVT texture refused: the packed body unpacks to %u bytes, not the %llu its header needs",
            unpacked, static_cast<unsigned long long>(needed));
    return false;
  }
  m_unpacked = static_cast<uint8_t*>(Memory::allocate(unpacked));
  if (!m_unpacked) {
    KIV_LOG("ERROR: KIVT texture refused: no memory for %u unpacked bytes", unpacked);
    return false;
  }
  // The decoder logs what it found damaged.
  if (!Decomp::decompressPayload(file + KivtHeader::kSize, available, m_unpacked, unpacked)) return false;
  // Set only after decoding succeeded, so a failed first open() leaves bytes() null.
  m_bytes = m_unpacked;
  return true;
}
