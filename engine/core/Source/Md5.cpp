/*
 * Computes MD5 digests incrementally. update counts the bytes, gathers partial blocks in m_buffer
 * and passes each full 64-byte block to transform, which folds it into m_state. final feeds the
 * padding and the message length through update as well, then writes out the state and resets the
 * context for another message. Blocks must be processed in order, because each one starts from the
 * state the previous one left.
 */
#include "Md5.h"

#include <bit>
#include <cstring>

namespace {

// One constant per step, indexed by the step number from 0 to 63; changing or reordering any entry
// changes the digests.
constexpr uint32_t kSine[64] = {
    0xD76AA478, 0xE8C7B756, 0x242070DB, 0xC1BDCEEE, 0xF57C0FAF, 0x4787C62A, 0xA8304613, 0xFD469501,
    0x698098D8, 0x8B44F7AF, 0xFFFF5BB1, 0x895CD7BE, 0x6B901122, 0xFD987193, 0xA679438E, 0x49B40821,
    0xF61E2562, 0xC040B340, 0x265E5A51, 0xE9B6C7AA, 0xD62F105D, 0x02441453, 0xD8A1E681, 0xE7D3FBC8,
    0x21E1CDE6, 0xC33707D6, 0xF4D50D87, 0x455A14ED, 0xA9E3E905, 0xFCEFA3F8, 0x676F02D9, 0x8D2A4C8A,
    0xFFFA3942, 0x8771F681, 0x6D9D6122, 0xFDE5380C, 0xA4BEEA44, 0x4BDECFA9, 0xF6BB4B60, 0xBEBFBC70,
    0x289B7EC6, 0xEAA127FA, 0xD4EF3085, 0x04881D05, 0xD9D4D039, 0xE6DB99E5, 0x1FA27CF8, 0xC4AC5665,
    0xF4292244, 0x432AFF97, 0xAB9423A7, 0xFC93A039, 0x655B59C3, 0x8F0CCC92, 0xFFEFF47D, 0x85845DD1,
    0x6FA87E4F, 0xFE2CE6E0, 0xA3014314, 0x4E0811A1, 0xF7537E82, 0xBD3AF235, 0x2AD7D2BB, 0xEB86D391,
};

// n must be 1 to 31, since a shift by 32 is undefined for a 32-bit value; the steps pass 4 to 23.
inline uint32_t rotateLeft(uint32_t x, uint32_t n) { return (x << n) | (x >> (32 - n)); }

}  // namespace

void Md5::init() {
  m_count[0] = m_count[1] = 0;
  m_state[0] = 0x67452301;
  m_state[1] = 0xEFCDAB89;
  m_state[2] = 0x98BADCFE;
  m_state[3] = 0x10325476;
}

void Md5::transform(const uint8_t block[64]) {
  uint32_t x[16];
  // The message words are little-endian. memcpy gives that directly on a little-endian machine and
  // also accepts an unaligned block; elsewhere the bytes are assembled by hand.
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(x, block, 64);
  } else {
    for (int i = 0; i < 16; ++i)
      x[i] = uint32_t(block[4 * i]) | (uint32_t(block[4 * i + 1]) << 8) | (uint32_t(block[4 * i + 2]) << 16) |
             (uint32_t(block[4 * i + 3]) << 24);
  }
  uint32_t a = m_state[0], b = m_state[1], c = m_state[2], d = m_state[3];
// Picks bits of c where b is 1 and of d where b is 0, without needing a NOT.
#define F(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define G(b, c, d) ((c) ^ ((d) & ((b) ^ (c))))
#define H(b, c, d) ((b) ^ (c) ^ (d))
#define I(b, c, d) ((c) ^ ((b) | ~(d)))
// Overwrites only its first register. The calls rotate the register names instead of moving
// values, so four steps update a, d, c and b once each.
#define STEP(f, a, b, c, d, x, k, s) (a) = (b) + rotateLeft((a) + f((b), (c), (d)) + (x) + (k), (s))
  STEP(F, a, b, c, d, x[0], kSine[0], 7);
  STEP(F, d, a, b, c, x[1], kSine[1], 12);
  STEP(F, c, d, a, b, x[2], kSine[2], 17);
  STEP(F, b, c, d, a, x[3], kSine[3], 22);
  STEP(F, a, b, c, d, x[4], kSine[4], 7);
  STEP(F, d, a, b, c, x[5], kSine[5], 12);
  STEP(F, c, d, a, b, x[6], kSine[6], 17);
  STEP(F, b, c, d, a, x[7], kSine[7], 22);
  STEP(F, a, b, c, d, x[8], kSine[8], 7);
  STEP(F, d, a, b, c, x[9], kSine[9], 12);
  STEP(F, c, d, a, b, x[10], kSine[10], 17);
  STEP(F, b, c, d, a, x[11], kSine[11], 22);
  STEP(F, a, b, c, d, x[12], kSine[12], 7);
  STEP(F, d, a, b, c, x[13], kSine[13], 12);
  STEP(F, c, d, a, b, x[14], kSine[14], 17);
  STEP(F, b, c, d, a, x[15], kSine[15], 22);
  // Each round reads all 16 words in its own order. For step i this one uses word (5i + 1) mod 16,
  // so step 17 takes 86 mod 16 = 6.
  STEP(G, a, b, c, d, x[1], kSine[16], 5);
  STEP(G, d, a, b, c, x[6], kSine[17], 9);
  STEP(G, c, d, a, b, x[11], kSine[18], 14);
  STEP(G, b, c, d, a, x[0], kSine[19], 20);
  STEP(G, a, b, c, d, x[5], kSine[20], 5);
  STEP(G, d, a, b, c, x[10], kSine[21], 9);
  STEP(G, c, d, a, b, x[15], kSine[22], 14);
  STEP(G, b, c, d, a, x[4], kSine[23], 20);
  STEP(G, a, b, c, d, x[9], kSine[24], 5);
  STEP(G, d, a, b, c, x[14], kSine[25], 9);
  STEP(G, c, d, a, b, x[3], kSine[26], 14);
  STEP(G, b, c, d, a, x[8], kSine[27], 20);
  STEP(G, a, b, c, d, x[13], kSine[28], 5);
  STEP(G, d, a, b, c, x[2], kSine[29], 9);
  STEP(G, c, d, a, b, x[7], kSine[30], 14);
  STEP(G, b, c, d, a, x[12], kSine[31], 20);
  // Word order here is (3i + 5) mod 16: step 33 takes 104 mod 16 = 8.
  STEP(H, a, b, c, d, x[5], kSine[32], 4);
  STEP(H, d, a, b, c, x[8], kSine[33], 11);
  STEP(H, c, d, a, b, x[11], kSine[34], 16);
  STEP(H, b, c, d, a, x[14], kSine[35], 23);
  STEP(H, a, b, c, d, x[1], kSine[36], 4);
  STEP(H, d, a, b, c, x[4], kSine[37], 11);
  STEP(H, c, d, a, b, x[7], kSine[38], 16);
  STEP(H, b, c, d, a, x[10], kSine[39], 23);
  STEP(H, a, b, c, d, x[13], kSine[40], 4);
  STEP(H, d, a, b, c, x[0], kSine[41], 11);
  STEP(H, c, d, a, b, x[3], kSine[42], 16);
  STEP(H, b, c, d, a, x[6], kSine[43], 23);
  STEP(H, a, b, c, d, x[9], kSine[44], 4);
  STEP(H, d, a, b, c, x[12], kSine[45], 11);
  STEP(H, c, d, a, b, x[15], kSine[46], 16);
  STEP(H, b, c, d, a, x[2], kSine[47], 23);
  // Word order here is 7i mod 16: step 49 takes 343 mod 16 = 7.
  STEP(I, a, b, c, d, x[0], kSine[48], 6);
  STEP(I, d, a, b, c, x[7], kSine[49], 10);
  STEP(I, c, d, a, b, x[14], kSine[50], 15);
  STEP(I, b, c, d, a, x[5], kSine[51], 21);
  STEP(I, a, b, c, d, x[12], kSine[52], 6);
  STEP(I, d, a, b, c, x[3], kSine[53], 10);
  STEP(I, c, d, a, b, x[10], kSine[54], 15);
  STEP(I, b, c, d, a, x[1], kSine[55], 21);
  STEP(I, a, b, c, d, x[8], kSine[56], 6);
  STEP(I, d, a, b, c, x[15], kSine[57], 10);
  STEP(I, c, d, a, b, x[6], kSine[58], 15);
  STEP(I, b, c, d, a, x[13], kSine[59], 21);
  STEP(I, a, b, c, d, x[4], kSine[60], 6);
  STEP(I, d, a, b, c, x[11], kSine[61], 10);
  STEP(I, c, d, a, b, x[2], kSine[62], 15);
  STEP(I, b, c, d, a, x[9], kSine[63], 21);
#undef STEP
#undef I
#undef H
#undef G
#undef F
  // The block's result is added to the state it started from, wrapping at 32 bits, rather than
  // replacing it.
  m_state[0] += a;
  m_state[1] += b;
  m_state[2] += c;
  m_state[3] += d;
}

void Md5::update(const void* data, uint32_t length) {
  if (length == 0) return;
  const uint8_t* in = static_cast<const uint8_t*>(data);
  // The fill level of m_buffer is not stored but derived from the byte count, so it must be read
  // before the count grows.
  uint32_t used = m_count[0] & 63;
  const uint32_t before = m_count[0];
  m_count[0] += length;
  // A sum smaller than the old count means the low word wrapped, so one is carried into the high
  // word.
  if (m_count[0] < before) ++m_count[1];
  if (used) {
    // Tops up the pending block first. With 60 bytes held and 10 arriving, 4 complete the block
    // and the other 6 go to the start of m_buffer.
    const uint32_t take = length < 64 - used ? length : 64 - used;
    std::memcpy(m_buffer + used, in, take);
    in += take;
    length -= take;
    used += take;
    // Still short of a block, and all input has been taken; going on would hash a partly filled
    // buffer.
    if (used < 64) return;
    transform(m_buffer);
  }
  for (; length >= 64; in += 64, length -= 64) transform(in);
  if (length) std::memcpy(m_buffer, in, length);
}

void Md5::final(uint8_t digest[16]) {
  // The message length in bits must be taken before update adds the padding to m_count. The three
  // bits shifted out of the low word move into the high one.
  const uint32_t bitsLow = m_count[0] << 3;
  const uint32_t bitsHigh = (m_count[1] << 3) | (m_count[0] >> 29);
  uint8_t tail[72] = {0x80};
  const uint32_t used = m_count[0] & 63;
  // Pads until 8 bytes remain in a block. 3 bytes used gives 53; 60 used leaves no room, so 60
  // bytes run into a second block. The largest case, 56 used, needs 64 + 8 = 72, the size of tail.
  const uint32_t padding = used < 56 ? 56 - used : 120 - used;
  for (int i = 0; i < 4; ++i) {
    tail[padding + i] = uint8_t(bitsLow >> (8 * i));
    tail[padding + 4 + i] = uint8_t(bitsHigh >> (8 * i));
  }
  update(tail, padding + 8);
  // Each state word is written low byte first: 0x67452301 would come out as 01 23 45 67.
  for (int i = 0; i < 16; ++i) digest[i] = uint8_t(m_state[i / 4] >> (8 * (i % 4)));
  init();
}

void Md5::toHexString(const uint8_t digest[16], char out[33]) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (int i = 0; i < 16; ++i) {
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 15];
  }
  out[32] = 0;
}

void Md5::digestOf(const void* data, uint32_t length, uint8_t digest[16]) {
  Md5 md5;
  md5.update(data, length);
  md5.final(digest);
}
