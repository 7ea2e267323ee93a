// The archive reader on arbitrary bytes: header, extension area and entry
// table (EFS::readHeader), lookups in the table, and the folder-listing
// reader over the same bytes. Then the bytes as the listing files of a well
// formed archive ("/", "/a", "/b"), walked through folders as IODir does.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "EFS.h"
#include "EFSDir.h"
#include "EFSFile.h"
#include "EncryptBf.h"
#include "IOFile.h"
#include "KivList.h"
#include "KivBuildSettings.h"
#include "KivWString.h"
#include "Md5.h"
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

void putLittle(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Header, three entries (unit 1) that all name the same data, the data.
std::vector<uint8_t> archiveOfListings(const uint8_t* data, size_t size) {
  const char* names[] = {"/~/.", "/~/a/.", "/~/b/."};
  std::vector<std::array<uint8_t, 16>> entries;
  for (const char* name : names) {
    uint8_t digest[16];
    Md5::digestOf(name, uint32_t(std::strlen(name)), digest);
    std::array<uint8_t, 16> entry{};
    std::memcpy(entry.data(), digest + 8, 8);
    putLittle(entry.data() + 8, 76 + 16 * 3);
    putLittle(entry.data() + 12, uint32_t(size));
    entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return std::memcmp(a.data(), b.data(), 8) < 0; });
  std::vector<uint8_t> archive(76 + 16 * 3);
  const uint8_t salt[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  std::memcpy(archive.data() + 48, salt, 16);
  putLittle(archive.data() + 64, 1);
  putLittle(archive.data() + 68, 3);
  uint8_t archiveKey[32], key[16];
  EFS::deriveArchiveKey(KIV_ARCHIVE_PASSPHRASE, archiveKey);
  EFS::deriveCipherKey(salt, archiveKey, key);
  EncryptBf bf;
  bf.setKey(key, 16);
  for (size_t i = 0; i < entries.size(); ++i) {
    bf.encrypt(entries[i].data(), 16);
    std::memcpy(archive.data() + 76 + 16 * i, entries[i].data(), 16);
  }
  archive.insert(archive.end(), data, data + size);
  return archive;
}

void walk(IODirImplementation& dir, const KivWString& path, int depth) {
  KivList<KivWString> files, folders;
  dir.list(path, files, &folders, 3);
  if (depth == 3) return;
  int opened = 0;
  for (const KivWString& folder : folders) {
    if (++opened > 8) break;
    if (IODirImplementation* child = dir.open(folder)) {
      walk(*child, folder, depth + 1);
      delete child;
    }
  }
}

void writeScratch(const uint8_t* data, size_t size) {
  FILE* out = std::fopen(scratchPath().c_str(), "wb");
  if (!out) return;
  std::fwrite(data, 1, size, out);
  std::fclose(out);
}

void walkListings(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> archive = archiveOfListings(data, size);
  writeScratch(archive.data(), archive.size());
  const KivWString path(scratchPath().c_str());
  EFS* efs = EFS::readHeader(path);
  if (!efs) __builtin_trap();  // a well-formed archive
  MountedEFS mount(efs);
  IOFile* file = new IOFile();
  mount.setFile(file);
  EFS::Entry entry;
  if (!file->open(path, 0) || efs->find("/~/.", &entry) < 0) __builtin_trap();
  EFSDir root(new EFSFile(&mount, uint64_t(entry.offset()) * efs->offsetUnit(), entry.size()));
  walk(root, KivWString(""), 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    EFS::initArchiveKey();
    // Damaged archives are logged; the log lines are not the point here.
    Platform::setDebugSink([](const char*, void*) {}, nullptr);
    return true;
  }();
  (void)ready;
  walkListings(data, size);
  writeScratch(data, size);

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
