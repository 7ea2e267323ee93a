/*
 * Enciphers texts of several lengths and deciphers them with the build's key, expecting the text
 * back, filled up with spaces to whole blocks of 8 bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncryptBf.h"
#include "ExmlCipher.h"
#include "KivBuildSettings.h"

namespace {

TEST(ExmlCipher, DeciphersWithTheBuildKeyToTheTextPaddedWithSpaces) {
  for (const std::string& text :
       {std::string("<a/>"), std::string("<root>12345678</root>"), std::string(16, 'x'), std::string()}) {
    const std::vector<uint8_t> plain(text.begin(), text.end());
    std::vector<uint8_t> data = ExmlCipher::encipher(plain);
    ASSERT_EQ(data.size() % 8, 0u);
    // Rounded up to a multiple of 8: 4 bytes become 8, 21 become 24, while 16 and 0 stay.
    ASSERT_EQ(data.size(), (text.size() + 7) / 8 * 8);
    if (!text.empty()) {
      EXPECT_NE(data, plain);
    }
    EncryptBf bf;
    bf.setKey(KIV_XML_KEY, 17);
    bf.decrypt(data.data(), uint32_t(data.size()));
    bf.wipe();
    EXPECT_EQ(std::string(data.begin(), data.end()), text + std::string(data.size() - text.size(), ' '));
  }
}

}  // namespace
