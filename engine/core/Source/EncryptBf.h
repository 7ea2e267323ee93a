// The Blowfish block cipher, used by the engine only to decipher (the packed
// archive's entry table and enciphered XML files). The context is plain data
// with no allocation: callers keep it on the stack and wipe() it as soon as
// they have finished. Any thread may use its own context.
#pragma once
#include <cstdint>

class EncryptBf {
 public:
  // Loads the initial tables and runs the key schedule over a key of 1 to 56
  // bytes (longer keys use their first 72 bytes as the schedule reaches them).
  // A length of 0 leaves the initial tables unmixed by a key.
  void setKey(const void* key, uint32_t length);
  // One encipherment of the block (left, right).
  void encryptBlock(uint32_t& left, uint32_t& right) const;
  // Deciphers `data` in place, 8 bytes at a time, each block on its own (no
  // chaining), halves big-endian. A length that is not a multiple of 8 raises
  // "Assertion Failed: (len&7)==0" and deciphers nothing.
  void decrypt(void* data, uint32_t length) const;
  // The inverse of decrypt, for the tools that make enciphered data (the
  // engine itself enciphers nothing). Same length rule and assertion.
  void encrypt(void* data, uint32_t length) const;
  // Overwrites the whole context with zeros (a store the compiler keeps).
  void wipe();

 private:
  void decryptBlock(uint32_t& left, uint32_t& right) const;
  uint32_t round(uint32_t x) const;

  uint32_t m_p[18];
  uint32_t m_s[4][256];
};
