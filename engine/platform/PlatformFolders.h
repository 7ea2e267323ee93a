// The per-user folders the program keeps its files in (folder creation is in
// PlatformFile.h).
// Main thread (they read the environment and the working folder).
#pragma once
#include <string>

namespace Platform {

// The application-data folder: $XDG_DATA_HOME, else $HOME/.local/share.
// Variables that are unset, empty or not absolute paths are skipped (a
// relative one would put the saves wherever the program was started). Empty
// when neither gives a folder. No trailing "/".
std::string applicationDataFolder();

// The temporary folder of the texture cache: the per-user $XDG_CACHE_HOME,
// else $HOME/.cache (never a fixed folder in the shared /tmp, which another
// user could plant). Same rules as above; ends in "/" when not empty.
std::string temporaryFolder();

// The working folder, empty when it cannot be had.
std::string workingFolder();

}  // namespace Platform
