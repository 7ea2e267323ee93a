/*
 * Finds files in mounted archives and hands them out as readers or whole buffers. mount checks an
 * archive through readHeader, opens its file again for later reads and appends the pair to one
 * process-wide list. Names are searched in normalised form: find does a binary search of one table
 * by digest, and lookupKey tries the tables in mount order. openArchived turns a hit into an
 * EFSFile, which openFile returns as it is and loadFile reads whole. initArchiveKey must run
 * before the first find, because the key it fills goes into every cipher key.
 */
#include "EFS.h"

#include <cstring>

#include "EFSFile.h"
#include "EncryptBf.h"
#include "FileRoots.h"
#include "IOFile.h"
#include "KivBuildSettings.h"
#include "KivList.h"
#include "KivLog.h"
#include "Md5.h"
#include "ResolvedPath.h"
#include "Memory.h"
#include "SecureZero.h"

namespace {

uint8_t g_archiveKey[32];

// Mounts are never deleted; the list itself is never destroyed either, so the
// archives stay reachable (and open) until the process ends.
KivList<MountedEFS*>& mounts() {
  static KivList<MountedEFS*>* list = new KivList<MountedEFS*>();
  return *list;
}

// Built byte by byte, so neither the host's byte order nor the alignment of p matters: 01 02 00 00
// gives 513.
uint32_t loadLittle(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

constexpr uint64_t kHeaderBytes = 76;  // everything but the extension area and the table
// Far above any real archive: a header declaring more is damaged, not big.
constexpr uint64_t kMaxEntries = 1000000;
// The table is read this many entries at a time (a file shorter than it
// declares fails on the first missing chunk, not after one huge read).
constexpr uint64_t kTableChunkEntries = 65536;
// Counts the leading "/" that normaliseName may add, so a name without one may have at most 254
// bytes.
constexpr size_t kMaxNormalisedName = 255;

}  // namespace

uint32_t EFS::Entry::offset() const { return loadLittle(block2); }
uint32_t EFS::Entry::size() const { return loadLittle(block2 + 4); }

EFS::~EFS() { Memory::free(m_table); }

uint32_t EFS::offsetUnit() const { return loadLittle(m_info + 20); }
uint32_t EFS::entryCount() const { return loadLittle(m_info + 24); }

MountedEFS::~MountedEFS() {
  delete m_efs;
  delete m_file;
}

// The extension area's length, at byte 16 of the head, shifts everything after it: the info block
// starts at 44 + extension and the table at 76 + extension. With no extension and 2 entries the
// file needs at least 76 + 32 = 108 bytes. The sums are done in 64 bits, so 32-bit fields from the
// file cannot wrap them. The caller owns the result.
EFS* EFS::readHeader(const KivWString& path) {
  IOFile file;
  if (!file.open(path, 0)) return nullptr;
  const uint64_t fileSize = file.size64();
  uint8_t head[20], skipped[8];
  EFS* efs = new EFS();
  // Set before any check, so that reportDamage can name the archive when one fails.
  efs->m_name = KivWStringToChar(path).c_str();
  efs->m_archiveSize = fileSize;
  bool ok = fileSize >= kHeaderBytes && file.read(20, head) == 20;
  const uint64_t extension = ok ? loadLittle(head + 16) : 0;
  ok = ok && kHeaderBytes + extension <= fileSize && file.seekAbsolute(20 + extension) &&
       file.read(8, skipped) == 8 && file.seekAbsolute(44 + extension) && file.read(32, efs->m_info) == 32;
  const uint64_t count = ok ? efs->entryCount() : 0;
  ok = ok && count <= kMaxEntries && kHeaderBytes + extension + 16 * count <= fileSize;
  if (ok && count) {
    efs->m_table = static_cast<Entry*>(Memory::allocateArray(size_t(16 * count), 16, Memory::HEAP_CURRENT));
    ok = efs->m_table != nullptr;
    for (uint64_t at = 0; ok && at < count; at += kTableChunkEntries) {
      // The last chunk may be short: 100000 entries are read as 65536 and then 34464.
      const uint64_t chunk = count - at < kTableChunkEntries ? count - at : kTableChunkEntries;
      ok = file.read(uint32_t(16 * chunk), efs->m_table + at) == 16 * chunk;
    }
  }
  file.close();
  if (!ok) {
    efs->reportDamage();
    delete efs;
    return nullptr;
  }
  return efs;
}

void EFS::reportDamage() const {
  // exchange returns the old value, so exactly one thread sees false and logs, even when several
  // find damage at once.
  if (m_damageReported.exchange(true)) return;
  KIV_LOG("Error: The archive \"%s\" is damaged.", m_name.c_str());
}

bool EFS::mount(const KivWString& path) {
  EFS* efs = readHeader(path);
  if (!efs) return false;
  // From here the mount owns efs, so deleting it on failure frees the table and the file object
  // together.
  MountedEFS* mounted = new MountedEFS(efs);
  mounted->setFile(new IOFile());
  if (!mounted->file()->open(path, 0)) {
    delete mounted;
    return false;
  }
  mounts().pushBack(mounted);
  return true;
}

void EFS::unmountAll() {
  for (MountedEFS* m : mounts()) delete m;
  mounts().clear();
}

// MD5 fills the first 16 bytes and the copy fills the rest, so both halves of the key are equal.
void EFS::deriveArchiveKey(const char* passphrase, uint8_t key[32]) {
  Md5::digestOf(passphrase, uint32_t(std::strlen(passphrase)), key);
  std::memcpy(key + 16, key, 16);
}

// The salt goes in before the archive key; the other order would give another key and no entry
// would match. The hash state is wiped because it has taken in key material.
void EFS::deriveCipherKey(const uint8_t salt[16], const uint8_t archiveKey[32], uint8_t key[16]) {
  Md5 md5;
  md5.update(salt, 16);
  md5.update(archiveKey, 32);
  md5.final(key);
  secureZero(&md5, sizeof(md5));
}

void EFS::initArchiveKey() { deriveArchiveKey(KIV_ARCHIVE_PASSPHRASE, g_archiveKey); }

// "Maps\Town.TXT" becomes "/maps/town.txt"; null and "" both become "/". Bytes outside ASCII pass
// unchanged. When the result is false, out holds a cut-off name that must not be used.
bool EFS::normaliseName(const char* name, std::string& out) {
  out.clear();
  if (!name) name = "";
  if (*name != '/' && *name != '\\') out.push_back('/');
  for (const char* p = name; *p; ++p) {
    char c = *p;
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    out.push_back(c);
    if (out.size() > kMaxNormalisedName) return false;
  }
  return true;
}

const char* EFS::stripDataRoot(const char* name, const std::string& dataRoot) {
  if (!name) return "";
  // The match is byte for byte, before any normalising. With the root "data/", "data/maps/a.txt"
  // gives "maps/a.txt". The result points into name and lives only as long as it does.
  if (!dataRoot.empty() && std::strncmp(name, dataRoot.c_str(), dataRoot.size()) == 0)
    return name + dataRoot.size();
  return name;
}

// The table must be sorted by the deciphered first block, compared as bytes, for the search to
// work. Only the probed entries are deciphered, in local copies, so m_table stays enciphered and a
// const find leaves it unchanged. An empty table starts with hi at -1 and finds nothing.
int32_t EFS::find(const char* normalisedName, Entry* out) const {
  uint8_t digest[16], key[16];
  Md5::digestOf(normalisedName, uint32_t(std::strlen(normalisedName)), digest);
  deriveCipherKey(salt(), g_archiveKey, key);
  EncryptBf bf;
  bf.setKey(key, 16);
  secureZero(key, sizeof(key));
  // Only the second 8 bytes of the digest are stored in an entry, so only they are compared.
  const uint8_t* wanted = digest + 8;
  int64_t lo = 0, hi = int64_t(entryCount()) - 1;
  int32_t found = -1;
  Entry entry;
  while (lo <= hi) {
    const int64_t mid = (lo + hi) / 2;
    uint8_t block[8];
    std::memcpy(block, m_table[mid].block1, 8);
    bf.decrypt(block, 8);
    const int order = std::memcmp(wanted, block, 8);
    if (order < 0) {
      hi = mid - 1;
    } else if (order > 0) {
      lo = mid + 1;
    } else {
      entry = m_table[mid];
      bf.decrypt(entry.block2, 8);
      // With offset 3, unit 2048 and size 100 the data starts at 6144 and the archive must hold at
      // least 6244 bytes. The product of two 32-bit values plus a third fits in 64 bits.
      const uint64_t start = uint64_t(entry.offset()) * offsetUnit();
      if (entry.offset() != 0 && start + entry.size() <= m_archiveSize) found = int32_t(mid);
      // Offset 0 marks a file left out on purpose; data past the end is not.
      else if (entry.offset() != 0)
        reportDamage();
      break;
    }
  }
  bf.wipe();
  if (found >= 0 && out) *out = entry;
  secureZero(&entry, sizeof(entry));
  return found;
}

int32_t EFS::lookup(const char* name, MountedEFS*& mount, Entry* out) {
  std::string normalised;
  if (!normaliseName(stripDataRoot(name, fileDataRoot().utf8()), normalised)) return -1;
  return lookupKey(normalised, mount, out);
}

// The first mount holding the key wins, so an earlier archive hides the same name in later ones.
// An entry that find rejects does not stop the search. On a miss, mount and out keep their old
// values.
int32_t EFS::lookupKey(const std::string& key, MountedEFS*& mount, Entry* out) {
  if (key.empty()) return -1;
  for (MountedEFS* m : mounts()) {
    const int32_t index = m->efs()->find(key.c_str(), out);
    if (index >= 0) {
      mount = m;
      return index;
    }
  }
  return -1;
}

// The caller owns the returned file, but the file only borrows the mount, which must outlive its
// use.
EFSFile* EFS::openArchived(const std::string& key) {
  MountedEFS* mount = nullptr;
  Entry entry;
  if (lookupKey(key, mount, &entry) < 0) return nullptr;
  return new EFSFile(mount, uint64_t(entry.offset()) * mount->efs()->offsetUnit(), entry.size());
}

IOFileImplementation* EFS::openFile(const ResolvedPath& path, uint8_t mode) {
  if (mode != 0 || mounts().isEmpty()) return nullptr;
  return openArchived(path.archiveKey);
}

void* EFS::loadFile(const ResolvedPath& path, uint32_t& size) {
  size = 0;
  if (mounts().isEmpty()) return nullptr;
  EFSFile* file = openArchived(path.archiveKey);
  if (!file) return nullptr;
  // The extra byte ends shader text with a 0 but is not counted in size: a 100-byte ".vert" file
  // gets a 101-byte buffer and size 100.
  const uint32_t extra = IOFile::isShaderSourcePath(path.id) ? 1 : 0;
  if (file->size() > kMaxLoadedFileSize) {
    KIV_LOG("Error: The archived file \"%s\" is too big (%u bytes).", KivWStringToChar(path.id).c_str(),
            file->size());
    file->mount()->efs()->reportDamage();
    delete file;
    return nullptr;
  }
  uint8_t* buffer =
      static_cast<uint8_t*>(Memory::allocateArray(size_t(file->size()) + extra, 16, Memory::HEAP_CURRENT));
  if (!buffer) {
    KIV_LOG("Error: Not enough memory.");
    delete file;
    return nullptr;
  }
  // A short read still returns the buffer, with size cut to the bytes that arrived, so callers
  // must go by size.
  size = file->read(file->size(), buffer);
  if (size != file->size()) file->mount()->efs()->reportDamage();
  if (extra) buffer[size] = 0;
  delete file;
  return buffer;
}
