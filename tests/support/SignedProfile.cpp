/*
 * Hashes the key's bytes before the text's, then appends the digest in hex to the unchanged text.
 */
#include "SignedProfile.h"

#include "Md5.h"

std::string profileDigest(const std::string& text, const std::string& key) {
  Md5 md5;
  md5.update(key.data(), static_cast<uint32_t>(key.size()));
  md5.update(text.data(), static_cast<uint32_t>(text.size()));
  uint8_t digest[16];
  md5.final(digest);
  // 32 digits and one spare byte for a terminator.
  char hex[33];
  Md5::toHexString(digest, hex);
  return std::string(hex, 32);
}

std::string signedProfile(const std::string& text, const std::string& key) {
  return text + profileDigest(text, key);
}
