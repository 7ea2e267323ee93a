// The engine's own texture file, "KIVT" (little-endian):
//   0 "KIVT"; 4 u16 format code (bit 0x2000: the body is LZ-packed); 6 unused;
//   8 u16 width, 10 u16 height of the stored pixels; 12 i16 image offset x,
//   14 i16 image offset y; 16 u16 image width, 18 u16 image height; 20 u16
//   row length in pixels (codes 24 and RGBA); 22 unused; 24 the body.
// Codes: 24 palettised (256 RGBA entries, then one index byte per pixel),
// 40-43 PVRTC, 50 ETC1, 51 ETC1 with its alpha plane first, any other RGBA.
// A packed body is u32 U, then LZ blocks that unpack to U bytes.
#pragma once
#include <cstdint>

struct KivtHeader {
  static constexpr uint32_t kSize = 24;
  static constexpr uint16_t kPackedBit = 0x2000;
  static constexpr uint16_t kPalettised = 24;

  uint16_t code = 0;  // without the packed bit
  bool packed = false;
  uint16_t width = 0;
  uint16_t height = 0;
  int16_t offsetX = 0;
  int16_t offsetY = 0;
  uint16_t imageWidth = 0;
  uint16_t imageHeight = 0;
  uint16_t rowLength = 0;

  // True when the data is at least a header and begins with "KIVT".
  static bool matches(const uint8_t* data, uint32_t size);
  // Reads the fields; false when the data is no KIVT header.
  bool read(const uint8_t* data, uint32_t size);
  bool isPVRTC() const { return code >= 40 && code <= 43; }
  bool isETC1() const { return code == 50 || code == 51; }
  bool isRGBA() const { return !isPVRTC() && !isETC1() && code != kPalettised; }
};

// The body of a KIVT file, unpacked when it is packed. open() refuses, with
// one log line, a body that is shorter than `needed` bytes (or, packed, whose
// U is not `needed` or whose blocks are damaged).
class KivtBody {
 public:
  KivtBody() = default;
  ~KivtBody();
  KivtBody(const KivtBody&) = delete;
  KivtBody& operator=(const KivtBody&) = delete;

  bool open(const uint8_t* file, uint32_t size, const KivtHeader& header, uint64_t needed);
  const uint8_t* bytes() const { return m_bytes; }

 private:
  const uint8_t* m_bytes = nullptr;
  uint8_t* m_unpacked = nullptr;
};
