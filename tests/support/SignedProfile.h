// Settings files as the game signs them, for fixtures: the text followed by
// the 32 upper-case hexadecimal digits of MD5(key, text).
#pragma once
#include <string>

#include "KivBuildSettings.h"

// The 32 digits alone.
std::string profileDigest(const std::string& text, const std::string& key = KIV_SETTINGS_DIGEST_KEY);
// text + profileDigest(text, key).
std::string signedProfile(const std::string& text, const std::string& key = KIV_SETTINGS_DIGEST_KEY);
