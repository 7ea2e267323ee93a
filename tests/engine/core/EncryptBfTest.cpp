/*
 * Checks the Blowfish class against known answers and at its edges. The vectors come from a
 * fixture file of hex text; each is deciphered through the byte buffer call decrypt() and
 * enciphered through encryptBlock(), which works on two 32-bit halves. A context needs setKey()
 * before either call, and decrypt() works in place, so the tests pass copies and compare the
 * buffer afterwards. The remaining cases cover independent blocks, bad lengths, wiping and an
 * empty key.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "EncryptBf.h"
#include "TestAssert.h"

namespace {

// Reads two digits per byte, so "0aff" gives 0x0a, 0xff. A single digit left at the end is
// dropped, and std::stoul throws on text that is not hex.
std::vector<uint8_t> fromHex(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

struct Vector {
  std::vector<uint8_t> key, plain, cipher;
};

// Each line holds key, plaintext and ciphertext in hex, separated by blanks; empty lines and lines
// starting with '#' are skipped. A file that cannot be opened gives an empty list, not an error.
std::vector<Vector> loadVectors() {
  std::ifstream in(KIV_TEST_FIXTURES "/blowfish/ecb-vectors.txt");
  std::vector<Vector> vectors;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string key, plain, cipher;
    fields >> key >> plain >> cipher;
    vectors.push_back({fromHex(key), fromHex(plain), fromHex(cipher)});
  }
  return vectors;
}

// The published key/plaintext pairs and the variable-key set (keys of 1 to 24
// bytes), with OpenSSL's ciphertexts.
TEST(EncryptBf, DeciphersThePublishedVectors) {
  const auto vectors = loadVectors();
  // Without this count a missing or shortened fixture file would let the loop below pass with
  // little or nothing checked.
  ASSERT_EQ(vectors.size(), 57u);
  for (const auto& v : vectors) {
    EncryptBf bf;
    bf.setKey(v.key.data(), uint32_t(v.key.size()));
    std::vector<uint8_t> block = v.cipher;
    bf.decrypt(block.data(), 8);
    EXPECT_EQ(block, v.plain) << "key of " << v.key.size() << " bytes";

    // The halves are big-endian: bytes 01 23 45 67 make 0x01234567. decrypt() must use the same
    // order for both directions to agree with one vector.
    uint32_t left =
        uint32_t(v.plain[0]) << 24 | uint32_t(v.plain[1]) << 16 | uint32_t(v.plain[2]) << 8 | v.plain[3];
    uint32_t right =
        uint32_t(v.plain[4]) << 24 | uint32_t(v.plain[5]) << 16 | uint32_t(v.plain[6]) << 8 | v.plain[7];
    bf.encryptBlock(left, right);
    const uint32_t wantLeft =
        uint32_t(v.cipher[0]) << 24 | uint32_t(v.cipher[1]) << 16 | uint32_t(v.cipher[2]) << 8 | v.cipher[3];
    const uint32_t wantRight =
        uint32_t(v.cipher[4]) << 24 | uint32_t(v.cipher[5]) << 16 | uint32_t(v.cipher[6]) << 8 | v.cipher[7];
    EXPECT_EQ(left, wantLeft);
    EXPECT_EQ(right, wantRight);
  }
}

TEST(EncryptBf, BlocksAreDecipheredEachOnItsOwn) {
  const auto vectors = loadVectors();
  // Relies on the fixture file keeping this vector as its last line.
  const Vector& v = vectors.back();  // the 24-byte key
  EncryptBf bf;
  bf.setKey(v.key.data(), uint32_t(v.key.size()));
  std::vector<uint8_t> data;
  // Three equal cipher blocks must give three equal plain blocks; with chaining, the second and
  // third would depend on the block before them.
  for (int i = 0; i < 3; ++i) data.insert(data.end(), v.cipher.begin(), v.cipher.end());
  bf.decrypt(data.data(), uint32_t(data.size()));
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(std::equal(v.plain.begin(), v.plain.end(), data.begin() + 8 * i));
}

TEST(EncryptBf, LengthNotAMultipleOfEightAssertsAndChangesNothing) {
  const auto vectors = loadVectors();
  EncryptBf bf;
  bf.setKey(vectors[0].key.data(), 8);
  std::vector<uint8_t> data(12, 0xA5);
  const std::vector<uint8_t> before = data;
  // 12 & 7 is 4, so the length check fails, and it must do so before the first whole block is
  // touched.
  EXPECT_EQ(assertMessageOf([&] { bf.decrypt(data.data(), 12); }), "Assertion Failed: (len&7)==0");
  EXPECT_EQ(data, before);
  {
    // With the recorder in place the call comes back after the assertion; the data must be
    // unchanged on that path too.
    AssertRecorder recorder;
    bf.decrypt(data.data(), 12);
    EXPECT_EQ(recorder.count(), 1u);
    EXPECT_EQ(data, before);
  }
  // Zero passes the length check, since 0 & 7 is 0, and there is no block to process.
  bf.decrypt(data.data(), 0);
  EXPECT_EQ(data, before);
}

TEST(EncryptBf, WipeZeroesTheContext) {
  EncryptBf bf;
  const uint8_t key[16] = {1, 2, 3};
  bf.setKey(key, 16);
  bf.wipe();
  // Looks at the raw bytes of the whole object, so a member added later but left out of wipe() is
  // caught once it holds something other than zero.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&bf);
  EXPECT_TRUE(std::all_of(bytes, bytes + sizeof(bf), [](uint8_t b) { return b == 0; }));
}

TEST(EncryptBf, EmptyKeyKeepsTheInitialTables) {
  // With unmixed tables the all-zero block enciphers to a fixed value; any
  // key changes it.
  EncryptBf plain, keyed;
  plain.setKey(nullptr, 0);
  const uint8_t key[1] = {0};
  keyed.setKey(key, 1);
  uint32_t l1 = 0, r1 = 0, l2 = 0, r2 = 0;
  plain.encryptBlock(l1, r1);
  keyed.encryptBlock(l2, r2);
  EXPECT_TRUE(l1 != l2 || r1 != r2);
  // Deciphering undoes it under the same tables.
  uint8_t block[8] = {uint8_t(l1 >> 24), uint8_t(l1 >> 16), uint8_t(l1 >> 8), uint8_t(l1),
                      uint8_t(r1 >> 24), uint8_t(r1 >> 16), uint8_t(r1 >> 8), uint8_t(r1)};
  // The halves were written high byte first, as decrypt() reads them, so the block returns to the
  // eight zero bytes it started from.
  plain.decrypt(block, 8);
  for (uint8_t b : block) EXPECT_EQ(b, 0);
}

}  // namespace
