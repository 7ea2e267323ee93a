/*
 * Checks the MD5 digest against known values and checks that the incremental interface agrees with
 * the one-call form. Data goes through update in pieces of any tested size, final writes 16 bytes
 * and resets the object, and toHexString turns those bytes into upper-case text. The lengths
 * tested sit around the 64-byte block and its padding, where buffering mistakes show.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "Md5.h"

namespace {

std::string hexOf(const std::string& text) {
  uint8_t digest[16];
  Md5::digestOf(text.data(), uint32_t(text.size()), digest);
  // Sixteen bytes make 32 hex digits, plus the terminating zero that the conversion to std::string
  // depends on.
  char hex[33];
  Md5::toHexString(digest, hex);
  return hex;
}

TEST(Md5, Rfc1321SuiteInUpperCase) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "D41D8CD98F00B204E9800998ECF8427E"},
      {"a", "0CC175B9C0F1B6A831C399E269772661"},
      {"abc", "900150983CD24FB0D6963F7D28E17F72"},
      {"message digest", "F96B697D7CB7938D525A2F31AAF161D0"},
      {"abcdefghijklmnopqrstuvwxyz", "C3FCD3D76192E4007DFB496CCA67E13B"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "D174AB98D277D9F5A5611C2C9F419D9F"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57EDF4A22BE3C955AC49DA2E2107B67A"},
  };
  for (const auto& c : cases) EXPECT_EQ(hexOf(c.input), c.digest) << c.input;
}

// The second digest equals that of empty input, so one object can hash several messages in turn
// without a separate reset.
TEST(Md5, FinalReinitialisesSoASecondFinalIsTheEmptyDigest) {
  Md5 md5;
  md5.update("abc", 3);
  uint8_t first[16], second[16];
  md5.final(first);
  md5.final(second);
  char hex[33];
  Md5::toHexString(first, hex);
  EXPECT_STREQ(hex, "900150983CD24FB0D6963F7D28E17F72");
  Md5::toHexString(second, hex);
  EXPECT_STREQ(hex, "D41D8CD98F00B204E9800998ECF8427E");
}

TEST(Md5, PiecesGiveTheSameDigestAsOneCall) {
  std::string input;
  // Since 7 is odd, the low byte runs through all 256 values before repeating, so misplaced or
  // repeated pieces change the digest.
  for (int i = 0; i < 1000; ++i) input.push_back(char(i * 7 + 3));
  uint8_t whole[16];
  Md5::digestOf(input.data(), uint32_t(input.size()), whole);
  // Around the block size, 63 and 65 make pieces straddle block ends at shifting offsets, while 64
  // fills blocks exactly.
  for (uint32_t piece : {1u, 63u, 64u, 65u}) {
    Md5 md5;
    for (size_t at = 0; at < input.size(); at += piece) {
      const uint32_t n = uint32_t(std::min<size_t>(piece, input.size() - at));
      md5.update(input.data() + at, n);
      // An empty update with a null pointer must leave the running state unchanged.
      md5.update(nullptr, 0);
    }
    uint8_t pieces[16];
    md5.final(pieces);
    EXPECT_EQ(0, std::memcmp(whole, pieces, 16)) << "pieces of " << piece;
  }
}

TEST(Md5, PaddingBoundaries) {
  // Lengths around the 56-byte padding edge, against digests from md5sum.
  const struct {
    size_t length;
    const char* digest;
  } cases[] = {
      {55, "EF1772B6DFF9A122358552954AD0DF65"},
      {56, "3B0C8AC703F828B04C6C197006D17218"},
      {57, "652B906D60AF96844EBD21B674F35E93"},
      {64, "014842D480B571495A4A0363793F7367"},
  };
  for (const auto& c : cases) EXPECT_EQ(hexOf(std::string(c.length, 'a')), c.digest) << c.length;
}

}  // namespace
