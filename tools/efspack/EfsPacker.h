// Writes packed archives in the layout the engine's EFS reads: the header,
// the entry table sorted by the deciphered first block (the low half of the
// MD5 digest of each normalised name), both halves of every entry enciphered
// under the archive's key, file data aligned to the offset unit, and a
// listing file for every folder (the root included). Tooling for the demo
// data and for test fixtures; any thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "KivBuildSettings.h"

namespace EfsPacker {

struct File {
  // Relative to the archive's root, "/" or "\" separated; listed with its
  // case as given, looked up in normalised form.
  std::string name;
  std::vector<uint8_t> data;
  // Test fixtures: an entry whose offset is 0 ("not there"), or whose size
  // field claims more than the data.
  bool zeroOffset = false;
  uint32_t extraSize = 0;
};

struct Options {
  std::string passphrase = KIV_ARCHIVE_PASSPHRASE;
  uint8_t salt[16] = {0x4B, 0x69, 0x76, 0x20, 0x61, 0x72, 0x63, 0x68,
                      0x69, 0x76, 0x65, 0x20, 0x73, 0x61, 0x6C, 0x74};
  uint32_t unit = 16;          // offset unit U (at least 1)
  uint32_t extensionSize = 0;  // bytes of the skipped extension area
  bool listings = true;        // write a listing file for every folder
};

// The archive bytes; false with `error` set when two names share a digest
// half or are the same name once normalised (files or folders differing only
// in letter case or "\" / "/"), a name is too long or empty, or the sizes do
// not fit the format. A listing file given in `files` replaces the packer's.
bool pack(const std::vector<File>& files, const Options& options, std::vector<uint8_t>& archive,
          std::string& error);

// Reads every file under `folder` (names beginning with "." left out, links
// not followed) and writes the archive to `out`.
bool packFolder(const std::string& folder, const std::string& out, const Options& options,
                std::string& error);

// The listing file of one folder: records for `children` (name, is-folder).
std::vector<uint8_t> listing(const std::vector<std::pair<std::string, bool>>& children);

}  // namespace EfsPacker
