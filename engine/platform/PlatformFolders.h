// The per-user folders the program keeps its files in, and folder creation.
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

// Creates one folder level (mode 0777 less the umask). True when it was made
// or already is a folder.
bool createFolder(const std::string& path);
// Creates every missing level of an absolute path, level by level. True when
// the whole path is a folder afterwards.
bool createFolderTree(const std::string& path);

}  // namespace Platform
