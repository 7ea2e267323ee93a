// Enciphers XML text into the ".exml" form the engine deciphers: Blowfish,
// each 8-byte block on its own, under the build's XML key. Tooling; any
// thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "KivBuildSettings.h"

namespace ExmlCipher {

// The text padded with spaces to a multiple of 8 bytes (white space after
// the root element is still well-formed XML), then enciphered.
std::vector<uint8_t> encipher(const std::vector<uint8_t>& text, const std::string& key = KIV_XML_KEY);

}  // namespace ExmlCipher
