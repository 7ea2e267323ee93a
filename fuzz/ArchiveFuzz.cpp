// The archive reader on arbitrary bytes: header, extension area and entry
// table (EFS::readHeader), lookups in the table, and the folder-listing
// reader over the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "EFS.h"
#include "EFSDir.h"
#include "EFSFile.h"
#include "IOFile.h"
#include "KivList.h"
#include "KivWString.h"
#include "PlatformOutput.h"

namespace {

std::string& scratchPath() {
  static std::string path = [] {
    char pattern[] = "/tmp/kiv-archive-fuzz-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0) close(fd);
    return std::string(pattern);
  }();
  return path;
}

struct Cleanup {
  ~Cleanup() { unlink(scratchPath().c_str()); }
} g_cleanup;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    EFS::initArchiveKey();
    // Damaged archives are logged; the log lines are not the point here.
    Platform::setDebugSink([](const char*, void*) {}, nullptr);
    return true;
  }();
  (void)ready;
  FILE* out = std::fopen(scratchPath().c_str(), "wb");
  if (!out) return 0;
  std::fwrite(data, 1, size, out);
  std::fclose(out);

  const KivWString path(scratchPath().c_str());
  EFS* efs = EFS::readHeader(path);
  if (!efs) return 0;
  MountedEFS mount(efs);
  IOFile* file = new IOFile();
  mount.setFile(file);
  if (!file->open(path, 0)) return 0;
  EFS::Entry entry;
  for (const char* name : {"/~/.", "/a.txt", "/gfx/title.png", "/~/gfx/."}) {
    if (efs->find(name, &entry) >= 0) {
      // The entry's own bytes as a listing, as EFSDir reads them.
      EFSDir dir(new EFSFile(&mount, uint64_t(entry.offset()) * efs->offsetUnit(), entry.size()));
      KivList<KivWString> files, folders;
      dir.list(KivWString("x"), files, &folders, 3);
    }
  }
  // The whole input as a listing file.
  EFSDir whole(new EFSFile(&mount, 0, uint32_t(size)));
  KivList<KivWString> files, folders;
  whole.list(KivWString(""), files, &folders, 3);
  return 0;
}
