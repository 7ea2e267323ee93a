#include "EFSDir.h"

#include <set>
#include <string>

#include "EFS.h"
#include "KivLog.h"
#include "ResolvedPath.h"

namespace {

// A name that could leave its folder or carry control bytes would become a
// resource id and, through the texture cache, a file name.
bool isSafeListingName(const uint8_t* name, uint32_t length) {
  if (length == 0) return false;
  for (uint32_t i = 0; i < length; ++i) {
    const uint8_t c = name[i];
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return !(length == 2 && name[0] == '.' && name[1] == '.');
}

// The name as a lookup sees it: decoded (bytes that are not UTF-8 all read
// as one replacement character) and with ASCII letters lowered.
std::string foldedName(const KivWString& name) {
  std::string folded = KivWStringToChar(name).c_str();
  for (char& c : folded)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return folded;
}

}  // namespace

EFSDir::~EFSDir() { close(); }

void EFSDir::close() {
  delete m_listing;
  m_listing = nullptr;
}

std::string EFSDir::listingName(const std::string& folder) {
  return (folder.empty() || folder[0] == '/' ? "/~" : "/~/") + folder + "/.";
}

IODirImplementation* EFSDir::create(const ResolvedPath& path) {
  EFSFile* listing = EFS::openArchived(path.archiveKey);
  return listing ? new EFSDir(listing) : nullptr;
}

IODirImplementation* EFSDir::open(const KivWString& path) {
  if (!m_listing || !m_listing->mount()) return nullptr;
  const std::string key = ResolvedPath::folderKey(KivWStringToChar(path).c_str());
  MountedEFS* mount = m_listing->mount();
  EFS::Entry entry;
  if (key.empty() || mount->efs()->find(key.c_str(), &entry) < 0) return nullptr;
  return new EFSDir(new EFSFile(mount, uint64_t(entry.offset()) * mount->efs()->offsetUnit(), entry.size()));
}

bool EFSDir::list(const KivWString& path, KivList<KivWString>& files, KivList<KivWString>* folders,
                  uint32_t flags) {
  if (!m_listing) return true;
  m_listing->seek(0, 0);
  uint8_t countBytes[4];
  const EFS* efs = m_listing->mount() ? m_listing->mount()->efs() : nullptr;
  auto damaged = [efs] {
    if (efs) efs->reportDamage();
  };
  if (m_listing->read(4, countBytes) != 4) {
    damaged();
    return true;
  }
  uint32_t count = uint32_t(countBytes[0]) | (uint32_t(countBytes[1]) << 8) |
                   (uint32_t(countBytes[2]) << 16) | (uint32_t(countBytes[3]) << 24);
  // Every record takes at least its two head bytes.
  const uint32_t most = (m_listing->size() - 4) / 2;
  if (count > most) {
    damaged();
    count = most;
  }
  // A name repeated (in any letter case) would be listed, and as a folder
  // recursed into, once per copy: nested copies grow the work exponentially.
  std::set<std::string> seen;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t head[2], name[256];
    if (m_listing->read(2, head) != 2 || m_listing->read(head[1], name) != head[1]) {
      damaged();
      break;
    }
    const uint32_t length = head[1];
    if (!isSafeListingName(name, length)) {
      KIV_LOG("Error: Bad name in the archive listing of \"%s\".", KivWStringToChar(path).c_str());
      damaged();
      continue;
    }
    if (name[0] == '.') continue;
    const KivWString leaf(reinterpret_cast<const char*>(name), length);
    if (!seen.insert(foldedName(leaf)).second) {
      KIV_LOG("Error: Repeated name in the archive listing of \"%s\".", KivWStringToChar(path).c_str());
      continue;
    }
    const KivWString entry = path + "/" + leaf;
    const bool isFolder = (head[0] & 1) != 0;
    if (folders && isFolder) folders->pushBack(entry);
    if ((isFolder && (flags & IODIR_LIST_FOLDERS)) || (!isFolder && (flags & IODIR_LIST_FILES)))
      files.pushBack(entry);
  }
  return true;
}
