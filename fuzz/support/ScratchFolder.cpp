/*
 * Makes one uniquely named folder per process on first use and writes inputs into it as files; a
 * static object's destructor deletes it at normal exit.
 */
#include "ScratchFolder.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <unistd.h>

namespace {

struct Folder {
  std::string path;
  Folder() {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/kiv-fuzz-XXXXXX";
    // mkdtemp replaces the X's in place, so pattern then holds the real name; if it fails, path
    // stays empty and nothing is removed.
    if (mkdtemp(pattern.data())) path = pattern + "/";
  }
  ~Folder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

Folder& folder() {
  static Folder f;
  return f;
}

}  // namespace

const std::string& scratchFolder() { return folder().path; }

std::string writeScratchFile(const std::string& name, const uint8_t* data, size_t size) {
  const std::string path = scratchFolder() + name;
  if (FILE* out = std::fopen(path.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
  }
  return path;
}
