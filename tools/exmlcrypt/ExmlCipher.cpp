/*
 * Pads XML text to whole cipher blocks and enciphers it with Blowfish.
 */
#include "ExmlCipher.h"

#include "EncryptBf.h"

namespace ExmlCipher {

std::vector<uint8_t> encipher(const std::vector<uint8_t>& text, const std::string& key) {
  std::vector<uint8_t> out = text;
  // 13 bytes grow to 16; 16 stay 16.
  out.resize((out.size() + 7) / 8 * 8, ' ');
  EncryptBf bf;
  bf.setKey(key.data(), uint32_t(key.size()));
  bf.encrypt(out.data(), uint32_t(out.size()));
  bf.wipe();
  return out;
}

}  // namespace ExmlCipher
