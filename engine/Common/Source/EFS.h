// The packed archive: a table of entries keyed by the MD5 digest of each
// file's normalised name, both halves of every entry enciphered under a key
// made from the archive's salt and the program's archive key. Folders exist
// only as listing files. The engine reads archives, it never writes one.
//
// Lookups, mounting and listings run on the main thread; reads of archived
// files (EFSFile::read) serialise on the mount's mutex and may come from any
// thread. Archives stay mounted, with their files open, until the process
// ends.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "KivObject.h"
#include "KivWString.h"
#include "Thread.h"

class IOFile;
class IOFileImplementation;
class EFSFile;
class MountedEFS;
struct ResolvedPath;

class EFS : public KivObject {
 public:
  // Two cipher blocks: the low half of the name digest, then offset (in units
  // of U) and size, little-endian.
  struct Entry {
    uint8_t block1[8];
    uint8_t block2[8];
    uint32_t offset() const;
    uint32_t size() const;
  };

  ~EFS() override;

  // Whole archived files larger than this are refused by loadFile.
  static constexpr uint32_t kMaxLoadedFileSize = 256u << 20;

  // Reads and checks the header and table (every field is untrusted: the
  // table must lie inside the file and hold at most a million entries; it is
  // read in bounded chunks). Null, with a log line, when the archive cannot
  // be opened or is damaged.
  static EFS* readHeader(const KivWString& path);
  // Mounts an archive after those already mounted; false (nothing mounted)
  // when its header cannot be read or its file does not open.
  static bool mount(const KivWString& path);
  // Drops every mount and closes its archive (for harnesses that mount many
  // archives in one process; no file opened from them may be in use).
  static void unmountAll();
  // The archive key from the build's pass phrase; run once before any lookup.
  static void initArchiveKey();

  // The index of the entry of an already normalised name, or -1. An entry
  // whose offset is 0 or whose data would pass the end of the archive counts
  // as absent (data past the end also reports the archive damaged). `out`
  // receives the entry with block 2 deciphered.
  int32_t find(const char* normalisedName, Entry* out) const;
  // Normalises `name` (data root taken off) and searches every mount in
  // mount order; -1 when none holds it.
  static int32_t lookup(const char* name, MountedEFS*& mount, Entry* out);
  // The same for a key already normalised (ResolvedPath::archiveKey); an
  // empty key is never found.
  static int32_t lookupKey(const std::string& key, MountedEFS*& mount, Entry* out);
  // An archived file for mode 0; null for other modes and misses.
  static IOFileImplementation* openFile(const ResolvedPath& path, uint8_t mode);
  // The whole archived file (alignment 16, current heap, a 0 byte after
  // shader sources), released with Memory::free; null on a miss, and with a
  // log line for a file over kMaxLoadedFileSize.
  static void* loadFile(const ResolvedPath& path, uint32_t& size);
  // The archived file of a key; null on a miss.
  static EFSFile* openArchived(const std::string& key);

  // Name form shared with the packer: "\" turned into "/", a leading "/"
  // added, ASCII letters lowered. False when the result is over 255 bytes.
  static bool normaliseName(const char* name, std::string& out);
  // The name with the data root taken off its front (archives hold names
  // relative to the data root).
  static const char* stripDataRoot(const char* name, const std::string& dataRoot);
  // Key derivation shared with the packer.
  static void deriveArchiveKey(const char* passphrase, uint8_t key[32]);
  static void deriveCipherKey(const uint8_t salt[16], const uint8_t archiveKey[32], uint8_t key[16]);

  const uint8_t* salt() const { return m_info + 4; }
  uint32_t offsetUnit() const;
  uint32_t entryCount() const;
  uint64_t archiveSize() const { return m_archiveSize; }
  // Logs "Error: The archive "<path>" is damaged." the first time it is
  // called for this archive (a bad entry or listing found while reading);
  // later calls log nothing. Any thread.
  void reportDamage() const;

 private:
  EFS() = default;

  uint8_t m_info[32] = {};
  Entry* m_table = nullptr;
  uint64_t m_archiveSize = 0;
  std::string m_name;  // the archive's path, for the log
  mutable std::atomic<bool> m_damageReported{false};
};

class MountedEFS : public KivObject {
 public:
  MountedEFS(EFS* efs) : m_efs(efs) {}
  ~MountedEFS() override;

  KivMutex& mutex() { return m_mutex; }
  EFS* efs() const { return m_efs; }
  IOFile* file() const { return m_file; }
  void setFile(IOFile* file) { m_file = file; }

 private:
  KivMutex m_mutex;
  EFS* m_efs;
  IOFile* m_file = nullptr;
};
