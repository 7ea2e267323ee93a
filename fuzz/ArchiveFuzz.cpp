// The archive reader on arbitrary bytes: header, extension area and entry
// table (EFS::readHeader), the bytes mounted as an archive with every file
// its listings name read through EFS::loadFile and EFS::openArchived, and the
// folder-listing reader over the same bytes. Then the bytes as the listing
// files of a well formed archive ("/", "/a", "/b"), walked and read the same
// way. Archives live in memory files (memfd), not on disk.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <sys/mman.h>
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
#include "Memory.h"
#include "ResolvedPath.h"

namespace {

// A file in memory that the engine opens by path like any other.
class MemoryFile {
 public:
  explicit MemoryFile(const char* name) : m_fd(memfd_create(name, MFD_CLOEXEC)) {
    if (m_fd < 0) std::abort();
    m_path = "/proc/self/fd/" + std::to_string(m_fd);
  }
  void write(const uint8_t* data, size_t size) {
    if (ftruncate(m_fd, 0) != 0 || (size && pwrite(m_fd, data, size, 0) != ssize_t(size))) std::abort();
  }
  KivWString path() const { return KivWString(m_path.c_str()); }

 private:
  int m_fd;
  std::string m_path;
};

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

// Every file and folder the listings name, depth first from the root (a
// few levels and a bounded number of names: listings may name themselves).
void collect(IODirImplementation& dir, const KivWString& path, int depth, std::vector<KivWString>& names) {
  KivList<KivWString> files, folders;
  dir.list(path, files, &folders, 3);
  for (const KivWString& f : files)
    if (names.size() < 32) names.push_back(f);
  if (depth == 3) return;
  int opened = 0;
  for (const KivWString& folder : folders) {
    if (++opened > 8) break;
    if (IODirImplementation* child = dir.open(folder)) {
      collect(*child, folder, depth + 1, names);
      delete child;
    }
  }
}

// Mounts the archive, reads every named file both ways, unmounts; false when
// it does not mount.
bool readMounted(const KivWString& archive) {
  if (!EFS::mount(archive)) return false;
  std::vector<KivWString> names = {KivWString("a.txt"), KivWString("gfx/title.png"), KivWString("x.shader")};
  if (IODirImplementation* root = EFSDir::create(ResolvedPath::of(KivWString(""), ResolvedPath::FOLDER))) {
    collect(*root, KivWString(""), 0, names);
    delete root;
  }
  for (const KivWString& name : names) {
    uint32_t size = 0;
    const ResolvedPath path = ResolvedPath::of(name, ResolvedPath::LOAD);
    Memory::free(EFS::loadFile(path, size));
    if (EFSFile* file = EFS::openArchived(path.archiveKey)) {
      uint8_t chunk[4096];
      while (file->read(sizeof(chunk), chunk) == sizeof(chunk)) {
      }
      delete file;
    }
  }
  EFS::unmountAll();
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemoryFile* input = [] {
    EFS::initArchiveKey();
    return new MemoryFile("input.efs");
  }();
  static MemoryFile* listings = new MemoryFile("listings.efs");

  const std::vector<uint8_t> archive = archiveOfListings(data, size);
  listings->write(archive.data(), archive.size());
  if (!readMounted(listings->path())) __builtin_trap();  // a well-formed archive

  input->write(data, size);
  readMounted(input->path());
  EFS* efs = EFS::readHeader(input->path());
  if (!efs) return 0;
  MountedEFS mount(efs);
  IOFile* file = new IOFile();
  mount.setFile(file);
  if (!file->open(input->path(), 0)) return 0;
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
